/*
 * Gets the factory of the document view out of a plugin, through one QPluginLoader shared by a
 * cheap check of the embedded metadata and the real load.
 */
#include "viewer/DocumentViewLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>

namespace skyrell {

DocumentViewLoader::DocumentViewLoader(QString modulePath) : m_loader(modulePath) {}

QString DocumentViewLoader::defaultModulePath()
{
    // QPluginLoader adds the platform's prefix and suffix.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("skyrell-pdfview"));
}

bool DocumentViewLoader::isModule(QString *errorMessage) const
{
    const QJsonObject data = m_loader.metaData();
    // The identifier ends in the interface's number, so a module built for another number is
    // turned down before its code is loaded.
    if (data.value(QLatin1String("IID")).toString() == QLatin1String(SkyrellDocumentViewFactory_iid))
        return true;
    if (errorMessage) {
        *errorMessage = data.isEmpty() ? m_loader.errorString()
                                       : QStringLiteral("%1 is not a document view module").arg(m_loader.fileName());
    }
    return false;
}

DocumentViewFactory *DocumentViewLoader::factory(QString *errorMessage)
{
    QObject *instance = m_loader.instance();
    auto *factory = qobject_cast<DocumentViewFactory *>(instance);
    // No instance means the load itself failed and the loader knows why; an instance that fails
    // the cast is a plugin of some other kind.
    if (!factory && errorMessage) {
        *errorMessage = instance ? QStringLiteral("%1 is not a document view module").arg(m_loader.fileName())
                                 : m_loader.errorString();
    }
    return factory;
}

} // namespace skyrell
