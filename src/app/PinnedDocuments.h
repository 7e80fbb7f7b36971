#pragma once

#include "app/PinList.h"
#include "catalogue/release/ReleaseChanges.h"
#include "navigation/core/ChangeMarks.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <functional>
#include <vector>

class QAction;
class QIcon;
class QMenu;

namespace skyrell {

class ActionManager;
class DialogService;

// The pins as the window offers them: the list behind "Pinned Documents"
// (one row a pin, in the order made, a withdrawn one marked, a changed one
// with the browse tree's mark and note), pinning and unpinning with the file
// kept in step. What a pin leads to is the window's.
class PinnedDocuments : public QObject {
    Q_OBJECT
public:
    static const QString WithdrawnMark;

    struct Window {
        // Opens a pinned document.
        std::function<void(const Pin &)> open;
        // Whether the disc no longer has the document, as far as is known without reading a catalogue.
        std::function<bool(const Pin &)> withdrawn;
    };

    // `dataFolder` empty: pins last for the run only.
    PinnedDocuments(ActionManager *actions, const QString &dataFolder, DialogService &dialogs, Window window,
                    QObject *parent = nullptr);
    ~PinnedDocuments() override;

    const PinList &list() const { return m_list; }
    // Pins a document, or takes the new page of one pinned before; the file is
    // replaced (a damaged one too). False, after a message, when the list is full.
    bool pin(const Pin &pin);
    // Removes the pin of a document, if there is one.
    void unpin(const QString &set, qint32 id, const QString &pdfFileName);

    // The rows of the list, brought up to date.
    QList<QAction *> rows();

    // What changed in a set since an earlier release: its pinned documents
    // carry their marks, kept until clearChanges() (another disc).
    void setChanges(const release::ReleaseChanges &changes);
    void clearChanges();

    // A pushpin, for the view's toolbar.
    static QIcon pinIcon();

signals:
    void changed();

private:
    // A set's changes, by the rows' IDs and their files' names.
    struct SetChanges {
        ChangeMarks marks;
        QHash<QString, qint32> idsByFile; // lower case
    };
    // The ID a pin's marks are told by: its own when marked, else its file's.
    qint32 markedId(const SetChanges &changes, const Pin &pin) const;

    void store();
    void rebuildRows();

    ActionManager *m_actions;
    DialogService &m_dialogs;
    Window m_window;
    PinList m_list;
    QHash<QString, SetChanges> m_changes; // by the set's folder, lower case
    std::vector<QAction *> m_rows;
    // The list's own drop-down, for its action presented as a button; a window of its own.
    QMenu *m_popup = nullptr;
};

} // namespace skyrell
