#pragma once

#include "app/DiscFinder.h"

#include <QDialog>
#include <optional>
#include <vector>

class QTreeWidget;

namespace skyrell {

class DialogService;

// The choice among several discs found at start: one row a disc (label,
// folder, release date), the first chosen; OK or a double-click opens it.
class DiscChoice : public QDialog {
    Q_OBJECT
public:
    static const QString NotADiscMessage;

    explicit DiscChoice(const std::vector<FoundDisc> &discs, QWidget *parent = nullptr);
    // The row chosen.
    int chosen() const;

    // The disc to open at start among those found: the one found, the one
    // the user chooses of several, or none.
    static std::optional<QString> atStart(DialogService &dialogs, const std::vector<FoundDisc> &discs);
    // Asks for a folder to open as a disc; a folder that is no disc is
    // reported and gives none.
    static std::optional<QString> askForFolder(DialogService &dialogs, const QString &start);

private:
    QTreeWidget *m_list;
};

} // namespace skyrell
