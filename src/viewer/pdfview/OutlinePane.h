#pragma once

#include "viewer/pdfview/OutlineEntry.h"
#include "process/HelperPrograms.h"

#include <QPointer>
#include <QTreeView>

class QStandardItemModel;

namespace skyrell {

// The document's bookmarks as a tree; activating one asks to go there. The
// outline is read by a helper process, off the user's way, and given up on
// when the helper makes no progress (a damaged outline can loop forever).
class OutlinePane : public QTreeView {
    Q_OBJECT
public:
    static constexpr int MaxEntries = 20000;

    explicit OutlinePane(QWidget *parent = nullptr);
    ~OutlinePane() override;

    // The helper program; by default "skyrell-pdfoutline" beside the program or this module.
    static void setHelperPath(const QString &path);
    static QString helperPath();

    // The longest time the helper may go without output before it is stopped.
    void setTimeout(int milliseconds) { m_idleMilliseconds = milliseconds; }
    // Starts reading the outline of a document; clears the one shown.
    void readOutline(const QString &path, const QString &password);
    void clearOutline();
    void showEntries(const QList<OutlineEntry> &entries);

    bool hasOutline() const;
    bool isReading() const { return m_process != nullptr; }

signals:
    void locationActivated(int page, QPointF location);
    // The outline of the current document has been read (possibly empty).
    void outlineReady(bool hasEntries);

private:
    void stopReading();
    void onEntryActivated(const QModelIndex &index);

    QStandardItemModel *m_model;
    QPointer<HelperProcess> m_process;
    int m_idleMilliseconds = HelperPrograms::limits(HelperProgram::PdfOutline).idleMilliseconds;
};

} // namespace skyrell
