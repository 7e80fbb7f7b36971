#pragma once

#include "viewer/DocumentView.h"
#include "viewer/pdfview/TabStore.h"
#include "viewer/pdfview/ViewerState.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

class QStackedWidget;
class QTabBar;

namespace skyrell {

class PdfViewer;
class PlaceStore;

// The document view the window holds: documents in tabs, each with its own
// place, zoom and history, one in view. The tab bar shows only with two tabs
// or more. The tab in view and the one left last (so that going back to it
// paints at once) have a PdfViewer each; the others let go of theirs and keep
// only its state, and get a new one when they come back into view. The tabs
// left open on a disc come back in the next run, each read only when it first
// comes into view.
class DocumentTabs : public QWidget, public DocumentView {
    Q_OBJECT
public:
    // Closed tabs that can be opened again.
    static constexpr int MaxClosed = 20;

    explicit DocumentTabs(QWidget *parent = nullptr);
    ~DocumentTabs() override;

    // DocumentView
    QWidget *widget() override { return this; }
    void setLoadReports(LoadReports reports) override;
    using DocumentView::load;
    void load(const QString &path, const DocumentOrigin &origin, Placement placement) override;
    void tabCommand(TabCommand command) override;
    void setPasswordProvider(PasswordProvider provider) override;
    void setDisc(const QString &folder, const QString &release) override;
    void setLinkResolver(LinkResolver resolver) override;
    void showPage(int page) noexcept override;
    void find(const QString &text) noexcept override;
    int currentPage() const noexcept override;
    void addToolBarAction(QAction *action) override;
    void setChangedPages(const QString &path, const QList<int> &pages, const QString &note) override;

    int count() const { return int(m_tabs.size()); }
    int currentIndex() const;
    // The tab's view; nullptr for an index of no tab, or a tab that let go of its view.
    PdfViewer *viewer(int index) const;
    PdfViewer *currentViewer() const { return viewer(currentIndex()); }
    // The document of a tab and where it came from.
    QString path(int index) const;
    DocumentOrigin origin(int index) const;
    QTabBar *tabBar() const { return m_tabBar; }
    // Brings a tab into view.
    void setCurrentIndex(int index);
    void closeTab(int index);
    void reopenClosedTab();
    // Where the tabs are kept across runs (the per-user data folder's file by default).
    void setTabFile(const QString &fileName) { m_tabFile = fileName; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Tab {
        // Stays with the tab as others come and go.
        quint64 id = 0;
        QPointer<PdfViewer> viewer;
        // With no view: what the tab keeps of it.
        ViewerState kept;
        // What the window said of the document shown, and of each it showed
        // in this tab (so that Back to one finds it again).
        DocumentOrigin origin;
        QList<std::pair<QString, DocumentOrigin>> known;
        // Of the window's load in progress.
        std::optional<DocumentOrigin> loading;
        // Nothing showed in it yet: a failed first load closes it again.
        bool empty = true;
    };
    struct Closed {
        DocumentOrigin origin;
        QList<std::pair<QString, DocumentOrigin>> known;
        ViewerState state;
        int index = 0; // where it stood
    };

    int indexOf(const PdfViewer *viewer) const;
    int indexOfTab(quint64 id) const;
    int addTab(int at, const DocumentOrigin &origin);
    // The tab's view, made when it has none, carrying on from what the tab kept.
    PdfViewer *viewerFor(int index);
    void letGoOfViewer(Tab &tab);
    void deleteLeavingOncePainted();
    void deleteLeaving();
    void removeTab(int index);
    void onCurrentChanged(int index);
    void tabLoaded(PdfViewer *viewer, const QString &path);
    void tabFailed(PdfViewer *viewer, const QString &path, const QString &error);
    void tabFollowed(PdfViewer *viewer, const QString &path);
    void openInNewTab(const QString &path, int page);
    void relabel(int index);
    void reportInView();
    void releaseOutOfSight();
    void keepTabs();

    QTabBar *m_tabBar = nullptr;
    QStackedWidget *m_stack = nullptr;
    QList<Tab> m_tabs;
    // Tabs by the time they were last in view, the latest first.
    QList<quint64> m_recent;
    quint64 m_lastTabId = 0;
    QList<Closed> m_closed;
    LoadReports m_reports;
    PasswordProvider m_passwordProvider;
    LinkResolver m_linkResolver;
    QList<QPointer<QAction>> m_toolBarActions;
    // Every tab marks the changed pages of whatever document it shows.
    ChangedPagesByPath m_changedPages;
    std::shared_ptr<PlaceStore> m_places;
    TabStore m_store;
    QString m_tabFile = TabStore::defaultFileName();
    bool m_restoring = false;
    // Once the view has stopped changing size, the views out of sight follow.
    QTimer m_settleTimer;
    // Views let go of, deleted once the tab in view has painted.
    QList<QPointer<PdfViewer>> m_leaving;
    QTimer m_leaveTimer;
};

} // namespace skyrell
