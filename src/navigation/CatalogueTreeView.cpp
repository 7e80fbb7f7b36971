/*
 * Draws and drives a two-column tree over a CatalogueTreeModel: it sizes the columns, paints group
 * fills and change marks, and turns keys and clicks into focus changes and rowActivated. Until
 * setCatalogueModel has been called m_model is null, and the sorting, search and focus methods do
 * nothing or leave the event to QTreeView. Typed letters go to m_search, and a match is focused
 * through revealAndFocus, the path focusId takes too. A change of focus arrives in currentChanged,
 * which reports a new node. Enter acts on its release, so m_pressedKeys pairs releases with
 * presses.
 */
#include "navigation/CatalogueTreeView.h"

#include "navigation/core/CatalogueTreeModel.h"
#include "navigation/core/ChangeMarks.h"
#include "resources/Colors.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QToolTip>

namespace skyrell {

CatalogueTreeView::CatalogueTreeView(QWidget *parent) : QTreeView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setAcceptDrops(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Lets the tree take one row's height for all of them instead of measuring every row, so the
    // delegate must not give rows different heights.
    setUniformRowHeights(true);
    setRootIsDecorated(true);
    setItemsExpandable(true);
    setExpandsOnDoubleClick(true);
    setAllColumnsShowFocus(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header()->setSectionsMovable(false);
    // Without clickable sections the header sends no sectionClicked, and headerClicked would not
    // run.
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->setSortIndicatorShown(true);
    QFont bold = header()->font();
    bold.setBold(true);
    header()->setFont(bold);
    connect(header(), &QHeaderView::sectionClicked, this, &CatalogueTreeView::headerClicked);
    // A width the user drags (or sets by double-clicking the divider) is kept.
    header()->viewport()->installEventFilter(this);
    // A resize counts as the user's when it hits the first section while the mouse is down on the
    // header and fitColumns is not the one resizing. The second section also changes size, because
    // it stretches to fill the rest, and is ignored here.
    connect(header(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (section == 0 && m_headerMouseDown && !m_fitting)
            m_userFirstWidth = size;
    });
}

void CatalogueTreeView::setCatalogueModel(CatalogueTreeModel *model)
{
    m_model = model;
    setModel(model);
    // Sets the arrow to match the order the model already has; it sorts nothing, as Qt's own
    // header sorting is not switched on.
    header()->setSortIndicator(model->sortColumn(), model->sortOrder());
    // A reset makes the old indexes invalid, so a search in progress is dropped and the first
    // column is given its width again.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        m_search.end();
        fitColumns();
    });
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
    // The divider is drawn in a darker shade of the given colour, so the two stay in step when the
    // colour changes.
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
    // drawRow reads the colour while painting, so a repaint is enough to show it. An invalid
    // colour switches the fill off.
    m_groupColor = color;
    viewport()->update();
}

void CatalogueTreeView::setInactiveSelectionColor(const QColor &color)
{
    QPalette p = palette();
    // With an invalid colour the unfocused selection looks like the focused one. With a valid one,
    // the text colour of the focused state is taken over as well, so that it does not change when
    // the tree loses focus.
    p.setColor(QPalette::Inactive, QPalette::Highlight,
               color.isValid() ? color : p.color(QPalette::Active, QPalette::Highlight));
    if (color.isValid())
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
}

void CatalogueTreeView::fitColumns()
{
    // Resize events can arrive before there is a model, when the header has no section to resize.
    if (!model() || model()->columnCount() < 2)
        return;
    const int width = viewport()->width();
    // Whole-number division rounds down: at the default 1 to 1, a width of 301 gives a first
    // column of 150, and the stretched last section takes the other 151.
    int first = width * m_firstProportion / (m_firstProportion + m_secondProportion);
    if (m_userFirstWidth) {
        // The user's width, as far as the second column keeps its smallest size.
        first = std::max(0, std::min(*m_userFirstWidth, width - header()->minimumSectionSize()));
    }
    // resizeSection sends sectionResized before it returns. The flag keeps a fitted width from
    // being stored as the user's, even if the mouse is down on the header at that moment.
    m_fitting = true;
    header()->resizeSection(0, first);
    m_fitting = false;
}

// Notes whether a mouse button is down on the header. A filter sees the event before the header
// does, so the flag is already set when a drag or a double-click on the divider resizes a section.
// The event is passed on, so the header still acts on it.
bool CatalogueTreeView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == header()->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            m_headerMouseDown = true;
            break;
        case QEvent::MouseButtonRelease:
            m_headerMouseDown = false;
            break;
        default:
            break;
        }
    }
    return QTreeView::eventFilter(watched, event);
}

void CatalogueTreeView::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    fitColumns();
}

// Finds how many pixels at the bottom of the tree its ancestors hide. It walks up to the window,
// moving each parent's rectangle into the tree's own coordinates and intersecting. For example, a
// tree 500 high at y 100 in a parent 400 high shows its rows of pixels 0 to 299, so the result is
// 499 - 299 = 200.
int CatalogueTreeView::heightCutOffBelow() const
{
    QRect shown = rect();
    QPoint offset;
    for (const QWidget *w = this; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        offset += w->pos();
        shown &= w->parentWidget()->rect().translated(-offset);
    }
    // A tree wholly out of sight has no visible edge to measure from, so nothing is cut.
    if (shown.isEmpty())
        return 0;
    // The upper limit leaves the top margin, where the header sits, out of the cut, so the
    // viewport's height cannot become negative.
    return std::clamp(rect().bottom() - shown.bottom(), 0, std::max(0, height() - viewportMargins().top()));
}

void CatalogueTreeView::updateGeometries()
{
    // The base class goes first because it sets the margins itself, to make room for the header.
    // The margins read below are the ones it leaves, and just the bottom one is changed.
    QTreeView::updateGeometries();
    // Rows are laid out only in the part of the tree that its parents show, so
    // scrolling a row into view brings it into sight; the rest stays empty.
    const QMargins margins = viewportMargins();
    const int cut = heightCutOffBelow();
    if (margins.bottom() != cut)
        setViewportMargins(margins.left(), margins.top(), margins.right(), cut);
}

// Compares the width the delegate asks for with the width the cell has: a text needing 180 pixels
// in a cell of 150 is elided, one needing exactly 150 is not.
bool CatalogueTreeView::isElided(const QModelIndex &index) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    return itemDelegateForIndex(index)->sizeHint(option, index).width() > option.rect.width();
}

QString CatalogueTreeView::toolTipFor(const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    // What changed since an earlier release, when the row is marked.
    const QString note = index.data(Qt::ToolTipRole).toString();
    QStringList lines;
    if (isElided(index)) {
        // The titles come from columns 0 and 1 whichever cell the mouse is over, so both columns
        // give the same two lines.
        lines << index.siblingAtColumn(0).data().toString();
        if (const QString shortTitle = index.siblingAtColumn(1).data().toString(); !shortTitle.isEmpty())
            lines << shortTitle;
    }
    // The note is split so that its line breaks survive: each part is escaped by itself and then
    // joined with a break tag. Escaping after the join would show the tags as text.
    if (!note.isEmpty())
        lines << note.split(u'\n');
    if (lines.isEmpty())
        return {};
    // Rich text, so that a title that looks like markup is shown as written;
    // one line each, so the texts are told apart.
    for (QString &line : lines)
        line = line.toHtmlEscaped();
    return QStringLiteral("<p style='white-space:pre'>") + lines.join(QStringLiteral("<br>")) + QStringLiteral("</p>");
}

// Replaces the view's own tooltip handling, and returns true so that the base class does not show
// the plain ToolTipRole text as well. The tip is tied to the cell's rectangle, so it goes away
// when the mouse leaves the cell.
bool CatalogueTreeView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString text = toolTipFor(index);
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
        return true;
    }
    return QTreeView::viewportEvent(event);
}

void CatalogueTreeView::headerClicked(int section)
{
    if (!m_model)
        return;
    const QModelIndex current = currentIndex();
    // The order is asked for before sorting, while the model still has the sort state from before
    // the click.
    const Qt::SortOrder order = m_model->orderForHeaderClick(section);
    m_model->sort(section, order);
    header()->setSortIndicator(section, order);
    // The current index is read again, since sorting may have moved the focused row and the copy
    // taken before it would point to the old place.
    if (current.isValid())
        scrollTo(currentIndex());
}

// Paints in three layers: the group fill from the viewport's left edge, so that it covers the
// indentation too, then the row itself with its selection and text, then the change mark on top.
// In another order the fill would hide the row, or the row the mark.
void CatalogueTreeView::drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    if (m_groupColor.isValid() && index.data(CatalogueTreeModel::HasChildrenRole).toBool())
        painter->fillRect(QRect(0, option.rect.top(), viewport()->width(), option.rect.height()), m_groupColor);
    QTreeView::drawRow(painter, option, index);
    if (const int marks = index.data(CatalogueTreeModel::ChangeRole).toInt(); marks != ChangeMarks::None)
        drawChangeMark(painter, option.rect, marks);
}

void CatalogueTreeView::drawChangeMark(QPainter *painter, const QRect &row, int marks) const
{
    // A bar at the row's left edge, in the first column, left of the expand
    // arrow: its own change in full colour, changes below it as an outline.
    const int columnLeft = columnViewportPosition(0);
    const QRect bar(columnLeft + 1, row.top() + 2, 4, std::max(1, row.height() - 4));
    // One colour is picked when several marks are set: added goes before changed, and changed
    // before moved or retitled. A row marked both added and moved gets the added colour; one with
    // just Below gets the changed colour.
    const QColor color = (marks & ChangeMarks::Added)     ? Colors::AddedMarkColor
                         : (marks & ChangeMarks::Changed) ? Colors::ChangedMarkColor
                         : (marks & (ChangeMarks::Moved | ChangeMarks::Retitled)) ? Colors::MovedMarkColor
                                                                                : Colors::ChangedMarkColor;
    painter->save();
    // Any mark besides Below means the row itself changed, so Added together with Below is still a
    // filled bar.
    if (marks & ~int(ChangeMarks::Below)) {
        painter->fillRect(bar, color);
    } else {
        painter->setPen(QPen(color, 1));
        painter->setBrush(Qt::NoBrush);
        // A one-pixel pen draws the right and bottom edges just outside the rectangle, so it is
        // made one smaller to cover the same pixels as the filled bar.
        painter->drawRect(bar.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

void CatalogueTreeView::revealAndFocus(const QModelIndex &index)
{
    // Starts at the parent, so the row's own branch stays open or closed as it was.
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        expand(up);
    setCurrentIndex(index);
    scrollTo(index);
}

bool CatalogueTreeView::focusId(qint32 id)
{
    if (!m_model)
        return false;
    // Keeps the focused column, so a jump to another node does not move the focus sideways.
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

// Sends focusedIdChanged when the new index has an ID and it differs from the previous one.
// Without a previous node the first focus counts as a change; an index without an ID raises
// nothing.
void CatalogueTreeView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTreeView::currentChanged(current, previous);
    // Moving between the columns of one node is no change of node.
    if (!m_model)
        return;
    if (const auto id = m_model->idForIndex(current); id && id != m_model->idForIndex(previous))
        emit focusedIdChanged(*id);
}

// Handles a key in a fixed order: shortcuts, editing the search, typed text, then the tree's own
// keys. The press is recorded first, before any of the early returns, or keyReleaseEvent would not
// know the key.
void CatalogueTreeView::keyPressEvent(QKeyEvent *event)
{
    if (!event->isAutoRepeat())
        m_pressedKeys.insert(event->key());
    if (m_model && event->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        m_search.end();
        QTreeView::keyPressEvent(event);
        return;
    }
    // Backspace and Escape belong to the search while one is active; otherwise they go on to the
    // tree.
    if (m_model && event->key() == Qt::Key_Backspace && m_search.isActive()) {
        m_search.backspace();
        return;
    }
    if (m_model && event->key() == Qt::Key_Escape && m_search.isActive()) {
        m_search.end();
        return;
    }
    // A space is printable too, so it goes to the search and not to the tree. If nothing matches,
    // the focus stays where it is.
    const QString text = event->text();
    if (m_model && !text.isEmpty() && text.at(0).isPrint()) {
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        const QModelIndex found = m_search.type(text, *m_model, currentIndex(), column);
        if (found.isValid())
            revealAndFocus(found);
        return;
    }
    // Shift alone must not end the search, or typing a capital letter in the middle of a word
    // would start it again.
    if (event->key() != Qt::Key_Shift)
        m_search.end();
    QTreeView::keyPressEvent(event);
}

void CatalogueTreeView::keyReleaseEvent(QKeyEvent *event)
{
    // A release whose press went elsewhere (it may have closed a message box
    // shown by the last release) or a repeat while the key is held does nothing:
    // one press and release act once.
    if (event->isAutoRepeat() || !m_pressedKeys.remove(event->key())) {
        QTreeView::keyReleaseEvent(event);
        return;
    }
    // A repeated release is turned away above before the key is removed from m_pressedKeys, so the
    // final release still finds it and acts here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit rowActivated(currentIndex().siblingAtColumn(0), event->modifiers().testFlag(Qt::ControlModifier));
        return;
    }
    QTreeView::keyReleaseEvent(event);
}

void CatalogueTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Taken before the base class handles the release, so it is the row that was under the mouse
    // at that time.
    const QModelIndex hit = indexAt(pos).siblingAtColumn(0);
    QTreeView::mouseReleaseEvent(event);
    if (event->button() == Qt::MiddleButton && hit.isValid() && !onExpandArrow(hit, pos)) {
        setCurrentIndex(hit);
        emit rowActivated(hit, true);
    }
}

void CatalogueTreeView::mousePressEvent(QMouseEvent *event)
{
    m_search.end();
    QTreeView::mousePressEvent(event);
}

// Tells whether a point lies on a row's expand arrow. A row without children has none, nor has a
// top-level row when the root is not decorated.
bool CatalogueTreeView::onExpandArrow(const QModelIndex &index, const QPoint &pos) const
{
    const QModelIndex first = index.siblingAtColumn(0);
    if (!itemsExpandable() || !model()->hasChildren(first) || (!rootIsDecorated() && !first.parent().isValid()))
        return false;
    // The arrow sits in the indentation just before the first column's text, as the tree draws it.
    const QRect cell = visualRect(first);
    QStyleOption option;
    option.initFrom(this);
    // With a cell starting at x 40 and an indentation of 20, the area is x 20 to 39; in a
    // right-to-left layout it lies after the cell's right edge. The style then says which part of
    // it the arrow takes.
    option.rect = isRightToLeft() ? QRect(cell.right() + 1, cell.top(), indentation(), cell.height())
                                  : QRect(cell.left() - indentation(), cell.top(), indentation(), cell.height());
    return style()->subElementRect(QStyle::SE_TreeViewDisclosureItem, &option, this).contains(pos);
}

void CatalogueTreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Only a double-click on the row the first click focused acts: one on an
    // expand arrow, below the rows or on another row must not open the
    // focused row's document.
    const QPoint pos = event->position().toPoint();
    // Persistent, because the base class may expand or collapse the row and run other handlers
    // before the index is used again.
    const QPersistentModelIndex hit = indexAt(pos).siblingAtColumn(0);
    const bool onRow = hit.isValid() && !onExpandArrow(hit, pos) && currentIndex().siblingAtColumn(0) == hit;
    QTreeView::mouseDoubleClickEvent(event);
    // The focus is compared a second time, as handling the double-click may have moved it.
    if (event->button() == Qt::LeftButton && onRow && currentIndex().siblingAtColumn(0) == hit)
        emit rowActivated(currentIndex().siblingAtColumn(0));
}

void CatalogueTreeView::focusOutEvent(QFocusEvent *event)
{
    // The releases of keys still held will go to another widget. Forgetting them here keeps a
    // later stray release of Enter from opening a row.
    m_pressedKeys.clear();
    m_search.end();
    QTreeView::focusOutEvent(event);
}

} // namespace skyrell
