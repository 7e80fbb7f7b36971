/*
 * Lays out a disc folder that vanishes with the builder, for tests to fill set by set and file by
 * file.
 */
#pragma once

#include "jetwriter/CatalogueTables.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace testsupport {

// A disc in a temporary folder, with catalogues written by our own writer.
class TestDiscBuilder {
public:
    TestDiscBuilder() { QVERIFY(m_dir.isValid()); }

    QString root() const { return m_dir.path() + QLatin1Char('/'); }

    bool catalogue(const QString &set, const QList<skyrell::CatalogueRow> &documents,
                   const QList<skyrell::KeywordRow> &keywords = {})
    {
        // Making the pdf folder also makes the set folder above it, which must exist before
        // data.mdb is written there.
        QDir().mkpath(root() + set + QStringLiteral("/pdf"));
        QString error;
        const bool ok =
            skyrell::jet::writeCatalogue(root() + set + QStringLiteral("/data.mdb"), documents, keywords, true, &error);
        if (!ok)
            qWarning() << error;
        return ok;
    }

    void file(const QString &relativePath, const QByteArray &content = "%PDF-1.4\n")
    {
        const QString path = root() + relativePath;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // On failure this returns from file() only; the test is marked failed but its caller runs
        // on.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

private:
    QTemporaryDir m_dir;
};

// A QString argument gives an optional that holds a value, so the default short title is empty
// text, while a pdf left out is Null.
inline skyrell::CatalogueRow docRow(qint32 id, std::optional<qint32> parent, const QString &title,
                                    const QString &shortTitle = QString(), std::optional<QString> pdf = std::nullopt)
{
    skyrell::CatalogueRow row;
    row.id = id;
    row.parent = parent;
    row.title = title;
    row.shortTitle = shortTitle;
    row.pdfFileName = pdf;
    return row;
}

} // namespace testsupport
