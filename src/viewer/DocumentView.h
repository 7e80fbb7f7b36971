#pragma once

#include <QString>
#include <QtPlugin>
#include <functional>
#include <optional>

class QWidget;

namespace skyrell {

// The document view as the main window sees it. The view itself lives in a
// module loaded at run time, so the program does not link the PDF engine.
class DocumentView {
public:
    virtual ~DocumentView() = default;

    // The widget that fills the right pane; owned by its Qt parent.
    virtual QWidget *widget() = 0;

    // Shows the document at an absolute path, replacing the one shown. On
    // failure returns false with a user-readable reason in errorMessage and
    // keeps showing what was shown before.
    // The file is read off the user-interface thread while this call runs the
    // event loop, so the window stays usable and may call load again meanwhile:
    // the newer call takes over and reports for itself, and the older one
    // returns true without changing anything.
    virtual bool load(const QString &path, QString *errorMessage) = 0;

    // Asked for the password of an encrypted document; nullopt means the user
    // gave up. `retry` is true after a wrong password.
    using PasswordProvider = std::function<std::optional<QString>(const QString &fileName, bool retry)>;
    virtual void setPasswordProvider(PasswordProvider provider) = 0;

    // The disc the documents come from: links to other documents are followed
    // only to files inside `folder`, and the places where the reader left
    // documents are kept across runs for this disc (`release` tells one
    // release of a disc from another; it may be empty).
    virtual void setDisc(const QString &folder, const QString &release) = 0;

    // Shows a page of the loaded document, counted from 1; a page the
    // document does not have is ignored. Never throws.
    virtual void showPage(int page) noexcept = 0;
    // Marks every hit of a text as the documents' text index finds it (whole
    // words in order; letter case, accents, the spaces, punctuation and line
    // ends between the words and a hyphen that breaks a word over a line do
    // not count) and goes to the first on or after the page shown; an empty
    // text clears the marks. Never throws.
    virtual void find(const QString &text) noexcept = 0;
};

// What the module exports through QPluginLoader.
class DocumentViewFactory {
public:
    virtual ~DocumentViewFactory() = default;
    // Returns nullptr when the view cannot be created.
    virtual DocumentView *createView(QWidget *parent) = 0;
};

} // namespace skyrell

#define SkyrellDocumentViewFactory_iid "org.skyrell.DocumentViewFactory/3"
Q_DECLARE_INTERFACE(skyrell::DocumentViewFactory, SkyrellDocumentViewFactory_iid)
