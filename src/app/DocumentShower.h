#pragma once

#include "viewer/DocumentView.h"

#include <QObject>
#include <QString>
#include <optional>

class QWidget;

namespace skyrell {

class DialogService;
class OpenSet;

// The one way a document reaches the view, whoever chose it (the browse tree,
// a search result, a text hit, the menu): its name is resolved on the disc,
// a name of no file gets the "missing" box, and the view loads the file in
// place of the start picture, in the tab in view or a new one. A file the
// view cannot open goes to the error report.
class DocumentShower : public QObject {
    Q_OBJECT
public:
    DocumentShower(const OpenSet *set, DocumentView *view, QWidget *startPicture, DialogService &dialogs,
                   QObject *parent = nullptr);

    using Placement = DocumentView::Placement;
    // A document of the open set's catalogue, by its `PdfFileName`.
    void showCatalogueDocument(const QString &pdfFileName, Placement placement = Placement::CurrentTab);
    // The same, at a page with the first of `words` found on it.
    void showCatalogueDocumentAt(const QString &pdfFileName, int page, const QString &words,
                                 Placement placement = Placement::CurrentTab);
    // The same, at a page.
    void showCatalogueDocumentAt(const QString &pdfFileName, int page);
    // One of the disc's stand-alone documents, by its file name ("Help.pdf").
    void showStandaloneDocument(const QString &name);

    // The catalogue document the view shows, as the window asked for it: its
    // set and `PdfFileName`; nothing while a stand-alone document or none shows.
    struct CatalogueDocument {
        QString set;
        QString pdfFileName;
    };
    std::optional<CatalogueDocument> shownCatalogueDocument() const { return m_shownDocument; }

signals:
    // The view went to another document of its own accord (a link, Back).
    void followed(const QString &path);
    // Another of the view's tabs came into view (its file; empty when none is left).
    void tabShown(const QString &path);
    // The view shows the file (it loads after the call that asked for it returns).
    void shown(const QString &path);
    // The document is not shown: `document` is the file's path, or the name
    // asked for when no file has it; the user has been told `message`.
    void failed(const QString &document, const QString &message);

private:
    // Empty, after the "missing" box, when the name leads to no file.
    QString resolveCatalogueDocument(const QString &pdfFileName);
    // The open set's document as the view is told of it: with its row's `ID` and title when the set is read.
    DocumentOrigin catalogueOrigin(const QString &pdfFileName) const;
    // Starts the view loading the file, which reports how it went; false,
    // after the report, when the file cannot be read. The only call of the
    // view's load.
    bool load(const QString &path, const DocumentOrigin &origin, Placement placement);
    void reportFailure(const QString &path, const QString &error);

    const OpenSet *m_set;
    DocumentView *m_view;
    QWidget *m_startPicture;
    DialogService &m_dialogs;
    // The document of the latest load, and the one that shows.
    std::optional<CatalogueDocument> m_requestedDocument;
    DocumentOrigin m_requestedOrigin;
    std::optional<CatalogueDocument> m_shownDocument;
    // What the window last had shown, for a link that leads back to it.
    std::optional<CatalogueDocument> m_shownCatalogueDocument;
    QString m_shownPath;
};

} // namespace skyrell
