/*
 * Builds a dialog of three tabs that edits the manager's layout directly, with no apply step: each
 * tick or choice goes through a signal handler straight to ActionBarLayout. Showing the dialog
 * reads the bars and options back from the layout and turns customise mode on; hiding it turns the
 * mode off. Whatever fills the controls from the layout blocks their signals first, so that
 * reading is not taken for an edit by the user. The action and category lists take no drops; their
 * rows are dragged out as BarDrag payloads.
 */
#include "commands/CustomizeDialog.h"

#include "commands/Action.h"
#include "commands/ActionBarLayout.h"
#include "commands/ActionManager.h"
#include "commands/BarDrag.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QDialogButtonBox>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace skyrell {

namespace {

// A list whose rows drag out as an action or a category.
class DragList : public QListWidget {
public:
    // `make` builds the payload from the string a row keeps under Qt::UserRole, so one class
    // serves both lists. DragOnly keeps the list from taking drops itself.
    DragList(std::function<QMimeData *(const QString &)> make, QWidget *parent)
        : QListWidget(parent), m_make(std::move(make))
    {
        setDragEnabled(true);
        setDragDropMode(QAbstractItemView::DragOnly);
    }

protected:
    // Replaces the stock drag, which would carry the list's own item data, a format
    // BarDrag::canDrop does not look for.
    void startDrag(Qt::DropActions) override
    {
        const QListWidgetItem *item = currentItem();
        if (!item)
            return;
        auto *drag = new QDrag(this);
        drag->setMimeData(m_make(item->data(Qt::UserRole).toString()));
        // Only a copy is offered and the result is not looked at: the row stays in the list
        // wherever the drag ends, and BarDrag::finish has no part in it.
        drag->exec(Qt::CopyAction);
    }

private:
    std::function<QMimeData *(const QString &)> m_make;
};

} // namespace

CustomizeDialog::CustomizeDialog(ActionManager *manager, std::function<bool(const QString &)> askOkCancel,
                                 QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_manager(manager),
      m_askOkCancel(std::move(askOkCancel))
{
    setObjectName(QStringLiteral("CustomizeDialog"));
    setWindowTitle(QStringLiteral("Customize"));
    setModal(false);
    resize(420, 380);
    auto *tabs = new QTabWidget(this);

    // Toolbars.
    auto *barsPage = new QWidget;
    auto *barsLayout = new QVBoxLayout(barsPage);
    barsLayout->addWidget(new QLabel(QStringLiteral("Toolbars:")));
    // Stays empty until showEvent calls fillBars.
    m_bars = new QListWidget;
    m_bars->setObjectName(QStringLiteral("bars"));
    barsLayout->addWidget(m_bars);
    tabs->addTab(barsPage, QStringLiteral("&Toolbars"));
    connect(m_bars, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        // The bar is found by the name kept with the row, as the row's text is only its caption.
        // fillBars blocks signals, so this handler does not run for the marks it sets.
        if (ActionBar *bar = m_manager->layout()->bar(item->data(Qt::UserRole).toString()))
            m_manager->layout()->setBarVisible(bar, item->checkState() == Qt::Checked);
        // A bar that cannot hide keeps its mark.
        fillBars();
    });

    // Actions, by category.
    auto *actionsPage = new QWidget;
    auto *actionsLayout = new QGridLayout(actionsPage);
    actionsLayout->addWidget(new QLabel(QStringLiteral("Categories:")), 0, 0);
    actionsLayout->addWidget(new QLabel(QStringLiteral("Actions:")), 0, 1);
    m_categories = new DragList(BarDrag::forCategory, actionsPage);
    m_categories->setObjectName(QStringLiteral("categories"));
    m_actions = new DragList(BarDrag::forAction, actionsPage);
    m_actions->setObjectName(QStringLiteral("actions"));
    actionsLayout->addWidget(m_categories, 1, 0);
    actionsLayout->addWidget(m_actions, 1, 1);
    m_description = new QLabel;
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setWordWrap(true);
    actionsLayout->addWidget(m_description, 2, 0, 1, 2);
    actionsLayout->addWidget(new QLabel(QStringLiteral("Drag an action or a category onto a bar.")), 3, 0, 1, 2);
    tabs->addTab(actionsPage, QStringLiteral("&Actions"));
    for (const QString &category : ActionManager::categories()) {
        auto *item = new QListWidgetItem(category, m_categories);
        // This string becomes the drag's payload, while showCategory reads the row's text; both
        // must be the category's exact name, which BarDrag::drop compares with Action::category.
        item->setData(Qt::UserRole, category);
    }
    connect(m_categories, &QListWidget::currentRowChanged, this, &CustomizeDialog::showCategory);
    connect(m_actions, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        // There is no item when the list has no current row, as for a category without actions;
        // the description is then emptied.
        const Action *a = item ? m_manager->action(item->data(Qt::UserRole).toString()) : nullptr;
        m_description->setText(a ? a->longHint() : QString());
    });
    // Comes after both connects and after m_description exists: this first selection is what runs
    // showCategory and fills the action list and the hint.
    m_categories->setCurrentRow(0);

    // Options.
    auto *optionsPage = new QWidget;
    auto *optionsLayout = new QVBoxLayout(optionsPage);
    auto *menus = new QGroupBox(QStringLiteral("Personalized Menus"));
    auto *menusLayout = new QVBoxLayout(menus);
    m_adaptive = new QCheckBox(QStringLiteral("Menus show recently used commands first"));
    m_adaptive->setObjectName(QStringLiteral("adaptive"));
    auto *resetUsage = new QPushButton(QStringLiteral("&Reset Usage Data"));
    resetUsage->setObjectName(QStringLiteral("resetUsage"));
    menusLayout->addWidget(m_adaptive);
    menusLayout->addWidget(resetUsage, 0, Qt::AlignLeft);
    optionsLayout->addWidget(menus);
    auto *other = new QGroupBox(QStringLiteral("Other"));
    auto *otherLayout = new QFormLayout(other);
    m_tips = new QCheckBox(QStringLiteral("Show screen tips on toolbars"));
    m_tips->setObjectName(QStringLiteral("tips"));
    m_tipShortcuts = new QCheckBox(QStringLiteral("Show shortcut keys in screen tips"));
    m_tipShortcuts->setObjectName(QStringLiteral("tipShortcuts"));
    m_animation = new QComboBox;
    m_animation->setObjectName(QStringLiteral("animation"));
    m_animation->addItem(QStringLiteral("(None)"), QStringLiteral("none"));
    m_animation->addItem(QStringLiteral("Unfold"), QStringLiteral("unfold"));
    m_animation->addItem(QStringLiteral("Fade"), QStringLiteral("fade"));
    otherLayout->addRow(m_tips);
    otherLayout->addRow(m_tipShortcuts);
    otherLayout->addRow(QStringLiteral("Menu animations:"), m_animation);
    optionsLayout->addWidget(other);
    optionsLayout->addStretch(1);
    // Both check boxes share this handler because the layout takes the two values together.
    // Turning tips off greys the shortcut box but keeps its mark: with shortcuts ticked the call
    // is setShowHints(false, true), and the choice is there again when tips return.
    const auto applyTips = [this] {
        m_tipShortcuts->setEnabled(m_tips->isChecked());
        m_manager->layout()->setShowHints(m_tips->isChecked(), m_tipShortcuts->isChecked());
    };
    connect(m_tips, &QCheckBox::toggled, this, applyTips);
    connect(m_tipShortcuts, &QCheckBox::toggled, this, applyTips);
    // Connected after the items were added, since adding the first one moves the index from -1 to
    // 0 and would have written "none" to the layout. What is stored is the item's data, such as
    // "fade", not the text shown.
    connect(m_animation, &QComboBox::currentIndexChanged, this, [this] {
        if (ActionBar *bar = m_manager->layout()->bar(QString::fromLatin1(ActionManager::MenuBarName)))
            m_manager->layout()->setAnimation(bar, m_animation->currentData().toString());
    });
    tabs->addTab(optionsPage, QStringLiteral("&Options"));
    connect(m_adaptive, &QCheckBox::toggled, this, [this](bool on) {
        // The menu bar and all its drop-downs.
        if (ActionBar *bar = m_manager->layout()->bar(QString::fromLatin1(ActionManager::MenuBarName)))
            m_manager->layout()->setAdaptive(bar, on);
    });
    connect(resetUsage, &QPushButton::clicked, this, &CustomizeDialog::resetUsageData);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // The Close button has the reject role, so it arrives as `rejected`. Closing hides the dialog,
    // and hideEvent then ends customise mode.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
}

// Rebuilds the whole list from the layout, so marks show what the layout holds and not what was
// clicked.
void CustomizeDialog::fillBars()
{
    // Without the blocker, each setCheckState below would emit itemChanged, whose handler calls
    // fillBars again while the list is half built.
    const QSignalBlocker block(m_bars);
    m_bars->clear();
    ActionBarLayout *layout = m_manager->layout();
    for (int i = 0; i < layout->barCount(); ++i) {
        const ActionBar *bar = layout->bar(i);
        auto *item = new QListWidgetItem(bar->caption, m_bars);
        item->setData(Qt::UserRole, bar->name);
        // A bar that cannot hide shows its mark, which the user cannot change.
        item->setFlags(bar->canHide ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable
                                    : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(bar->visible ? Qt::Checked : Qt::Unchecked);
    }
}

// A row without an item, such as -1 when nothing is current, gives an empty category name, and the
// list then holds just the actions whose category is empty.
void CustomizeDialog::showCategory(int row)
{
    m_actions->clear();
    const QString category = m_categories->item(row) ? m_categories->item(row)->text() : QString();
    for (const Action *a : m_manager->actions()) {
        if (a->category() != category)
            continue;
        // The text loses its mnemonic marks, "&Open" showing as "Open". The object name kept
        // beside it is what ActionManager::action looks up and what a drag carries.
        auto *item = new QListWidgetItem(QString(a->text()).remove(QLatin1Char('&')), m_actions);
        item->setData(Qt::UserRole, a->objectName());
        item->setIcon(a->icon());
    }
    m_actions->setCurrentRow(0);
}

// Does not call QDialog::open, which would make the dialog window-modal and block the bars that
// are to be customised. For a dialog already visible, show changes nothing and the two calls after
// it bring it forward.
void CustomizeDialog::open()
{
    if (!m_placed && parentWidget()) {
        // Centred on the main window the first time.
        adjustSize();
        const QRect frame = parentWidget()->frameGeometry();
        // adjustSize has settled the size by now, so rect() is the final one. A main window
        // centred at (800, 450) and a dialog of 420 by 380, whose own centre is (209, 189), give
        // (591, 261). Later calls leave the dialog where the user put it.
        move(frame.center() - rect().center());
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
}

// Asks through the callback, which must not be empty. Nothing is deleted when the manager has no
// file name or the path is not an existing file.
void CustomizeDialog::resetUsageData()
{
    if (!m_askOkCancel(QStringLiteral("Reset all usage data?")))
        return;
    const QString path = m_manager->fileName();
    if (!path.isEmpty() && QFileInfo(path).isFile())
        QFile::remove(path);
}

// Refills the controls at each showing, since the layout may have changed while the dialog was
// hidden. Customise mode set here is undone in hideEvent, so the two must stay a pair.
void CustomizeDialog::showEvent(QShowEvent *event)
{
    fillBars();
    readOptions();
    m_manager->setCustomizing(true);
    QDialog::showEvent(event);
}

void CustomizeDialog::readOptions()
{
    const ActionBarLayout *layout = m_manager->layout();
    const ActionBar *menuBar = layout->bar(QString::fromLatin1(ActionManager::MenuBarName));
    // Unblocked, setting m_tips would run applyTips, which writes the shortcut box's old mark into
    // the layout before the next lines have read the right one.
    const QSignalBlocker b1(m_adaptive), b2(m_tips), b3(m_tipShortcuts), b4(m_animation);
    m_adaptive->setChecked(!menuBar || menuBar->adaptive);
    m_tips->setChecked(layout->showHints());
    m_tipShortcuts->setChecked(layout->hintShortcuts());
    // Set by hand, because applyTips, which does this on a click, is blocked here.
    m_tipShortcuts->setEnabled(layout->showHints());
    // findData gives -1 for an animation name that is not in the box, and max turns that into row
    // 0, "(None)". With signals blocked, the layout keeps the name it had.
    m_animation->setCurrentIndex(std::max(0, m_animation->findData(menuBar ? menuBar->animation : QString())));
}

// Hiding is the one place that leaves customise mode, whether the Close button or the window's own
// close control caused it.
void CustomizeDialog::hideEvent(QHideEvent *event)
{
    m_manager->setCustomizing(false);
    QDialog::hideEvent(event);
}

} // namespace skyrell
