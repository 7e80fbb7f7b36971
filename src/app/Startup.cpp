#include "app/Startup.h"

#include "app/DialogService.h"
#include "viewer/DocumentViewLoader.h"

#include <QDir>

#include <stdexcept>

namespace skyrell {

const QString Startup::ViewMissingMessage = QStringLiteral(
    "Adobe is not Installed on this system, Please install adobe acrobat which is supplied on this CDROM or from "
    "Adobe website. Press [Ok] to Setup Adobe Acrobator Press [Cancel] to Exit.");

Startup::Startup(DialogService &dialogs, StartupOptions options) : m_dialogs(dialogs), m_options(std::move(options)) {}

Startup::~Startup() = default;

std::unique_ptr<TfrmAIP> Startup::createMainWindow()
{
    std::unique_ptr<TfrmAIP> window;
    try {
        m_loader = std::make_unique<DocumentViewLoader>(
            m_options.modulePath.isEmpty() ? DocumentViewLoader::defaultModulePath() : m_options.modulePath);
        QString error;
        DocumentViewFactory *factory = m_loader->factory(&error);
        if (!factory)
            throw std::runtime_error(error.toStdString());
        TfrmAIP::Environment environment;
        environment.dialogs = &m_dialogs;
        environment.programFolder = m_options.discFolder;
        environment.reader = m_options.reader;
        environment.openUrl = m_options.desktopOpen;
        environment.configFolder = m_options.configFolder;
        environment.cacheFolder = m_options.cacheFolder;
        environment.dataFolder = m_options.dataFolder;
        window = std::make_unique<TfrmAIP>(*factory, std::move(environment));
        window->showFirst();
        return window;
    } catch (const std::exception &) {
        // Whatever the cause, it is reported as a missing PDF reader.
        window.reset();
        if (m_dialogs.startupFailure(ViewMissingMessage) && m_options.desktopOpen) {
            // The installer's bare name, from the current folder, not the disc's.
            m_options.desktopOpen(QDir::current().absoluteFilePath(QString::fromLatin1(InstallerName)));
        }
        return nullptr;
    }
}

} // namespace skyrell
