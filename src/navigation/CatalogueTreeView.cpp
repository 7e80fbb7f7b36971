#include "CatalogueTreeView.h"

#include "core/CatalogueTreeModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

namespace skyrell {

CatalogueTreeView::CatalogueTreeView(QWidget *parent) : QTreeView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setAcceptDrops(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setUniformRowHeights(true);
    setRootIsDecorated(true);
    setItemsExpandable(true);
    setExpandsOnDoubleClick(true);
    setAllColumnsShowFocus(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->setSortIndicatorShown(true);
    QFont bold = header()->font();
    bold.setBold(true);
    header()->setFont(bold);
    connect(header(), &QHeaderView::sectionClicked, this, &CatalogueTreeView::headerClicked);
}

void CatalogueTreeView::setCatalogueModel(CatalogueTreeModel *model)
{
    m_model = model;
    setModel(model);
    header()->setSortIndicator(model->sortColumn(), model->sortOrder());
    connect(model, &QAbstractItemModel::modelReset, this, [this] { m_search.end(); });
    fitColumns();
}

void CatalogueTreeView::setColumnProportion(int first, int second)
{
    m_firstProportion = first;
    m_secondProportion = second;
    fitColumns();
}

void CatalogueTreeView::setHeaderColor(const QColor &color)
{
    header()->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: %1; font-weight: bold;"
                                           " border: none; border-right: 1px solid %2; padding: 2px 4px; }")
                                .arg(color.name(), color.darker(120).name()));
}

void CatalogueTreeView::setBackgroundColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    p.setColor(QPalette::Window, color);
    setPalette(p);
}

void CatalogueTreeView::setGroupColor(const QColor &color)
{
    m_groupColor = color;
    viewport()->update();
}

void CatalogueTreeView::setInactiveSelectionColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight,
               color.isValid() ? color : p.color(QPalette::Active, QPalette::Highlight));
    if (color.isValid())
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
}

void CatalogueTreeView::fitColumns()
{
    if (!model() || model()->columnCount() < 2)
        return;
    const int width = viewport()->width();
    header()->resizeSection(0, width * m_firstProportion / (m_firstProportion + m_secondProportion));
}

void CatalogueTreeView::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    fitColumns();
}

void CatalogueTreeView::headerClicked(int section)
{
    if (!m_model)
        return;
    const QModelIndex current = currentIndex();
    const Qt::SortOrder order = m_model->orderForHeaderClick(section);
    m_model->sort(section, order);
    header()->setSortIndicator(section, order);
    if (current.isValid())
        scrollTo(currentIndex());
}

void CatalogueTreeView::drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    if (m_groupColor.isValid() && index.data(CatalogueTreeModel::HasChildrenRole).toBool())
        painter->fillRect(QRect(0, option.rect.top(), viewport()->width(), option.rect.height()), m_groupColor);
    QTreeView::drawRow(painter, option, index);
}

void CatalogueTreeView::revealAndFocus(const QModelIndex &index)
{
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        expand(up);
    setCurrentIndex(index);
    scrollTo(index);
}

bool CatalogueTreeView::focusId(qint32 id)
{
    if (!m_model)
        return false;
    const QModelIndex index = m_model->indexForId(id, currentIndex().isValid() ? currentIndex().column() : 0);
    if (!index.isValid())
        return false;
    revealAndFocus(index);
    return true;
}

std::optional<qint32> CatalogueTreeView::focusedId() const
{
    return m_model ? m_model->idForIndex(currentIndex()) : std::nullopt;
}

void CatalogueTreeView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTreeView::currentChanged(current, previous);
    // Moving between the columns of one node is no change of node.
    if (!m_model)
        return;
    if (const auto id = m_model->idForIndex(current); id && id != m_model->idForIndex(previous))
        emit focusedIdChanged(*id);
}

void CatalogueTreeView::keyPressEvent(QKeyEvent *event)
{
    if (m_model && event->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        m_search.end();
        QTreeView::keyPressEvent(event);
        return;
    }
    if (m_model && event->key() == Qt::Key_Backspace && m_search.isActive()) {
        m_search.backspace();
        return;
    }
    if (m_model && event->key() == Qt::Key_Escape && m_search.isActive()) {
        m_search.end();
        return;
    }
    const QString text = event->text();
    if (m_model && !text.isEmpty() && text.at(0).isPrint()) {
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        const QModelIndex found = m_search.type(text, *m_model, currentIndex(), column);
        if (found.isValid())
            revealAndFocus(found);
        return;
    }
    if (event->key() != Qt::Key_Shift)
        m_search.end();
    QTreeView::keyPressEvent(event);
}

void CatalogueTreeView::keyReleaseEvent(QKeyEvent *event)
{
    int key = event->key();
    emit keyUp(&key, event->modifiers());
    if (key == 0) {
        event->accept();
        return;
    }
    QTreeView::keyReleaseEvent(event);
}

void CatalogueTreeView::mousePressEvent(QMouseEvent *event)
{
    m_search.end();
    QTreeView::mousePressEvent(event);
}

void CatalogueTreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit dblClick();
}

void CatalogueTreeView::focusOutEvent(QFocusEvent *event)
{
    m_search.end();
    QTreeView::focusOutEvent(event);
}

} // namespace skyrell
