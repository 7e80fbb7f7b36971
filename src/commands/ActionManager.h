#pragma once

#include <QObject>
#include <QString>
#include <vector>

class QAction;
class QActionGroup;
class QMenuBar;

namespace skyrell {

// Every command of the main window as an action; menus and toolbar buttons
// only present them. Actions carry the integer "Tag" that shared handlers
// tell them apart by.
class ActionManager : public QObject {
    Q_OBJECT
public:
    explicit ActionManager(QObject *parent = nullptr);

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

    // The six selectors in tag order 1..6.
    std::vector<QAction *> selectorActions() const;
    // The five stand-alone document actions.
    std::vector<QAction *> documentActions() const;
    QAction *selectorForTag(int tag) const;

    static int tag(const QObject *action);

    // Builds the main menu bar's entries.
    void populateMenuBar(QMenuBar *bar) const;

private:
    QAction *make(const char *name, const QString &category, const QString &caption, int tag = 0);

    QActionGroup *m_selectorGroup;
    QActionGroup *m_paneGroup;
};

} // namespace skyrell
