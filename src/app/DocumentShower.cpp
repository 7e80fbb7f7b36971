/*
 * Opens documents in the view and keeps track of which catalogue document, if any, is in view. A
 * request first records what was asked for, then resolves a path and goes through load(); the
 * view's callbacks, set in the constructor, later turn the request into the shown state and emit
 * the signals. The origin handed to the view with a load comes back with its callbacks, and an
 * empty set in it means the document is not from the catalogue. Failures end in a message and the
 * failed signal, from whichever step they arise.
 */
#include "app/DocumentShower.h"

#include "app/DialogService.h"
#include "app/ErrorReport.h"
#include "app/PinList.h"
#include "catalogue/CatalogueTable.h"
#include "catalogue/DocumentPaths.h"
#include "navigation/FullTextPane.h"
#include "navigation/OpenSet.h"
#include "viewer/DocumentView.h"

#include <QFileInfo>
#include <QWidget>

namespace skyrell {

namespace {

const QString MissingDocumentMessage = QStringLiteral("The file is not in this CD ROM. Please contact nerith website.");

} // namespace

DocumentShower::DocumentShower(const OpenSet *set, DocumentView *view, QWidget *startPicture, DialogService &dialogs,
                               QObject *parent)
    : QObject(parent), m_set(set), m_view(view), m_startPicture(startPicture), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("DocumentShower"));
    // The callbacks are, in order, for a load that succeeded, one that failed, a document reached
    // by a link or Back, and a change of tab. They capture `this` and use its state, so the view
    // must not call them after this object is gone.
    m_view->setLoadReports({[this](const QString &path) {
                                m_startPicture->hide();
                                // The request becomes the shown document here and not when it is
                                // made, so a failed load leaves the earlier one recorded.
                                m_shownDocument = m_requestedDocument;
                                m_shownCatalogueDocument = m_requestedDocument;
                                m_shownPath = path;
                                emit shown(path);
                            },
                            [this](const QString &path, const QString &error) { reportFailure(path, error); },
                            [this](const QString &path, const DocumentOrigin &origin) {
                                // A link or Back led elsewhere: a catalogue document only when the
                                // window showed it in that tab before, or it is the one shown.
                                m_shownDocument.reset();
                                if (!origin.set.isEmpty())
                                    m_shownDocument = CatalogueDocument{origin.set, origin.pdfFileName};
                                else if (path == m_shownPath)
                                    m_shownDocument = m_shownCatalogueDocument;
                                // m_shownPath and m_shownCatalogueDocument are left alone on this
                                // path, so coming Back to the loaded file can find its catalogue
                                // document again.
                                emit followed(path);
                            },
                            [this](const QString &path, const DocumentOrigin &origin) {
                                // Another tab: its document is the one in view, or none.
                                m_startPicture->setVisible(path.isEmpty());
                                m_shownDocument.reset();
                                if (!origin.set.isEmpty())
                                    m_shownDocument = CatalogueDocument{origin.set, origin.pdfFileName};
                                // Unlike a followed link, a change of tab also moves the point
                                // that later links are compared with.
                                m_shownCatalogueDocument = m_shownDocument;
                                m_shownPath = path;
                                emit tabShown(path);
                            }});
}

// Describes a catalogue file for the view. The title starts as the file name and the id keeps its
// default, so the result is usable even when the table is closed or holds no row for the file.
DocumentOrigin DocumentShower::catalogueOrigin(const QString &pdfFileName) const
{
    DocumentOrigin origin;
    origin.set = m_set->set();
    origin.pdfFileName = pdfFileName;
    origin.title = pdfFileName;
    const CatalogueTable *table = m_set->table();
    if (!table || !table->active() || !table->rowView())
        return origin;
    // The table's current row when the tree chose it, else the first with the file.
    const DocumentRowSource &rows = *table->rowView();
    // The same file can stand in several rows with different titles, so the current row is
    // preferred. It counts only if it lies within the rows and names this file, ignoring case;
    // otherwise the match by file name decides.
    int row = table->currentIndex();
    if (row < 0 || row >= rows.rowCount()
        || rows.pdfFileName(row).value_or(QString()).compare(pdfFileName, Qt::CaseInsensitive) != 0)
        row = PinList::match(Pin{origin.set, -1, pdfFileName, QString(), 1}, rows);
    if (row >= 0) {
        origin.id = rows.id(row);
        // A title that is blank after trimming leaves the file name in place.
        if (const QString title = rows.title(row).toString().trimmed(); !title.isEmpty())
            origin.title = title;
    }
    return origin;
}

// Common first step of the catalogue requests: it records the document and its origin for load()
// and the callbacks, and returns the path. An empty result has already been reported to the user,
// so callers just stop.
QString DocumentShower::resolveCatalogueDocument(const QString &pdfFileName)
{
    const QString path = m_set->documentPath(pdfFileName);
    m_requestedDocument = CatalogueDocument{m_set->set(), pdfFileName};
    m_requestedOrigin = catalogueOrigin(pdfFileName);
    if (path.isEmpty()) {
        m_dialogs.error(MissingDocumentMessage);
        emit failed(pdfFileName, MissingDocumentMessage);
    }
    return path;
}

void DocumentShower::showCatalogueDocument(const QString &pdfFileName, Placement placement)
{
    if (const QString path = resolveCatalogueDocument(pdfFileName); !path.isEmpty())
        load(path, m_requestedOrigin, placement);
}

void DocumentShower::showCatalogueDocumentAt(const QString &pdfFileName, int page, const QString &words,
                                             Placement placement)
{
    const QString path = resolveCatalogueDocument(pdfFileName);
    // A path that is missing or unreadable ends here, before the page and search calls could act
    // on the document still in view.
    if (path.isEmpty() || !load(path, m_requestedOrigin, placement))
        return;
    // The page is set before the search starts, and the search gets just the first term of the
    // words.
    m_view->showPage(page);
    m_view->find(FullTextPane::firstTerm(words));
}

void DocumentShower::showCatalogueDocumentAt(const QString &pdfFileName, int page)
{
    const QString path = resolveCatalogueDocument(pdfFileName);
    if (!path.isEmpty() && load(path, m_requestedOrigin, Placement::CurrentTab))
        m_view->showPage(page);
}

void DocumentShower::showStandaloneDocument(const QString &name)
{
    // Cleared before loading, because the success callback copies it: the file then counts as no
    // catalogue document.
    m_requestedDocument.reset();
    const QString path = DocumentPaths::resolveStandaloneDocument(m_set->discFolder(), name);
    if (path.isEmpty()) {
        const QString message = QStringLiteral("The ") + name + QStringLiteral(" file is not in this CD ROM.");
        m_dialogs.error(message);
        emit failed(name, message);
        return;
    }
    // The set is left empty, which marks the document as standalone when the view hands the origin
    // back. A name such as "intro.en.pdf" gives the title "intro.en".
    DocumentOrigin origin;
    origin.pdfFileName = name;
    origin.title = QFileInfo(name).completeBaseName();
    load(path, origin, Placement::CurrentTab);
}

// False means the file could not be read and the failure has been reported. True means the view
// was given the file, not that it opened; that is told through the callbacks.
bool DocumentShower::load(const QString &path, const DocumentOrigin &origin, Placement placement)
{
    // The view's own message for a file it cannot open says it is not found.
    if (const QString unreadable = DocumentPaths::readFailureMessage(path); !unreadable.isEmpty()) {
        reportFailure(path, unreadable);
        return false;
    }
    // The view reports how it went (see the constructor).
    m_view->load(path, origin, placement);
    return true;
}

// Serves both load()'s own check and the view's failure callback. An empty error gets a general
// text, so the report and the signal carry the same message.
void DocumentShower::reportFailure(const QString &path, const QString &error)
{
    const QString message = error.isEmpty() ? QStringLiteral("The document could not be opened") : error;
    ErrorReport::report(message);
    emit failed(path, message);
}

} // namespace skyrell
