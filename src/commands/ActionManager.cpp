#include "ActionManager.h"

#include "DocumentSets.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

namespace skyrell {

ActionManager::ActionManager(QObject *parent)
    : QObject(parent),
      m_selectorGroup(new QActionGroup(this)),
      m_paneGroup(new QActionGroup(this))
{
    setObjectName(QStringLiteral("ActionManager"));
    // Radio groups: choosing a member checks it and unchecks the others; choosing
    // the checked one again leaves it checked. No selector is checked at start.
    m_selectorGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    m_paneGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);

    const QString skyrell = QStringLiteral("Skyrell");
    const QString selector = QStringLiteral("Document Selector");
    const QString info = QStringLiteral("AIP Info");
    const QString tools = QStringLiteral("Tools");
    const QString help = QStringLiteral("Help");

    actToolCustomize = make("actToolCustomize", tools, QStringLiteral("&Customize"));
    actBrowsePane = make("actBrowsePane", skyrell, QStringLiteral("&Browse Pane"));
    actSearchPane = make("actSearchPane", skyrell, QStringLiteral("&Search Pane"));
    actExit = make("actExit", skyrell, QStringLiteral("E&xit"));
    const auto selectorAction = [&](int tag) {
        const DocumentSet *set = DocumentSets::forTag(tag);
        return make(set->actionName, selector, QString::fromLatin1(set->caption), tag);
    };
    actDocSelAIP = selectorAction(1);
    actDocSelAIC = selectorAction(2);
    actDocSelSUP = selectorAction(3);
    actDocSelNOTAMA = selectorAction(4);
    actDocSelNOTAMB = selectorAction(5);
    actHelp = make("actHelp", help, QStringLiteral("&Help"), 1);
    actAbout = make("actAbout", help, QStringLiteral("&About"), 5);
    actInfoNews = make("actInfoNews", info, QStringLiteral("What's New"), 2);
    actInfoValidity = make("actInfoValidity", info, QStringLiteral("Validity"), 3);
    actLiability = make("actLiability", info, QStringLiteral("Liability"), 4);
    actFullScreen = make("actFullScreen", tools, QStringLiteral("Full Screen"));
    actResetTool = make("actResetTool", tools, QStringLiteral("Reset toolbars/menus"));
    actBrowseWebsite = make("actBrowseWebsite", help, QStringLiteral("&Browse AIP website"));
    actDocSelAMDT = selectorAction(6);

    actExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    actExit->setStatusTip(QStringLiteral("Quits the application"));
    actExit->setToolTip(QStringLiteral("Exit"));
    actFullScreen->setShortcut(QKeySequence(Qt::Key_F11));
    actFullScreen->setCheckable(true);
    actBrowseWebsite->setToolTip(QStringLiteral("Browse AIP"));

    for (QAction *a : selectorActions()) {
        a->setCheckable(true);
        m_selectorGroup->addAction(a);
    }
    for (QAction *a : {actBrowsePane, actSearchPane}) {
        a->setCheckable(true);
        a->setEnabled(false);
        m_paneGroup->addAction(a);
    }
    actBrowsePane->setChecked(true);
}

QAction *ActionManager::make(const char *name, const QString &category, const QString &caption, int tag)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setProperty("Category", category);
    action->setProperty("Tag", tag);
    // Shortcuts work while the main window is active, whatever has the focus.
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}

std::vector<QAction *> ActionManager::selectorActions() const
{
    return {actDocSelAIP, actDocSelAIC, actDocSelSUP, actDocSelNOTAMA, actDocSelNOTAMB, actDocSelAMDT};
}

std::vector<QAction *> ActionManager::documentActions() const
{
    return {actHelp, actInfoNews, actInfoValidity, actLiability, actAbout};
}

QAction *ActionManager::selectorForTag(int t) const
{
    for (QAction *a : selectorActions()) {
        if (tag(a) == t)
            return a;
    }
    return nullptr;
}

int ActionManager::tag(const QObject *action)
{
    return action ? action->property("Tag").toInt() : 0;
}

void ActionManager::populateMenuBar(QMenuBar *bar) const
{
    QMenu *main = bar->addMenu(QStringLiteral("&Skyrell"));
    QMenu *selector = main->addMenu(QStringLiteral("&Document Selector"));
    for (int t : DocumentSets::displayOrder())
        selector->addAction(selectorForTag(t));
    // The submenu is usable only while a set is offered.
    const auto updateSelector = [selector, this] {
        bool any = false;
        for (QAction *a : selectorActions())
            any = any || a->isVisible();
        selector->menuAction()->setEnabled(any);
    };
    for (QAction *a : selectorActions())
        connect(a, &QAction::changed, selector, updateSelector);
    updateSelector();
    main->addAction(actBrowsePane);
    main->addAction(actSearchPane);
    main->addSeparator();
    main->addAction(actExit);

    QMenu *info = bar->addMenu(QStringLiteral("&AIP Info"));
    info->addAction(actInfoNews);
    info->addAction(actInfoValidity);
    info->addAction(actLiability);

    QMenu *tools = bar->addMenu(QStringLiteral("&Tools"));
    tools->addAction(actToolCustomize);
    tools->addAction(actResetTool);
    tools->addSeparator();
    tools->addAction(actFullScreen);

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    help->addAction(actHelp);
    help->addAction(actBrowseWebsite);
    help->addSeparator();
    help->addAction(actAbout);
}

} // namespace skyrell
