#pragma once

#include "commands/ActionBarLayout.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QIODevice;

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
    QAction *actOpenDisc;
    QAction *actPinDocument;
    QAction *actRemovePin;
    // Stands for the pins themselves: a drop-down shows them in its place.
    QAction *actPinnedDocuments;
    // The document view's tabs; on no bar at first.
    QAction *actNextTab;
    QAction *actPreviousTab;
    QAction *actCloseTab;
    QAction *actReopenClosedTab;
    // Lists what changed in the open set since an earlier release; its
    // caption names that release once there is one to compare with.
    QAction *actShowChanges;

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

    // The layout file: written once at shutdown while the name is not empty.
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &name) { m_fileName = name; }
    bool isWritten() const { return m_written; }
    // Reads a stored layout over the current one; the run is the session
    // after the stored one. False with a reason (nothing changed) when the
    // file cannot be read or is not a layout file.
    // Commands newer than the stored file's format version join the design's place.
    bool loadLayout(const QString &path, QString *error);
    enum class WriteResult { Skipped, Written, Failed };
    // Ends customise mode, then writes the layout to fileName() unless it is
    // empty or the layout was written before; the written flag is set either way.
    WriteResult writeLayout(QString *error = nullptr,
                            const std::function<bool(QIODevice &, const QByteArray &)> &writeBody = {});

signals:
    void customizingChanged(bool on);

private:
    Action *make(const char *name, const QString &category, const QString &caption, int tag = 0);
    // Puts an entry of the action into the "&Skyrell" drop-down, after the
    // entry of `afterAction` when there is one, else before the entry of
    // `beforeAction` (at its end when there is none).
    void addToSkyrellMenu(const QString &actionName, const QString &beforeAction, const QString &afterAction = {});
    // The design's "&Pinned" drop-down, for a layout made before it existed.
    void addPinnedMenu();
    // The design's "&Pinned" drop-down with its entries, at a row of the menu bar.
    // `recent` marks its entries used in the layout's session.
    void insertPinnedMenu(ActionBarLayout &layout, int row, bool recent) const;

    std::vector<Action *> m_actions;
    QActionGroup *m_selectorGroup;
    QActionGroup *m_paneGroup;
    QList<QIcon> m_images;
    ActionBarLayout *m_layout;
    bool m_customizing = false;
    QString m_fileName;
    bool m_written = false;
};

} // namespace skyrell
