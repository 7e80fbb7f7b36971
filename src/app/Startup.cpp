#include "app/Startup.h"

#include "app/DialogService.h"
#include "app/FirstPaint.h"
#include "viewer/DeferredDocumentView.h"
#include "viewer/DocumentViewLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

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
        // Only whether the module is there: loading it brings 27 libraries,
        // which wait until the window has been seen.
        QString error;
        if (!m_loader->isModule(&error))
            throw std::runtime_error(error.toStdString());
        TfrmAIP::Environment environment;
        environment.dialogs = &m_dialogs;
        environment.programFolder = m_options.discFolder;
        environment.reader = m_options.reader;
        environment.openUrl = m_options.desktopOpen;
        environment.configFolder = m_options.configFolder;
        environment.cacheFolder = m_options.cacheFolder;
        environment.dataFolder = m_options.dataFolder;
        environment.completeAfterFirstPaint = true;
        DeferredViewFactory standIns;
        window = std::make_unique<TfrmAIP>(standIns, std::move(environment));
        window->showFirst();
        FirstPaint::then(window.get(), [this, window = QPointer<TfrmAIP>(window.get()), standIn = QPointer(standIns.view())] {
            if (!window)
                return;
            window->completeWindow();
            if (standIn)
                attachView(window, standIn);
        });
        return window;
    } catch (const std::exception &) {
        // Whatever the cause, it is reported as a missing PDF reader.
        window.reset();
        offerInstaller();
        return nullptr;
    }
}

void Startup::attachView(TfrmAIP *window, DeferredDocumentView *standIn)
{
    QString error;
    DocumentViewFactory *factory = m_loader->factory(&error);
    DocumentView *view = factory ? factory->createView(standIn) : nullptr;
    if (view && view->widget()) {
        standIn->attach(view);
        return;
    }
    // A module that is there but does not load (a library it needs is
    // missing) is told as one that is not there, and the viewer ends.
    window->hide();
    offerInstaller();
    QCoreApplication::exit(0);
}

void Startup::offerInstaller()
{
    if (m_dialogs.startupFailure(ViewMissingMessage) && m_options.desktopOpen) {
        // The installer's bare name, from the current folder, not the disc's.
        m_options.desktopOpen(QDir::current().absoluteFilePath(QString::fromLatin1(InstallerName)));
    }
}

} // namespace skyrell
