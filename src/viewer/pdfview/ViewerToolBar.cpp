/*
 * Builds the viewer's toolbar and its commands and keeps them in step with the view. The user's
 * choices of page and zoom leave as signals, while the view's state comes back through the show
 * functions, which only update the controls. Commands belong to the scope widget rather than the
 * bar, so their shortcuts work even for those that get no button. Pages count from 0 in the
 * signals and show functions, but from 1 in the page box.
 */
#include "viewer/pdfview/ViewerToolBar.h"

#include "viewer/pdfview/ToolIcons.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <cmath>

namespace skyrell {

namespace {

// Negative, so they cannot be mistaken for the percentages that the other zoom items carry as
// data.
constexpr int FitWidthItem = -1;
constexpr int FitPageItem = -2;

} // namespace

// Creates a command with its shortcuts but no button; the caller puts it on the bar with
// addAction() where one is wanted. `icon` is a ToolIcons::Kind passed as an int.
QAction *ViewerToolBar::addCommand(const char *name, int icon, const QString &text, const QList<QKeySequence> &keys)
{
    auto *command = new QAction(ToolIcons::icon(ToolIcons::Kind(icon)), text, m_scope);
    command->setObjectName(QLatin1String(name));
    command->setShortcuts(keys);
    // Only while the view has the focus, so the main window keeps its own keys.
    command->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Only the first key is named: Forward shows Alt+Right, though the keyboard's Forward key
    // works too.
    QString tip = text;
    if (!keys.isEmpty())
        tip += QStringLiteral(" (%1)").arg(keys.first().toString(QKeySequence::NativeText));
    command->setToolTip(tip);
    // The shortcut context is judged by the widgets the action is attached to. Without this, a
    // command with no button would have a dead shortcut, and one with a button would answer only
    // while the bar has the focus.
    m_scope->addAction(command);
    return command;
}

// The order of the addAction() and addWidget() calls is the order on the bar. actualSize,
// findNext, findPrevious, copy and selectAll are created but not added, so here they are reached
// by their keys.
ViewerToolBar::ViewerToolBar(QWidget *commandScope) : QToolBar(commandScope), m_scope(commandScope)
{
    setObjectName(QStringLiteral("toolBar"));
    setIconSize(QSize(20, 20));
    setToolButtonStyle(Qt::ToolButtonIconOnly);

    back = addCommand("back", ToolIcons::Back, tr("Back"), {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Back)});
    forward = addCommand("forward", ToolIcons::Forward, tr("Forward"),
                         {QKeySequence(Qt::ALT | Qt::Key_Right), QKeySequence(Qt::Key_Forward)});
    addAction(back);
    addAction(forward);
    addSeparator();

    outline = addCommand("outline", ToolIcons::Outline, tr("Show bookmarks"), {});
    outline->setCheckable(true);
    // showPages() does not touch this command, so opening a document is not enough to enable it.
    outline->setEnabled(false);
    addAction(outline);
    addSeparator();

    firstPage = addCommand("firstPage", ToolIcons::FirstPage, tr("First page"), {});
    previousPage = addCommand("previousPage", ToolIcons::PreviousPage, tr("Previous page"),
                              {QKeySequence(Qt::CTRL | Qt::Key_PageUp)});
    addAction(firstPage);
    addAction(previousPage);
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("pageBox"));
    m_pageBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Reports a number once it is finished: typing 120 would otherwise visit pages 1, 12 and 120
    // in turn.
    m_pageBox->setKeyboardTracking(false);
    m_pageBox->setAlignment(Qt::AlignCenter);
    m_pageBox->setToolTip(tr("Current page"));
    // Room for five digits, plus a little for the frame.
    m_pageBox->setMinimumWidth(m_pageBox->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    addWidget(m_pageBox);
    m_pageCountLabel = new QLabel(this);
    m_pageCountLabel->setObjectName(QStringLiteral("pageCount"));
    m_pageCountLabel->setContentsMargins(4, 0, 4, 0);
    addWidget(m_pageCountLabel);
    auto *changedMark = new QLabel(tr("Changed"), this);
    changedMark->setObjectName(QStringLiteral("changedPageMark"));
    changedMark->setContentsMargins(0, 0, 0, 0);
    changedMark->setStyleSheet(QStringLiteral("QLabel { color: white; background: #E07B00; border-radius: 3px;"
                                              " padding: 0px 3px; margin: 0px 4px 0px 0px; }"));
    // Keeps the action that addWidget() returns, because a widget on a toolbar is shown and hidden
    // through its action, not directly.
    m_changedMark = addWidget(changedMark);
    m_changedMark->setVisible(false);
    nextPage = addCommand("nextPage", ToolIcons::NextPage, tr("Next page"), {QKeySequence(Qt::CTRL | Qt::Key_PageDown)});
    lastPage = addCommand("lastPage", ToolIcons::LastPage, tr("Last page"), {});
    addAction(nextPage);
    addAction(lastPage);
    nextChange = addCommand("nextChange", ToolIcons::NextChange, tr("Next changed page"),
                            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_PageDown)});
    nextChange->setVisible(false);
    addAction(nextChange);
    addSeparator();

    zoomOut = addCommand("zoomOut", ToolIcons::ZoomOut, tr("Zoom out"), {QKeySequence::ZoomOut});
    addAction(zoomOut);
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("zoomBox"));
    m_zoomBox->setEditable(true);
    // Typed text must not become an item: it would carry no data and read as 0 percent when
    // picked.
    m_zoomBox->setInsertPolicy(QComboBox::NoInsert);
    m_zoomBox->setToolTip(tr("Zoom"));
    m_zoomBox->addItem(tr("Fit width"), FitWidthItem);
    m_zoomBox->addItem(tr("Fit page"), FitPageItem);
    for (int percent : {50, 75, 100, 125, 150, 200, 300, 400, 800, 1600})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(percent), percent);
    m_zoomBox->setMinimumContentsLength(6);
    addWidget(m_zoomBox);
    zoomIn = addCommand("zoomIn", ToolIcons::ZoomIn, tr("Zoom in"),
                        {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    fitWidth = addCommand("fitWidth", ToolIcons::FitWidth, tr("Fit width"), {});
    fitPage = addCommand("fitPage", ToolIcons::FitPage, tr("Fit page"), {});
    // Both are unchecked at a custom zoom; showZoom() sets the two marks from the current mode.
    fitWidth->setCheckable(true);
    fitPage->setCheckable(true);
    addAction(zoomIn);
    addAction(fitWidth);
    addAction(fitPage);
    actualSize = addCommand("actualSize", ToolIcons::FitPage, tr("Actual size"), {QKeySequence(Qt::CTRL | Qt::Key_0)});
    rotateCounterClockwise = addCommand("rotateCounterClockwise", ToolIcons::RotateCounterClockwise,
                                        tr("Rotate anticlockwise"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)});
    rotate = addCommand("rotate", ToolIcons::RotateClockwise, tr("Rotate clockwise"), {QKeySequence(Qt::CTRL | Qt::Key_R)});
    addAction(rotateCounterClockwise);
    addAction(rotate);
    handTool = addCommand("handTool", ToolIcons::HandTool, tr("Hand tool: drag to move the page"), {});
    handTool->setCheckable(true);
    addAction(handTool);
    addSeparator();

    find = addCommand("find", ToolIcons::Find, tr("Find"), {QKeySequence::Find});
    addAction(find);
    findNext = addCommand("findNext", ToolIcons::FindNext, tr("Find next"), {QKeySequence(Qt::Key_F3)});
    findPrevious = addCommand("findPrevious", ToolIcons::FindPrevious, tr("Find previous"),
                              {QKeySequence(Qt::SHIFT | Qt::Key_F3)});
    nightMode = addCommand("nightMode", ToolIcons::NightMode, tr("Night mode"), {});
    nightMode->setCheckable(true);
    addAction(nightMode);
    print = addCommand("print", ToolIcons::Print, tr("Print"), {QKeySequence::Print});
    addAction(print);

    copy = addCommand("copy", ToolIcons::Find, tr("Copy"), {QKeySequence::Copy});
    // addCommand() needs some icon, so the one passed in is taken off again, here and for
    // selectAll.
    copy->setIcon({});
    copy->setEnabled(false);
    selectAll = addCommand("selectAll", ToolIcons::Find, tr("Select all text of the page"), {QKeySequence::SelectAll});
    selectAll->setIcon({});

    // The box counts from 1: entering 5 emits page 4.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int page) { emit pageChosen(page - 1); });
    // activated comes from the user's pick, not from showZoom() setting the text, so showing a
    // zoom does not request it again. Item 150 emits a zoom of 1.5.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
        const int item = m_zoomBox->itemData(index).toInt();
        if (item == FitWidthItem)
            emit fitChosen(PdfCanvas::ZoomMode::FitWidth);
        else if (item == FitPageItem)
            emit fitChosen(PdfCanvas::ZoomMode::FitPage);
        else
            emit zoomChosen(item / 100.0);
        emit zoomEdited();
    });
    connect(m_zoomBox->lineEdit(), &QLineEdit::returnPressed, this, [this] { applyZoomText(m_zoomBox->currentText()); });
}

// Accepts a number with or without a percent sign: "125 %" becomes "125" and emits 1.25. Text that
// is no number, zero and negative values emit no zoom, but zoomEdited() follows in every case. The
// limits of the zoom are not applied here.
void ViewerToolBar::applyZoomText(const QString &text)
{
    QString digits = text;
    digits.remove(u'%');
    bool ok = false;
    const double percent = digits.trimmed().toDouble(&ok);
    if (ok && percent > 0)
        emit zoomChosen(percent / 100.0);
    emit zoomEdited();
}

void ViewerToolBar::showPages(int page, int count)
{
    {
        // Both setRange() and setValue() can change the value; unblocked, that would emit
        // pageChosen() and send the view's own move back to it as a request.
        const QSignalBlocker blocker(m_pageBox);
        // The range goes first, since setValue() clamps to it: page 9 would be cut to 3 if the
        // last document's range still held. Without pages the box shows 0.
        m_pageBox->setRange(count ? 1 : 0, count);
        m_pageBox->setValue(count ? page + 1 : 0);
    }
    m_pageBox->setEnabled(count > 0);
    m_pageCountLabel->setText(tr("of %1").arg(count));
    firstPage->setEnabled(count > 0 && page > 0);
    previousPage->setEnabled(count > 0 && page > 0);
    // Needs no test for an empty document: with count 0, page 0 is not below -1.
    nextPage->setEnabled(page < count - 1);
    lastPage->setEnabled(page < count - 1);
    // This enables zoomIn and zoomOut whatever the zoom is; showZoom() narrows them by the limits,
    // so it has to run after this when both are called.
    for (QAction *command : {zoomIn, zoomOut, fitWidth, fitPage, actualSize, rotate, rotateCounterClockwise, handTool,
                             selectAll, find, findNext, findPrevious, print})
        command->setEnabled(count > 0);
    m_zoomBox->setEnabled(count > 0);
}

// The mark speaks for the current page, the button for the whole document: on an unchanged page
// the mark is hidden while the button stays.
void ViewerToolBar::showChangedPages(bool pageChanged, bool anyChanged, const QString &note)
{
    m_changedMark->setVisible(pageChanged);
    // The tip goes on the label itself, which widgetForAction() finds from its action.
    widgetForAction(m_changedMark)->setToolTip(note);
    nextChange->setVisible(anyChanged);
    nextChange->setEnabled(anyChanged);
}

void ViewerToolBar::showZoom(PdfCanvas::ZoomMode mode, qreal zoom, bool hasPages)
{
    fitWidth->setChecked(mode == PdfCanvas::ZoomMode::FitWidth);
    fitPage->setChecked(mode == PdfCanvas::ZoomMode::FitPage);
    // The comparisons are strict, so a button goes grey exactly at its limit.
    zoomIn->setEnabled(hasPages && zoom < PdfCanvas::MaxZoom);
    zoomOut->setEnabled(hasPages && zoom > PdfCanvas::MinZoom);
    // Replaces only the text, not the chosen item. It is rounded to whole percents, so a zoom of
    // 1.254 reads 125% while the view keeps its exact value.
    m_zoomBox->setEditText(QStringLiteral("%1%").arg(std::lround(zoom * 100)));
}

void ViewerToolBar::showHistory(bool canGoBack, bool canGoForward)
{
    back->setEnabled(canGoBack);
    forward->setEnabled(canGoForward);
}

} // namespace skyrell
