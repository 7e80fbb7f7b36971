#pragma once

#include "app/PinList.h"
#include "viewer/DocumentView.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QAction;

namespace skyrell {

class ActionManager;
class BrowsePane;
class DialogService;
class DocumentShower;
class DocumentView;
class OpenSet;
class PinnedDocuments;

// What the pin commands do in the window: "Pin Document" pins the document
// shown at its page, "Remove Pin" unpins it, and a pin chosen opens its set
// as the user would choose it and shows the document at its page; a pin the
// disc no longer holds is offered for removal. The commands are enabled as the
// document shown and the pins allow. A row found in another set is shown
// the same way.
class PinNavigator : public QObject {
    Q_OBJECT
public:
    struct Window {
        // Chooses a set as its selector does.
        std::function<void(QAction *selector)> chooseSet;
        // Brings the Browse tab to the front.
        std::function<void()> showBrowsePane;
    };

    // `dataFolder` empty: pins last for the run only.
    PinNavigator(ActionManager *actions, OpenSet *set, DocumentShower *shower, DocumentView *view, BrowsePane *browse,
                 DialogService &dialogs, const QString &dataFolder, Window window, QObject *parent = nullptr);
    ~PinNavigator() override;

    void pinShown();
    void unpinShown();
    void choose(const Pin &pin);
    // A row of any set, as a search over all sets found it: its set opens as
    // for a pin, the browse tree takes the row over, and its document shows
    // unless the row has children. A row the set no longer holds is left.
    void showRow(const QString &set, qint32 id, bool document,
                 DocumentView::Placement placement = DocumentView::Placement::CurrentTab);
    // The same for a page found in a set's text: the document shows at the
    // page with the first of `words` found on it.
    void showPage(const QString &set, qint32 id, const QString &pdfFileName, int page, const QString &words,
                  DocumentView::Placement placement = DocumentView::Placement::CurrentTab);

private:
    // Where a set being opened is to go once it has.
    struct Target {
        Pin pin;
        // A row found by a search rather than a pin: taken over by its ID.
        bool foundRow = false;
        bool document = true;
        // A page found in the text, at pin.page, and the words to find there.
        bool foundPage = false;
        QString words = {};
        DocumentView::Placement placement = DocumentView::Placement::CurrentTab;
    };

    // Whether the disc lacks the pinned document, as far as is known: its set
    // is gone, or the open set's catalogue has neither its ID nor its file.
    bool withdrawn(const Pin &pin) const;
    void setOpened();
    void goTo(const Target &target);
    void show(const Target &target);
    void showPinned(const Pin &pin);
    void showFoundRow(const Target &target);
    void offerRemoval(const Pin &pin);
    void updateAvailability();

    ActionManager *m_actions;
    OpenSet *m_set;
    DocumentShower *m_shower;
    DocumentView *m_view;
    BrowsePane *m_browse;
    DialogService &m_dialogs;
    Window m_window;
    PinnedDocuments *m_pins;
    // A pin or row chosen whose set is being opened.
    std::unique_ptr<Target> m_pending;
};

} // namespace skyrell
