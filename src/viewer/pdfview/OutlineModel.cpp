/*
 * Fills a tree model with a document's bookmarks, read by a helper run that the model owns.
 * readOutline() empties the model and starts the run; when the run finishes, its output is parsed
 * and shown, and outlineReady() tells whether there are rows. The page and point of an entry
 * travel with its item under two private roles, from which location() reads them back.
 */
#include "viewer/pdfview/OutlineModel.h"

#include "viewer/pdfview/DocumentHelperRun.h"

namespace skyrell {

namespace {

constexpr int PageRole = Qt::UserRole + 1;
constexpr int LocationRole = Qt::UserRole + 2;

} // namespace

OutlineModel::OutlineModel(QObject *parent)
    : QStandardItemModel(parent), m_run(new DocumentHelperRun(HelperProgram::PdfOutline, this))
{
    // A failed run leaves the model as readOutline() emptied it, so the signal then reports no
    // outline.
    connect(m_run, &DocumentHelperRun::finished, this, [this](const HelperResult &result) {
        if (result.ok())
            showEntries(parseOutline(result.output, MaxEntries));
        emit outlineReady(hasOutline());
    });
}

OutlineModel::~OutlineModel() = default;

void OutlineModel::setHelperPath(const QString &path)
{
    DocumentHelperRun::setProgramPath(HelperProgram::PdfOutline, path);
}

QString OutlineModel::helperPath()
{
    return DocumentHelperRun::programPath(HelperProgram::PdfOutline);
}

void OutlineModel::setTimeout(int milliseconds)
{
    m_run->setTimeout(milliseconds);
}

bool OutlineModel::isReading() const
{
    return m_run->isRunning();
}

void OutlineModel::clearOutline()
{
    m_run->stop();
    clear();
}

void OutlineModel::readOutline(const QString &path, const QString &password)
{
    clearOutline();
    // A run that cannot start is answered at once, before this call returns.
    if (!m_run->start(path, password))
        emit outlineReady(false);
}

void OutlineModel::showEntries(const QList<OutlineEntry> &entries)
{
    clear();
    QList<QStandardItem *> parents{invisibleRootItem()};
    for (const OutlineEntry &entry : entries) {
        auto *item = new QStandardItem(entry.title);
        item->setEditable(false);
        item->setToolTip(entry.title);
        item->setData(entry.page, PageRole);
        item->setData(entry.location, LocationRole);
        // parents[n] is the item under which level n hangs, with the invisible root at 0. Cutting
        // the list to level + 1 drops the deeper branch just left.
        const int level = std::clamp(entry.level, 0, int(parents.size()) - 1);
        parents.resize(level + 1);
        parents.last()->appendRow(item);
        parents.append(item);
    }
}

std::optional<OutlineModel::Location> OutlineModel::location(const QModelIndex &index)
{
    if (!index.isValid())
        return std::nullopt;
    return Location{index.data(PageRole).toInt(), index.data(LocationRole).toPointF()};
}

} // namespace skyrell
