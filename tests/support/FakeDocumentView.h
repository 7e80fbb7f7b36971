#pragma once

#include "viewer/DocumentView.h"

#include <QHash>
#include <QStringList>
#include <QWidget>

namespace testsupport {

// A document view that only records what it was asked to show. Like the
// real one it reports each load after load() has returned, from an event of
// its own, so tests wait for the report (QTRY_*) where they need the outcome.
class FakeDocumentView : public QWidget, public skyrell::DocumentView {
public:
    explicit FakeDocumentView(QWidget *parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

    QStringList loaded;
    bool failNext = false;
    QString discFolder;
    QString discRelease;
    int shownPage = 0;
    QString found;
    LinkResolver linkResolver;

    QWidget *widget() override { return this; }
    void setLoadReports(LoadReports reports) override { m_reports = std::move(reports); }
    using skyrell::DocumentView::load;
    void load(const QString &path, const skyrell::DocumentOrigin &origin, Placement placement) override
    {
        origins << origin;
        placements << placement;
        const bool fail = std::exchange(failNext, false);
        if (!fail) {
            loaded << path;
            // Another document opens at its first page.
            shownPage = 0;
        }
        QMetaObject::invokeMethod(
            this,
            [this, path, fail] {
                if (fail && m_reports.failed)
                    m_reports.failed(path, QStringLiteral("The document is damaged"));
                else if (!fail && m_reports.loaded)
                    m_reports.loaded(path);
            },
            Qt::QueuedConnection);
    }
    void setPasswordProvider(PasswordProvider) override {}
    void setDisc(const QString &folder, const QString &release) override
    {
        discFolder = folder;
        discRelease = release;
    }
    void setLinkResolver(LinkResolver resolver) override { linkResolver = std::move(resolver); }
    void showPage(int page) noexcept override { shownPage = page; }
    void find(const QString &text) noexcept override { found = text; }
    // The page asked for last, or the first once a document shows.
    int currentPage() const noexcept override { return shownPage > 0 ? shownPage : (loaded.isEmpty() ? 0 : 1); }
    void addToolBarAction(QAction *action) override { toolBarActions << action; }
    void setChangedPages(const QString &path, const QList<int> &pages, const QString &note) override
    {
        keepChangedPages(changedPages, path, pages, note);
    }
    // The view goes to another document of its own accord, as a link or Back
    // does; Back to one the window showed in that tab tells where it came from.
    void follow(const QString &path, const skyrell::DocumentOrigin &origin = {})
    {
        loaded << path;
        shownPage = 0;
        if (m_reports.followed)
            m_reports.followed(path, origin);
    }

    void tabCommand(TabCommand command) override { tabCommands << command; }
    // The view brings another tab into view, as the user switching tabs does.
    void switchTo(const QString &path, const skyrell::DocumentOrigin &origin)
    {
        loaded << path;
        shownPage = 0;
        if (m_reports.inView)
            m_reports.inView(path, origin);
    }

    QList<QAction *> toolBarActions;
    // Where each load said its document came from, and where it was to go.
    QList<skyrell::DocumentOrigin> origins;
    QList<Placement> placements;
    QList<TabCommand> tabCommands;
    ChangedPagesByPath changedPages;

private:
    LoadReports m_reports;
};

class FakeDocumentViewFactory : public skyrell::DocumentViewFactory {
public:
    FakeDocumentView *last = nullptr;
    bool fail = false;
    skyrell::DocumentView *createView(QWidget *parent) override
    {
        if (fail)
            return nullptr;
        last = new FakeDocumentView(parent);
        return last;
    }
};

} // namespace testsupport
