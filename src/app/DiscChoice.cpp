/*
 * Decides which disc folder to open, asking the user when there is a real choice. atStart()
 * answers by itself for no disc or one, and otherwise goes through DialogService, whose real
 * implementation opens this dialog and hands back a row number. That number is an index into the
 * same vector of discs, so the rows must keep its order. askForFolder() covers a folder picked by
 * hand and checks it before accepting it.
 */
#include "app/DiscChoice.h"

#include "app/DialogService.h"
#include "catalogue/DiscPaths.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace skyrell {

const QString DiscChoice::NotADiscMessage =
    QStringLiteral("%1 is not a disc: it holds neither autorun.inf nor the catalogue of a document set.");

DiscChoice::DiscChoice(const std::vector<FoundDisc> &discs, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DiscChoice"));
    setWindowTitle(QString::fromLatin1(DialogService::ApplicationTitle));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Several discs were found. Choose the one to open:"), this));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("discList"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Label"), QStringLiteral("Folder"), QStringLiteral("Release date")});
    // Rows are added in the vector's order and the list is not sorted, which lets chosen() return
    // a row number that callers use as an index. Sorting the view would open the wrong disc.
    for (const FoundDisc &disc : discs)
        m_list->addTopLevelItem(new QTreeWidgetItem(QStringList{disc.label, disc.folder, disc.releaseDate}));
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // With no discs topLevelItem(0) is null, no row is current, and chosen() gives -1.
    m_list->setCurrentItem(m_list->topLevelItem(0));
    layout->addWidget(m_list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QTreeWidget::itemActivated, this, &QDialog::accept);
    resize(640, 280);
}

int DiscChoice::chosen() const
{
    return m_list->indexOfTopLevelItem(m_list->currentItem());
}

std::optional<QString> DiscChoice::atStart(DialogService &dialogs, const std::vector<FoundDisc> &discs)
{
    if (discs.empty())
        return std::nullopt;
    if (discs.size() == 1)
        return discs.front().folder;
    const std::optional<int> index = dialogs.chooseDisc(discs);
    // The index comes from whichever service is in use, so a negative or too large one counts as
    // no choice. With three discs, 0 to 2 are accepted.
    if (!index || *index < 0 || size_t(*index) >= discs.size())
        return std::nullopt;
    return discs[size_t(*index)].folder;
}

std::optional<QString> DiscChoice::askForFolder(DialogService &dialogs, const QString &start)
{
    const QString folder = dialogs.discFolder(start);
    // A cancelled request ends quietly, whereas a folder that is no disc gets a message.
    if (folder.isEmpty())
        return std::nullopt;
    if (!DiscFinder::isDisc(folder)) {
        dialogs.error(NotADiscMessage.arg(folder));
        return std::nullopt;
    }
    return DiscPaths::asFolder(folder);
}

} // namespace skyrell
