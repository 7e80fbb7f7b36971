/*
 * Shows a document's bookmarks in a tree view and reads them through a helper process.
 * readOutline() drops any earlier run, starts a new process and returns; the finished handler
 * parses the output, fills the model and emits outlineReady(). m_process marks the run in progress
 * and is given up in stopReading(), which a new read, a clear and the destructor all go through.
 * Activating an entry sends out the page and point stored with its item.
 */
#include "viewer/pdfview/OutlinePane.h"

#include "process/HelperPrograms.h"

#include <QHeaderView>
#include <QStandardItemModel>

namespace skyrell {

namespace {

constexpr int PageRole = Qt::UserRole + 1;
constexpr int LocationRole = Qt::UserRole + 2;
// An outline listing is small; more than this is a runaway helper.

QString &configuredHelperPath()
{
    // Shared by all panes; while it is empty, helperPath() searches for the helper instead.
    static QString path;
    return path;
}

} // namespace

OutlinePane::OutlinePane(QWidget *parent) : QTreeView(parent), m_model(new QStandardItemModel(this))
{
    setModel(m_model);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    // Items of a QStandardItemModel are editable by default, so without this a double click could
    // start renaming a bookmark.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideRight);
    setFrameShape(QFrame::NoFrame);
    connect(this, &QTreeView::activated, this, &OutlinePane::onEntryActivated);
    connect(this, &QTreeView::clicked, this, &OutlinePane::onEntryActivated);
}

OutlinePane::~OutlinePane()
{
    stopReading();
}

void OutlinePane::setHelperPath(const QString &path)
{
    configuredHelperPath() = path;
}

QString OutlinePane::helperPath()
{
    if (!configuredHelperPath().isEmpty())
        return configuredHelperPath();
    return HelperPrograms::find(HelperProgram::PdfOutline);
}

bool OutlinePane::hasOutline() const
{
    return m_model->rowCount() > 0;
}

void OutlinePane::clearOutline()
{
    stopReading();
    m_model->clear();
}

void OutlinePane::stopReading()
{
    if (m_process) {
        HelperProcess *process = m_process;
        // The member is cleared and the signals are cut before cancel(), so that stopping a run
        // cannot reach the finished handler and report an outline for a document already left.
        m_process = nullptr;
        process->disconnect(this);
        process->cancel();
        // Deleted later, not here, because the finished handler calls this while the process is
        // still emitting its signal.
        process->deleteLater();
    }
}

void OutlinePane::readOutline(const QString &path, const QString &password)
{
    clearOutline();
    const QString helper = helperPath();
    if (helper.isEmpty()) {
        // Without a helper the answer comes before this call returns.
        emit outlineReady(false);
        return;
    }
    auto *process = new HelperProcess(this);
    m_process = process;
    process->setProgram(helper, {path});
    // Under limits and with an empty environment, like every helper.
    HelperLimits limits = HelperPrograms::limits(HelperProgram::PdfOutline);
    limits.idleMilliseconds = m_idleMilliseconds;
    process->setLimits(limits);
    // The password goes through a pipe, never on the command line where other users could read it.
    process->setStandardInput(password.toUtf8());
    connect(process, &HelperProcess::finished, this, [this](const HelperResult &result) {
        // Ending the run first makes isReading() false by the time outlineReady() is heard.
        stopReading();
        if (result.ok())
            showEntries(parseOutline(result.output, MaxEntries));
        emit outlineReady(hasOutline());
    });
    process->start();
}

void OutlinePane::showEntries(const QList<OutlineEntry> &entries)
{
    m_model->clear();
    QList<QStandardItem *> parents{m_model->invisibleRootItem()};
    for (const OutlineEntry &entry : entries) {
        auto *item = new QStandardItem(entry.title);
        item->setToolTip(entry.title);
        item->setData(entry.page, PageRole);
        item->setData(entry.location, LocationRole);
        // The list holds the chain of items above the next entry, the root first. After levels 0
        // and 1 it has three members, so a further level 1 cuts it to two and becomes a sibling,
        // while a level 5 is held to 2.
        const int level = std::clamp(entry.level, 0, int(parents.size()) - 1);
        parents.resize(level + 1);
        parents.last()->appendRow(item);
        parents.append(item);
    }
}

void OutlinePane::onEntryActivated(const QModelIndex &index)
{
    if (index.isValid())
        emit locationActivated(index.data(PageRole).toInt(), index.data(LocationRole).toPointF());
}

} // namespace skyrell
