#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QtPlugin>
#include <functional>
#include <optional>

class QAction;
class QWidget;

namespace skyrell {

// Where a document shown in the view comes from, as the window knows it.
struct DocumentOrigin {
    // The set's folder name ("AIP"); empty for a stand-alone document or one
    // the view reached by a link.
    QString set;
    // The catalogue's `ID`, -1 when not known.
    qint32 id = -1;
    QString pdfFileName;
    // Labels the document's tab.
    QString title;

    friend bool operator==(const DocumentOrigin &, const DocumentOrigin &) = default;
};

// The document view as the main window sees it. The view itself lives in a
// module loaded at run time, so the program does not link the PDF engine.
// It may hold several documents in tabs, each with its own place and history,
// one of them in view.
class DocumentView {
public:
    virtual ~DocumentView() = default;

    // The widget that fills the right pane; owned by its Qt parent.
    virtual QWidget *widget() = 0;

    // What became of a load, told to the window on the user-interface thread,
    // always after load() has returned. Either is called once for each load
    // the window asked for, unless a newer load took over first, which then
    // reports for itself. The view's own loads (a link to another document,
    // going back to one) report only when they show, through `followed`, so
    // the window knows which document is in view, with where the window said
    // it came from when it showed it in that tab before (nothing for one only
    // reached by a link); a failure of one the view
    // tells the reader itself. `inView` tells of another tab coming into view
    // (the user switched, closed or reopened one, a new tab opened, or the tabs
    // of an earlier run came back): its document, empty when no tab is left, and
    // where the window said it came from (nothing for one reached by a link).
    struct LoadReports {
        std::function<void(const QString &path)> loaded;
        std::function<void(const QString &path, const QString &errorMessage)> failed;
        std::function<void(const QString &path, const DocumentOrigin &origin)> followed;
        std::function<void(const QString &path, const DocumentOrigin &origin)> inView;
    };
    virtual void setLoadReports(LoadReports reports) = 0;

    // Starts showing the document at an absolute path, in the tab in view in
    // place of its document, or in a new tab that comes into view, and returns
    // at once: the file is read off the user-interface thread and the outcome
    // comes through the load reports. On failure the tab keeps showing what it
    // showed (a new tab closes again), and errorMessage is user-readable. A
    // newer load takes over from one in progress, which then reports nothing.
    enum class Placement { CurrentTab, NewTab };
    virtual void load(const QString &path, const DocumentOrigin &origin, Placement placement) = 0;
    // A document of no known origin, in the tab in view.
    void load(const QString &path) { load(path, DocumentOrigin{}, Placement::CurrentTab); }

    // The tabs' commands: the next or the previous tab comes into view, the
    // one in view closes, the last closed opens again (at its place).
    enum class TabCommand { Next, Previous, Close, ReopenClosed };
    virtual void tabCommand(TabCommand command) = 0;

    // Asked for the password of an encrypted document, from an event of its
    // own once the file has been found encrypted (never from inside load());
    // nullopt means the user gave up. `retry` is true after a wrong password.
    using PasswordProvider = std::function<std::optional<QString>(const QString &fileName, bool retry)>;
    virtual void setPasswordProvider(PasswordProvider provider) = 0;

    // The disc the documents come from: the places where the reader left
    // documents, and the open tabs, are kept across runs for this disc
    // (`release` tells one release of a disc from another; it may be empty).
    // The tabs the reader left open on it come back.
    virtual void setDisc(const QString &folder, const QString &release) = 0;

    // A link to another document names it as its author wrote it; this finds
    // the file it means (an absolute path), or returns an empty string when
    // there is none the view may open. Without a resolver no link leads to
    // another document.
    using LinkResolver = std::function<QString(const QString &fromDocument, const QString &target)>;
    virtual void setLinkResolver(LinkResolver resolver) = 0;

    // showPage and find act on the document of the tab in view; while a load is in
    // progress they wait for its document and are dropped if it fails or a
    // newer load takes over, so a caller may ask for a page and a text right
    // after load().
    // Shows a page of the loaded document, counted from 1; a page the
    // document does not have is ignored. Never throws.
    virtual void showPage(int page) noexcept = 0;
    // Marks every hit of a text as the documents' text index finds it (whole
    // words in order; letter case, accents, the spaces, punctuation and line
    // ends between the words and a hyphen that breaks a word over a line do
    // not count) and goes to the first on or after the page shown; an empty
    // text clears the marks. Never throws.
    virtual void find(const QString &text) noexcept = 0;

    // The page shown, counted from 1; 0 while no document shows.
    virtual int currentPage() const noexcept = 0;
    // A command of the window shown at the end of the view's toolbar; the
    // action stays the window's.
    virtual void addToolBarAction(QAction *action) = 0;

    // The pages of the document at `path` (counted from 1, in order) that
    // changed since an earlier release: marked beside the page number with
    // `note`, and a key goes to the next of them. No pages forget the
    // document's marks; an empty path forgets every document's.
    virtual void setChangedPages(const QString &path, const QList<int> &pages, const QString &note) = 0;

    // What setChangedPages told, by document path, kept as it says.
    struct ChangedPages {
        QList<int> pages;
        QString note;
    };
    using ChangedPagesByPath = QHash<QString, ChangedPages>;
    static void keepChangedPages(ChangedPagesByPath &kept, const QString &path, const QList<int> &pages,
                                 const QString &note)
    {
        if (path.isEmpty())
            kept.clear();
        else if (pages.isEmpty())
            kept.remove(path);
        else
            kept.insert(path, {pages, note});
    }
};

// What the module exports through QPluginLoader.
class DocumentViewFactory {
public:
    virtual ~DocumentViewFactory() = default;
    // Returns nullptr when the view cannot be created.
    virtual DocumentView *createView(QWidget *parent) = 0;
};

} // namespace skyrell

#define SkyrellDocumentViewFactory_iid "org.skyrell.DocumentViewFactory/7"
Q_DECLARE_INTERFACE(skyrell::DocumentViewFactory, SkyrellDocumentViewFactory_iid)
