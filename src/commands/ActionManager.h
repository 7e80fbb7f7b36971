#pragma once

#include "ActionBarLayout.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QString>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;

namespace skyrell {

class Action;
class ActionBarLayout;
struct ActionBarItem;

// Every command of the main window as an action, and the layout of the two
// bars that present them. Menus and toolbar buttons only present actions.
class ActionManager : public QObject {
    Q_OBJECT
public:
    static constexpr const char *MenuBarName = "MainMenuBar";
    static constexpr const char *ToolBarName = "ActionToolBar1";
    static constexpr const char *ImageListName = "ImageList1";

    explicit ActionManager(QObject *parent = nullptr);
    ~ActionManager() override;

    QAction *actToolCustomize;
    QAction *actBrowsePane;
    QAction *actSearchPane;
    QAction *actExit;
    QAction *actDocSelAIP;
    QAction *actDocSelAIC;
    QAction *actDocSelSUP;
    QAction *actDocSelNOTAMA;
    QAction *actDocSelNOTAMB;
    QAction *actHelp;
    QAction *actAbout;
    QAction *actInfoNews;
    QAction *actInfoValidity;
    QAction *actLiability;
    QAction *actFullScreen;
    QAction *actResetTool;
    QAction *actBrowseWebsite;
    QAction *actDocSelAMDT;

    // Every action in the manager's order.
    const std::vector<Action *> &actions() const { return m_actions; }
    // The six selectors in tag order 1..6.
    std::vector<QAction *> selectorActions() const;
    // The five stand-alone document actions.
    std::vector<QAction *> documentActions() const;
    QAction *selectorForTag(int tag) const;
    Action *action(const QString &name) const;
    // The categories in the order the customise dialog lists them.
    static QStringList categories();

    static int tag(const QObject *action);

    // The image list: index 0 is the globe.
    void setImageList(const QList<QIcon> &images);
    QIcon image(int index) const { return m_images.value(index); }

    // The bars' entries; the design's at first.
    ActionBarLayout *layout() const { return m_layout; }
    // Fills a layout with the design's two bars and their entries.
    void makeDesignLayout(ActionBarLayout &layout) const;
    // An entry presenting an action with the action's shortcut and picture.
    std::unique_ptr<ActionBarItem> makeItem(const QString &actionName, const QString &caption = QString()) const;

    // The caption an entry shows: its own, or its action's.
    QString captionOf(const ActionBarItem &item) const;

    // Customise mode: bars show every entry, nothing runs, every command shows enabled.
    bool isCustomizing() const { return m_customizing; }
    void setCustomizing(bool on);

    // Runs the action of an entry chosen on a bar, as the user did it: the
    // check rule for a left-button choice in a drop-down, then the use, then
    // the action. Does nothing in customise mode.
    enum class Choice { MouseInDropDown, KeyboardInDropDown, ToolBarButton };
    void choose(ActionBarItem *item, Choice how);

signals:
    void customizingChanged(bool on);

private:
    Action *make(const char *name, const QString &category, const QString &caption, int tag = 0);

    std::vector<Action *> m_actions;
    QActionGroup *m_selectorGroup;
    QActionGroup *m_paneGroup;
    QList<QIcon> m_images;
    ActionBarLayout *m_layout;
    bool m_customizing = false;
};

} // namespace skyrell
