// Prints the outline (bookmarks) of a PDF document, one entry per line.
// It runs in a process of its own because reading a damaged outline (one
// whose entries loop) never finishes; the view gives up on it after a while.
// Usage: skyrell-pdfoutline FILE; the password, if any, comes on standard input.

#include "process/HelperStart.h"
#include "viewer/pdfview/OutlineEntry.h"

#include <QPdfBookmarkModel>
#include <QPdfDocument>

#include <functional>

int main(int argc, char *argv[])
{
    skyrell::HelperStart start(argc, argv);
    if (!start.usageOk())
        return skyrell::HelperStart::ExitUsage;
    const QString password = QString::fromUtf8(start.input());

    QPdfDocument document;
    if (!password.isEmpty())
        document.setPassword(password);
    if (document.load(start.file()) != QPdfDocument::Error::None || document.status() != QPdfDocument::Status::Ready)
        return 1;

    QPdfBookmarkModel model;
    model.setDocument(&document);
    QFile &output = start.output();
    const std::function<void(const QModelIndex &)> write = [&](const QModelIndex &parent) {
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex index = model.index(row, 0, parent);
            skyrell::OutlineEntry entry;
            entry.level = index.data(int(QPdfBookmarkModel::Role::Level)).toInt();
            entry.page = index.data(int(QPdfBookmarkModel::Role::Page)).toInt();
            entry.location = index.data(int(QPdfBookmarkModel::Role::Location)).toPointF();
            entry.title = index.data(int(QPdfBookmarkModel::Role::Title)).toString();
            output.write(skyrell::formatOutlineEntry(entry));
            write(index);
        }
    };
    write(QModelIndex());
    return 0;
}
