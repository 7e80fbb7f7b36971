#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace skyrell {

class DialogService;
class DocumentView;
class OpenSet;

// The one way a document reaches the view, whoever chose it (the browse tree,
// a search result, a text hit, the menu): its name is resolved on the disc,
// a name of no file gets the "missing" box, and the view loads the file in
// place of the start picture. A file the view cannot open goes to the error
// report.
class DocumentShower : public QObject {
    Q_OBJECT
public:
    DocumentShower(const OpenSet *set, DocumentView *view, QWidget *startPicture, DialogService &dialogs,
                   QObject *parent = nullptr);

    // A document of the open set's catalogue, by its `PdfFileName`.
    void showCatalogueDocument(const QString &pdfFileName);
    // The same, at a page with the first of `words` found on it.
    void showCatalogueDocumentAt(const QString &pdfFileName, int page, const QString &words);
    // One of the disc's stand-alone documents, by its file name ("Help.pdf").
    void showStandaloneDocument(const QString &name);

signals:
    // The view shows the file.
    void shown(const QString &path);
    // The document is not shown: `document` is the file's path, or the name
    // asked for when no file has it; the user has been told `message`.
    void failed(const QString &document, const QString &message);

private:
    // Empty, after the "missing" box, when the name leads to no file.
    QString resolveCatalogueDocument(const QString &pdfFileName);
    // Loads the file and reports how it went; the only call of the view's load.
    bool load(const QString &path);

    const OpenSet *m_set;
    DocumentView *m_view;
    QWidget *m_startPicture;
    DialogService &m_dialogs;
};

} // namespace skyrell
