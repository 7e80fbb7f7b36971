// Opening a 100,000-row catalogue (with 300,000 keywords) as the viewer does,
// next to mdb-export of the same two tables.

#include "CatalogueConnection.h"
#include "CatalogueTable.h"
#include "LargeCatalogue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double openOnce(const QString &file)
{
    QElapsedTimer timer;
    timer.start();
    skyrell::CatalogueConnection connection(
        skyrell::CatalogueReader(QStringLiteral(SKYRELL_BIN_DIR "/skyrell-catalogue-reader")));
    connection.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file
                                   + QStringLiteral(";Persist Security Info=False;"));
    skyrell::CatalogueTable table(&connection);
    connection.open();
    table.open();
    const double ms = timer.nsecsElapsed() / 1e6;
    if (table.rows().size() != 100'000)
        std::fprintf(stderr, "unexpected row count %zu\n", table.rows().size());
    return ms;
}

double exportOnce(const QString &tool, const QString &file)
{
    QElapsedTimer timer;
    timer.start();
    for (const char *table : {"Document", "Keyword"}) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(tool, {file, QString::fromLatin1(table)});
        p.waitForFinished(-1);
    }
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("data.mdb"));
    if (!writeLargeCatalogue(file))
        return 1;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("mdb-export"));
    std::vector<double> ours, theirs;
    for (int i = 0; i < 5; ++i) {
        ours.push_back(openOnce(file));
        if (!tool.isEmpty())
            theirs.push_back(exportOnce(tool, file));
    }
    std::printf("open 100,000 rows + 300,000 keywords: %.0f ms (median of 5)\n", median(ours));
    if (!theirs.empty())
        std::printf("mdb-export of both tables:             %.0f ms (median of 5), ratio %.2f\n", median(theirs),
                    median(ours) / median(theirs));
    return 0;
}
