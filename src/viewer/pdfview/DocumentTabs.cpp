#include "viewer/pdfview/DocumentTabs.h"

#include "viewer/pdfview/PdfCanvas.h"
#include "viewer/pdfview/PdfViewer.h"
#include "viewer/pdfview/PlaceStore.h"

#include <QFileInfo>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace skyrell {

namespace {

DocumentOrigin linkedOrigin(const QString &path)
{
    DocumentOrigin origin;
    origin.title = QFileInfo(path).completeBaseName();
    return origin;
}

} // namespace

DocumentTabs::DocumentTabs(QWidget *parent) : QWidget(parent), m_places(std::make_shared<PlaceStore>())
{
    setObjectName(QStringLiteral("documentTabs"));
    m_tabBar = new QTabBar(this);
    m_tabBar->setObjectName(QStringLiteral("tabBar"));
    m_tabBar->setDocumentMode(true);
    m_tabBar->setTabsClosable(true);
    m_tabBar->setExpanding(false);
    m_tabBar->setElideMode(Qt::ElideRight);
    m_tabBar->setUsesScrollButtons(true);
    m_tabBar->setFocusPolicy(Qt::NoFocus);
    m_tabBar->hide();
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("tabPages"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_tabBar);
    column->addWidget(m_stack, 1);
    connect(m_tabBar, &QTabBar::currentChanged, this, &DocumentTabs::onCurrentChanged);
    connect(m_tabBar, &QTabBar::tabCloseRequested, this, &DocumentTabs::closeTab);
    m_leaveTimer.setSingleShot(true);
    // Should no page paint.
    m_leaveTimer.setInterval(2000);
    connect(&m_leaveTimer, &QTimer::timeout, this, &DocumentTabs::deleteLeaving);
    m_settleTimer.setSingleShot(true);
    m_settleTimer.setInterval(150);
    connect(&m_settleTimer, &QTimer::timeout, this, [this] {
        const QWidget *shown = m_stack->currentWidget();
        for (const Tab &tab : std::as_const(m_tabs)) {
            // The stack gives its size to the page in view only.
            if (shown && tab.viewer && tab.viewer->isHidden()) {
                tab.viewer->setGeometry(shown->geometry());
                tab.viewer->settleOutOfSight();
            }
        }
    });
    // The view of the first document is there from the start, as it always was.
    addTab(0, {});
    setCurrentIndex(0);
}

DocumentTabs::~DocumentTabs()
{
    disconnect(m_tabBar, nullptr, this, nullptr);
    // Each keeps its place as it goes, in the store they share.
    for (const Tab &tab : std::as_const(m_tabs))
        delete tab.viewer.data();
    for (const QPointer<PdfViewer> &viewer : std::as_const(m_leaving))
        delete viewer.data();
}

int DocumentTabs::currentIndex() const
{
    return m_tabBar->currentIndex();
}

PdfViewer *DocumentTabs::viewer(int index) const
{
    return index >= 0 && index < count() ? m_tabs.at(index).viewer.data() : nullptr;
}

QString DocumentTabs::path(int index) const
{
    if (index < 0 || index >= count())
        return {};
    const Tab &tab = m_tabs.at(index);
    return tab.viewer ? tab.viewer->shownOrLoadingPath() : tab.kept.path;
}

DocumentOrigin DocumentTabs::origin(int index) const
{
    return index >= 0 && index < count() ? m_tabs.at(index).origin : DocumentOrigin{};
}

int DocumentTabs::indexOf(const PdfViewer *viewer) const
{
    for (int i = 0; i < count(); ++i) {
        if (m_tabs.at(i).viewer == viewer)
            return i;
    }
    return -1;
}

int DocumentTabs::indexOfTab(quint64 id) const
{
    for (int i = 0; i < count(); ++i) {
        if (m_tabs.at(i).id == id)
            return i;
    }
    return -1;
}

int DocumentTabs::addTab(int at, const DocumentOrigin &origin)
{
    Tab tab;
    tab.id = ++m_lastTabId;
    tab.origin = origin;
    at = std::clamp(at, 0, count());
    m_tabs.insert(at, tab);
    {
        // The tab bar makes its first tab current; the caller chooses.
        const QSignalBlocker blocker(m_tabBar);
        m_tabBar->insertTab(at, QString());
    }
    relabel(at);
    m_tabBar->setVisible(count() > 1);
    return at;
}

PdfViewer *DocumentTabs::viewerFor(int index)
{
    Tab &tab = m_tabs[index];
    if (tab.viewer)
        return tab.viewer;
    auto *viewer = new PdfViewer(m_stack);
    viewer->sharePlaces(m_places);
    if (m_passwordProvider)
        viewer->setPasswordProvider(m_passwordProvider);
    if (m_linkResolver)
        viewer->setLinkResolver(m_linkResolver);
    for (const QPointer<QAction> &action : m_toolBarActions) {
        if (action)
            viewer->addToolBarAction(action);
    }
    for (auto changed = m_changedPages.cbegin(); changed != m_changedPages.cend(); ++changed)
        viewer->setChangedPages(changed.key(), changed->pages, changed->note);
    viewer->setLoadReports({[this, viewer](const QString &path) { tabLoaded(viewer, path); },
                            [this, viewer](const QString &path, const QString &error) { tabFailed(viewer, path, error); },
                            [this, viewer](const QString &path, const DocumentOrigin &) { tabFollowed(viewer, path); },
                            {}});
    connect(viewer, &PdfViewer::newTabRequested, this, &DocumentTabs::openInNewTab);
    m_stack->addWidget(viewer);
    tab.viewer = viewer;
    viewer->restore(std::exchange(tab.kept, ViewerState{}));
    return viewer;
}

void DocumentTabs::letGoOfViewer(Tab &tab)
{
    PdfViewer *viewer = tab.viewer;
    tab.kept = viewer->state();
    tab.viewer = nullptr;
    m_stack->removeWidget(viewer);
    viewer->hide();
    // Its parts wait for their threads, helpers and files as they go: once
    // the tab now in view has painted, not in that frame, nor from inside one
    // of the view's own reports.
    m_leaving.append(viewer);
    if (!m_leaveTimer.isActive())
        m_leaveTimer.start();
}

void DocumentTabs::deleteLeavingOncePainted()
{
    // Not before the page in view is painted: their going would hold up the
    // reading of its document.
    PdfViewer *shown = currentViewer();
    const PdfCanvas *canvas = shown ? shown->canvas() : nullptr;
    if (canvas && (shown->isLoading() || (canvas->pageCount() > 0 && !canvas->pageShown(canvas->currentPage())))) {
        connect(canvas, &PdfCanvas::painted, this, &DocumentTabs::deleteLeavingOncePainted,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection | Qt::UniqueConnection));
        return;
    }
    deleteLeaving();
}

void DocumentTabs::deleteLeaving()
{
    m_leaveTimer.stop();
    for (const QPointer<PdfViewer> &viewer : std::exchange(m_leaving, {}))
        delete viewer.data();
}

void DocumentTabs::removeTab(int index)
{
    const bool wasCurrent = index == currentIndex();
    const Tab tab = m_tabs.takeAt(index);
    m_recent.removeAll(tab.id);
    {
        const QSignalBlocker blocker(m_tabBar);
        m_tabBar->removeTab(index);
    }
    // Gone at once, keeping its place (its destructor does) for a reopening.
    delete tab.viewer.data();
    m_tabBar->setVisible(count() > 1);
    if (!wasCurrent)
        return;
    // The tab in view before it comes back, as in a browser.
    int next = m_recent.isEmpty() ? std::min(index, count() - 1) : indexOfTab(m_recent.first());
    {
        const QSignalBlocker blocker(m_tabBar);
        m_tabBar->setCurrentIndex(next);
    }
    onCurrentChanged(next);
}

void DocumentTabs::setCurrentIndex(int index)
{
    if (index < 0 || index >= count())
        return;
    if (index == currentIndex() && m_recent.value(0) == m_tabs.at(index).id)
        return;
    {
        const QSignalBlocker blocker(m_tabBar);
        m_tabBar->setCurrentIndex(index);
    }
    onCurrentChanged(index);
}

void DocumentTabs::onCurrentChanged(int index)
{
    if (index < 0 || index >= count()) {
        if (!m_restoring)
            reportInView();
        keepTabs();
        return;
    }
    PdfViewer *shown = viewerFor(index);
    const bool hadFocus = m_stack->currentWidget() && m_stack->currentWidget()->hasFocus();
    m_stack->setCurrentWidget(shown);
    setFocusProxy(shown);
    if (hadFocus || hasFocus())
        shown->setFocus();
    m_recent.removeAll(m_tabs.at(index).id);
    m_recent.prepend(m_tabs.at(index).id);
    releaseOutOfSight();
    if (!m_leaving.isEmpty())
        connect(shown->canvas(), &PdfCanvas::painted, this, &DocumentTabs::deleteLeavingOncePainted,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection | Qt::UniqueConnection));
    if (!m_restoring)
        reportInView();
    keepTabs();
}

void DocumentTabs::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (count() > 1)
        m_settleTimer.start();
}

void DocumentTabs::releaseOutOfSight()
{
    // The tab in view and the one left last keep their views; the others
    // keep only their state, once they have read what they were reading.
    for (int i = 2; i < m_recent.size(); ++i) {
        const int index = indexOfTab(m_recent.at(i));
        if (index < 0)
            continue;
        Tab &tab = m_tabs[index];
        if (tab.viewer && !tab.viewer->isLoading())
            letGoOfViewer(tab);
    }
}

void DocumentTabs::reportInView()
{
    if (!m_reports.inView)
        return;
    const int index = currentIndex();
    m_reports.inView(path(index), origin(index));
}

void DocumentTabs::relabel(int index)
{
    const Tab &tab = m_tabs.at(index);
    const QString file = path(index);
    QString title = tab.origin.title.trimmed();
    if (title.isEmpty())
        title = file.isEmpty() ? tr("New Tab") : QFileInfo(file).completeBaseName();
    m_tabBar->setTabText(index, title.size() > 40 ? title.left(39) + QChar(0x2026) : title);
    m_tabBar->setTabToolTip(index, title);
}

void DocumentTabs::keepTabs()
{
    if (m_restoring || !m_store.hasDisc())
        return;
    TabStore::Tabs kept;
    for (int i = 0; i < count(); ++i) {
        if (const QString file = path(i); !file.isEmpty())
            kept.tabs.append({file, origin(i)});
        if (i == currentIndex())
            kept.current = int(kept.tabs.size()) - 1;
    }
    m_store.keep(kept);
}

// ---- the window's calls --------------------------------------------------

void DocumentTabs::setLoadReports(LoadReports reports)
{
    m_reports = std::move(reports);
}

void DocumentTabs::load(const QString &path, const DocumentOrigin &origin, Placement placement)
{
    int index = currentIndex();
    // A new tab, unless the one in view is empty and reads nothing yet.
    if (index < 0 || (placement == Placement::NewTab && (!m_tabs.at(index).empty || !this->path(index).isEmpty()))) {
        index = addTab(index + 1, origin);
        m_tabs[index].loading = origin;
        // Loading before it comes into view, so the window hears of the document it asked for.
        viewerFor(index)->load(path);
        setCurrentIndex(index);
        return;
    }
    m_tabs[index].loading = origin;
    viewerFor(index)->load(path);
}

void DocumentTabs::tabCommand(TabCommand command)
{
    const int index = currentIndex();
    switch (command) {
    case TabCommand::Next:
        if (count() > 1)
            setCurrentIndex((index + 1) % count());
        return;
    case TabCommand::Previous:
        if (count() > 1)
            setCurrentIndex((index + count() - 1) % count());
        return;
    case TabCommand::Close:
        closeTab(index);
        return;
    case TabCommand::ReopenClosed:
        reopenClosedTab();
        return;
    }
}

void DocumentTabs::closeTab(int index)
{
    if (index < 0 || index >= count())
        return;
    if (const QString file = path(index); !file.isEmpty()) {
        const Tab &tab = m_tabs.at(index);
        m_closed.append({tab.origin, tab.known, tab.viewer ? tab.viewer->state() : tab.kept, index});
        while (m_closed.size() > MaxClosed)
            m_closed.removeFirst();
    }
    if (count() > 1) {
        removeTab(index);
        return;
    }
    // The last: an empty view takes its place, ready for the next document,
    // and the window shows its start picture.
    m_restoring = true;
    removeTab(index);
    addTab(0, {});
    setCurrentIndex(0);
    m_restoring = false;
    reportInView();
    keepTabs();
}

void DocumentTabs::reopenClosedTab()
{
    if (m_closed.isEmpty())
        return;
    const Closed closed = m_closed.takeLast();
    int index = currentIndex();
    // Where it stood, unless the tab in view is an empty one to take its place.
    if (index < 0 || !m_tabs.at(index).empty)
        index = addTab(closed.index, closed.origin);
    Tab &tab = m_tabs[index];
    tab.origin = closed.origin;
    tab.known = closed.known;
    tab.empty = false;
    // At the place it was left, with its way back and forward.
    if (tab.viewer)
        tab.viewer->restore(closed.state);
    else
        tab.kept = closed.state;
    relabel(index);
    if (index == currentIndex() && m_recent.value(0) == tab.id)
        onCurrentChanged(index);
    else
        setCurrentIndex(index);
}

void DocumentTabs::openInNewTab(const QString &path, int page)
{
    const int from = indexOf(qobject_cast<PdfViewer *>(sender()));
    // A link to a place of the same document keeps where the document came from.
    const DocumentOrigin origin = from >= 0 && path == this->path(from) ? this->origin(from) : linkedOrigin(path);
    const int index = addTab((from < 0 ? currentIndex() : from) + 1, origin);
    m_tabs[index].known = {{path, origin}};
    m_tabs[index].empty = false;
    viewerFor(index)->openLinkedDocument(path, page);
    relabel(index);
    setCurrentIndex(index);
}

void DocumentTabs::tabLoaded(PdfViewer *viewer, const QString &path)
{
    const int index = indexOf(viewer);
    if (index < 0)
        return;
    Tab &tab = m_tabs[index];
    tab.origin = tab.loading.value_or(DocumentOrigin{});
    tab.loading.reset();
    tab.empty = false;
    tab.known.removeIf([&](const auto &entry) { return entry.first == path; });
    tab.known.append({path, tab.origin});
    relabel(index);
    keepTabs();
    if (m_reports.loaded)
        m_reports.loaded(path);
    // Read while another tab came into view: that one is still the one shown,
    // and this one may have to let go of its view now.
    if (index != currentIndex()) {
        reportInView();
        releaseOutOfSight();
    }
}

void DocumentTabs::tabFailed(PdfViewer *viewer, const QString &path, const QString &error)
{
    const int index = indexOf(viewer);
    if (index < 0)
        return;
    m_tabs[index].loading.reset();
    // A new tab whose document could not be read goes again.
    const bool closing = m_tabs.at(index).empty && count() > 1;
    if (closing)
        removeTab(index);
    if (m_reports.failed)
        m_reports.failed(path, error);
}

void DocumentTabs::tabFollowed(PdfViewer *viewer, const QString &path)
{
    const int index = indexOf(viewer);
    if (index < 0)
        return;
    Tab &tab = m_tabs[index];
    tab.origin = linkedOrigin(path);
    for (const auto &[file, origin] : tab.known) {
        if (file == path)
            tab.origin = origin;
    }
    tab.empty = false;
    relabel(index);
    keepTabs();
    if (index == currentIndex() && m_reports.followed)
        m_reports.followed(path, tab.origin);
    releaseOutOfSight();
}

void DocumentTabs::setPasswordProvider(PasswordProvider provider)
{
    m_passwordProvider = std::move(provider);
    for (const Tab &tab : m_tabs) {
        if (tab.viewer)
            tab.viewer->setPasswordProvider(m_passwordProvider);
    }
}

void DocumentTabs::setLinkResolver(LinkResolver resolver)
{
    m_linkResolver = std::move(resolver);
    for (const Tab &tab : m_tabs) {
        if (tab.viewer)
            tab.viewer->setLinkResolver(m_linkResolver);
    }
}

void DocumentTabs::addToolBarAction(QAction *action)
{
    m_toolBarActions.append(action);
    for (const Tab &tab : m_tabs) {
        if (tab.viewer)
            tab.viewer->addToolBarAction(action);
    }
}

void DocumentTabs::setChangedPages(const QString &path, const QList<int> &pages, const QString &note)
{
    keepChangedPages(m_changedPages, path, pages, note);
    for (const Tab &tab : m_tabs) {
        if (tab.viewer)
            tab.viewer->setChangedPages(path, pages, note);
    }
}

void DocumentTabs::setDisc(const QString &folder, const QString &release)
{
    // The documents of another disc, or of none, close with their tabs.
    m_restoring = true;
    {
        const QSignalBlocker blocker(m_tabBar);
        while (count() > 0) {
            const Tab tab = m_tabs.takeLast();
            m_tabBar->removeTab(count());
            delete tab.viewer.data();
        }
    }
    m_recent.clear();
    m_closed.clear();
    m_places->setDisc(folder, release);
    m_store.setDisc(folder, release, m_tabFile);
    const TabStore::Tabs kept = m_store.tabs();
    for (const TabStore::Tab &saved : kept.tabs) {
        const int index = addTab(count(), saved.origin);
        Tab &tab = m_tabs[index];
        tab.kept.path = saved.path;
        tab.known = {{saved.path, saved.origin}};
        tab.empty = false;
        relabel(index);
    }
    if (count() == 0)
        addTab(0, {});
    // Each new view takes the kept modes as it is made.
    setCurrentIndex(std::max(kept.current, 0));
    m_restoring = false;
    if (!kept.tabs.isEmpty())
        reportInView();
    keepTabs();
}

void DocumentTabs::showPage(int page) noexcept
{
    if (PdfViewer *shown = currentViewer())
        shown->showPage(page);
}

void DocumentTabs::find(const QString &text) noexcept
{
    if (PdfViewer *shown = currentViewer())
        shown->find(text);
}

int DocumentTabs::currentPage() const noexcept
{
    const PdfViewer *shown = currentViewer();
    return shown ? shown->currentPage() : 0;
}

} // namespace skyrell
