#include "app/DocumentShower.h"

#include "app/DialogService.h"
#include "app/ErrorReport.h"
#include "catalogue/DocumentPaths.h"
#include "navigation/FullTextPane.h"
#include "navigation/OpenSet.h"
#include "viewer/DocumentView.h"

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
    m_view->setLoadReports({[this](const QString &path) {
                                m_startPicture->hide();
                                m_shownDocument = m_requestedDocument;
                                m_shownCatalogueDocument = m_requestedDocument;
                                m_shownPath = path;
                                emit shown(path);
                            },
                            [this](const QString &path, const QString &error) { reportFailure(path, error); },
                            [this](const QString &path) {
                                // A link or Back led elsewhere: no catalogue document the window
                                // chose is in view, unless it led back to the one shown.
                                m_shownDocument.reset();
                                if (path == m_shownPath)
                                    m_shownDocument = m_shownCatalogueDocument;
                                emit followed(path);
                            }});
}

QString DocumentShower::resolveCatalogueDocument(const QString &pdfFileName)
{
    const QString path = m_set->documentPath(pdfFileName);
    m_requestedDocument = CatalogueDocument{m_set->set(), pdfFileName};
    if (path.isEmpty()) {
        m_dialogs.error(MissingDocumentMessage);
        emit failed(pdfFileName, MissingDocumentMessage);
    }
    return path;
}

void DocumentShower::showCatalogueDocument(const QString &pdfFileName)
{
    if (const QString path = resolveCatalogueDocument(pdfFileName); !path.isEmpty())
        load(path);
}

void DocumentShower::showCatalogueDocumentAt(const QString &pdfFileName, int page, const QString &words)
{
    const QString path = resolveCatalogueDocument(pdfFileName);
    if (path.isEmpty() || !load(path))
        return;
    m_view->showPage(page);
    m_view->find(FullTextPane::firstTerm(words));
}

void DocumentShower::showCatalogueDocumentAt(const QString &pdfFileName, int page)
{
    const QString path = resolveCatalogueDocument(pdfFileName);
    if (!path.isEmpty() && load(path))
        m_view->showPage(page);
}

void DocumentShower::showStandaloneDocument(const QString &name)
{
    m_requestedDocument.reset();
    const QString path = DocumentPaths::resolveStandaloneDocument(m_set->discFolder(), name);
    if (path.isEmpty()) {
        const QString message = QStringLiteral("The ") + name + QStringLiteral(" file is not in this CD ROM.");
        m_dialogs.error(message);
        emit failed(name, message);
        return;
    }
    load(path);
}

bool DocumentShower::load(const QString &path)
{
    // The view's own message for a file it cannot open says it is not found.
    if (const QString unreadable = DocumentPaths::readFailureMessage(path); !unreadable.isEmpty()) {
        reportFailure(path, unreadable);
        return false;
    }
    // The view reports how it went (see the constructor).
    m_view->load(path);
    return true;
}

void DocumentShower::reportFailure(const QString &path, const QString &error)
{
    const QString message = error.isEmpty() ? QStringLiteral("The document could not be opened") : error;
    ErrorReport::report(message);
    emit failed(path, message);
}

} // namespace skyrell
