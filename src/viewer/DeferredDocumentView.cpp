/*
 * Stands in for a document view that arrives later. Until attach() sets m_view, calls are kept as
 * values or closures; afterwards they go straight through. Settings keep their newest value, while
 * m_waiting holds calls in order and is replayed last, since a load may need those settings.
 */
#include "viewer/DeferredDocumentView.h"

#include <QVBoxLayout>

namespace skyrell {

DeferredDocumentView::DeferredDocumentView(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setFocusPolicy(Qt::StrongFocus);
}

void DeferredDocumentView::attach(DocumentView *view)
{
    // Only the first view is taken; a null or a second one is ignored.
    if (!view || m_view)
        return;
    // Set before anything is handed over, so a call made back into this object meanwhile reaches
    // the view and is not queued.
    m_view = view;
    QWidget *widget = view->widget();
    // The layout makes the widget a child of this one, which then fills its whole area.
    layout()->addWidget(widget);
    setFocusProxy(widget);
    if (hasFocus())
        widget->setFocus();
    if (m_reports)
        view->setLoadReports(std::move(*m_reports));
    if (m_passwordProvider)
        view->setPasswordProvider(std::move(*m_passwordProvider));
    if (m_linkResolver)
        view->setLinkResolver(std::move(*m_linkResolver));
    if (m_disc)
        view->setDisc(m_disc->first, m_disc->second);
    // An action deleted while it waited has become null and is skipped. The list is emptied before
    // the loop, so nothing is handed over twice.
    for (const QPointer<QAction> &action : std::exchange(m_toolBarActions, {}))
        if (action)
            view->addToolBarAction(action);
    for (const std::function<void(DocumentView &)> &call : std::exchange(m_changedPages, {}))
        call(*view);
    m_reports.reset();
    m_passwordProvider.reset();
    m_linkResolver.reset();
    m_disc.reset();
    // The load comes ahead of the pages and searches asked for after it.
    for (const std::function<void(DocumentView &)> &call : std::exchange(m_waiting, {}))
        call(*view);
}

int DeferredDocumentView::currentPage() const noexcept
{
    // Before the view is there the page is 0, even if showPage() has one waiting.
    return m_view ? m_view->currentPage() : 0;
}

void DeferredDocumentView::addToolBarAction(QAction *action)
{
    if (m_view)
        m_view->addToolBarAction(action);
    else
        m_toolBarActions.append(action);
}

void DeferredDocumentView::setChangedPages(const QString &path, const QList<int> &pages, const QString &note)
{
    if (m_view) {
        m_view->setChangedPages(path, pages, note);
        return;
    }
    // Forgetting every document's marks makes the ones told before moot.
    if (path.isEmpty())
        m_changedPages.clear();
    // The forgetting call is itself kept, so marks for two documents and then an empty path leave
    // one call. These stay apart from m_waiting, where a new load would drop them.
    m_changedPages.append([path, pages, note](DocumentView &view) { view.setChangedPages(path, pages, note); });
}

void DeferredDocumentView::setLoadReports(LoadReports reports)
{
    if (m_view)
        m_view->setLoadReports(std::move(reports));
    else
        m_reports = std::move(reports);
}

void DeferredDocumentView::load(const QString &path, const DocumentOrigin &origin, Placement placement)
{
    if (m_view) {
        m_view->load(path, origin, placement);
        return;
    }
    // A newer load takes over: the one before it reports nothing, and what
    // waited for its document is dropped with it.
    m_waiting.clear();
    // Loading A, showing page 3, loading B and showing page 5 leaves just B and page 5. A page
    // asked for before the first load is dropped too.
    m_waiting.append([path, origin, placement](DocumentView &view) { view.load(path, origin, placement); });
}

void DeferredDocumentView::tabCommand(TabCommand command)
{
    if (m_view)
        m_view->tabCommand(command);
}

void DeferredDocumentView::setPasswordProvider(PasswordProvider provider)
{
    if (m_view)
        m_view->setPasswordProvider(std::move(provider));
    else
        m_passwordProvider = std::move(provider);
}

void DeferredDocumentView::setDisc(const QString &folder, const QString &release)
{
    if (m_view)
        m_view->setDisc(folder, release);
    else
        m_disc = {folder, release};
}

void DeferredDocumentView::setLinkResolver(LinkResolver resolver)
{
    if (m_view)
        m_view->setLinkResolver(std::move(resolver));
    else
        m_linkResolver = std::move(resolver);
}

void DeferredDocumentView::showPage(int page) noexcept
{
    // Each page asked for is queued, so the view goes through them in order and ends on the last.
    if (m_view)
        m_view->showPage(page);
    else
        m_waiting.append([page](DocumentView &view) { view.showPage(page); });
}

void DeferredDocumentView::find(const QString &text) noexcept
{
    if (m_view)
        m_view->find(text);
    else
        m_waiting.append([text](DocumentView &view) { view.find(text); });
}

DocumentView *DeferredViewFactory::createView(QWidget *parent)
{
    // The parent given here owns the widget; m_view only watches it and turns null when it is
    // destroyed. A second call would make view() return the newer one.
    m_view = new DeferredDocumentView(parent);
    return m_view;
}

} // namespace skyrell
