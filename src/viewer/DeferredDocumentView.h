#pragma once

#include "viewer/DocumentView.h"

#include <QAction>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace skyrell {

// Holds the document view's place in the window until the view itself is
// there, so the window can be built and painted before the view's module,
// which brings the PDF engine and many libraries, is loaded. What the window
// asks for meanwhile is kept, the newest load (with its origin and tab) with
// the pages and texts asked for after it, and handed to the view when it
// arrives; a tab command finds no tab yet and is dropped.
class DeferredDocumentView : public QWidget, public DocumentView {
public:
    explicit DeferredDocumentView(QWidget *parent = nullptr);

    // Puts the view in this widget's place and hands it what was asked for.
    void attach(DocumentView *view);
    DocumentView *view() const { return m_view; }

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

private:
    DocumentView *m_view = nullptr;
    std::optional<LoadReports> m_reports;
    std::optional<PasswordProvider> m_passwordProvider;
    std::optional<LinkResolver> m_linkResolver;
    std::optional<std::pair<QString, QString>> m_disc;
    QList<QPointer<QAction>> m_toolBarActions;
    // The changed pages told before the view came, in order.
    QList<std::function<void(DocumentView &)>> m_changedPages;
    // The newest load and what was asked of its document, in order.
    QList<std::function<void(DocumentView &)>> m_waiting;
};

// Makes the window's one view a DeferredDocumentView.
class DeferredViewFactory : public DocumentViewFactory {
public:
    DocumentView *createView(QWidget *parent) override;
    // The view made, until its widget goes.
    DeferredDocumentView *view() const { return m_view; }

private:
    QPointer<DeferredDocumentView> m_view;
};

} // namespace skyrell
