#pragma once

#include "viewer/pdfview/OutlineEntry.h"

#include <QPointF>
#include <QStandardItemModel>

#include <optional>

namespace skyrell {

class DocumentHelperRun;

// The document's bookmarks as a tree of items, for a plain tree view. The
// outline is read by a helper process, off the user's way, and given up on
// when the helper makes no progress (a damaged outline can loop forever).
class OutlineModel : public QStandardItemModel {
    Q_OBJECT
public:
    static constexpr int MaxEntries = 20000;

    explicit OutlineModel(QObject *parent = nullptr);
    ~OutlineModel() override;

    // The helper program; by default "skyrell-pdfoutline" beside the program or this module.
    static void setHelperPath(const QString &path);
    static QString helperPath();

    // The longest time the helper may go without output before it is stopped.
    void setTimeout(int milliseconds);
    // Starts reading the outline of a document; clears the one shown.
    void readOutline(const QString &path, const QString &password);
    void clearOutline();
    void showEntries(const QList<OutlineEntry> &entries);

    bool hasOutline() const { return rowCount() > 0; }
    bool isReading() const;

    struct Location {
        int page = 0;
        QPointF point;
    };
    // Where an entry leads; nullopt for an index of no entry.
    static std::optional<Location> location(const QModelIndex &index);

signals:
    // The outline of the current document has been read (possibly empty).
    void outlineReady(bool hasEntries);

private:
    DocumentHelperRun *m_run;
};

} // namespace skyrell
