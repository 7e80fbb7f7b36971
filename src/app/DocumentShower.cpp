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
}

QString DocumentShower::resolveCatalogueDocument(const QString &pdfFileName)
{
    const QString path = m_set->documentPath(pdfFileName);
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

void DocumentShower::showStandaloneDocument(const QString &name)
{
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
    QString error = DocumentPaths::readFailureMessage(path);
    const bool loaded = error.isEmpty() && m_view->load(path, &error);
    if (!loaded) {
        if (error.isEmpty())
            error = QStringLiteral("The document could not be opened");
        ErrorReport::report(error);
        emit failed(path, error);
        return false;
    }
    m_startPicture->hide();
    emit shown(path);
    return true;
}

} // namespace skyrell
