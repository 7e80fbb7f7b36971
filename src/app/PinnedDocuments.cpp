/*
 * Presents the pins as menu rows, one action for each pin, and carries every change through to the
 * file. Pinning and unpinning alter the list, then store rebuilds the actions, saves and signals
 * the change. Text, tips and icons are set only when the rows are asked for, because whether a pin
 * is withdrawn and which marks it has depend on the disc and the set open at that moment. The
 * actions and the pins are matched by index, so a change to the list must be followed by a
 * rebuild.
 */
#include "app/PinnedDocuments.h"

#include "app/DialogService.h"
#include "catalogue/DocumentSets.h"
#include "commands/Action.h"
#include "commands/ActionManager.h"
#include "resources/Colors.h"

#include <QAction>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace skyrell {

namespace {

const QString FullMessage = QStringLiteral("No more documents can be pinned: remove a pin first.");
const QString UnsavedMessage = QStringLiteral("Unable to save the pinned documents");

QString setCaption(const QString &folder)
{
    for (const DocumentSet &set : DocumentSets::all()) {
        if (folder == QLatin1String(set.folder))
            return QString::fromLatin1(set.caption);
    }
    // A pin of an unknown set is still listed, under its folder name.
    return folder;
}

// The browse tree's colours: new green, changed orange, moved or retitled violet.
QIcon changeIcon(int marks)
{
    // Marks are bit flags and can be combined, but the icon has one colour: with both Added and
    // Changed set, Added wins.
    const QColor color = (marks & ChangeMarks::Added)     ? Colors::AddedMarkColor
                         : (marks & ChangeMarks::Changed) ? Colors::ChangedMarkColor
                                                          : Colors::MovedMarkColor;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(QRectF(3, 3, 10, 10), 2, 2);
    return QIcon(pixmap);
}

} // namespace

const QString PinnedDocuments::WithdrawnMark = QStringLiteral(" (withdrawn)");

PinnedDocuments::PinnedDocuments(ActionManager *actions, const QString &dataFolder, DialogService &dialogs,
                                 Window window, QObject *parent)
    : QObject(parent), m_actions(actions), m_dialogs(dialogs), m_window(std::move(window)), m_list(dataFolder)
{
    setObjectName(QStringLiteral("PinnedDocuments"));
    // A damaged file is left alone: the list starts empty, and the file is
    // replaced only when the user pins or unpins.
    m_list.load();
    rebuildRows();
    static_cast<Action *>(m_actions->actPinnedDocuments)->setListedActions([this] { return rows(); });
    // Presented as a button (customised onto a bar), the list drops down under the pointer.
    connect(m_actions->actPinnedDocuments, &QAction::triggered, this, [this] {
        if (!m_popup) {
            m_popup = new QMenu;
            m_popup->setToolTipsVisible(true);
        }
        // Clearing deletes only actions the menu owns. The rows belong to this object and stay
        // usable.
        m_popup->clear();
        m_popup->addActions(rows());
        if (!m_popup->isEmpty())
            m_popup->popup(QCursor::pos());
    });
}

PinnedDocuments::~PinnedDocuments()
{
    // The menu was created without a parent, so nothing else deletes it; it is null if the list
    // never dropped down.
    delete m_popup;
}

// False only when the list is full. If the file cannot be written the result is still true: the
// pin holds in memory, and store has told the user.
bool PinnedDocuments::pin(const Pin &pin)
{
    if (!m_list.pin(pin)) {
        m_dialogs.error(FullMessage);
        return false;
    }
    store();
    return true;
}

void PinnedDocuments::unpin(const QString &set, qint32 id, const QString &pdfFileName)
{
    const int index = m_list.indexOf(set, id, pdfFileName);
    if (index < 0)
        return;
    m_list.remove(index);
    store();
}

void PinnedDocuments::store()
{
    // Rebuilt before the signal goes out, so a slot that asks for the rows gets ones that fit the
    // new list. An empty path means that pins are not kept on disk, and brings no message.
    rebuildRows();
    if (!m_list.path().isEmpty() && !m_list.save())
        m_dialogs.plain(UnsavedMessage);
    emit changed();
}

void PinnedDocuments::rebuildRows()
{
    // Deletion has to wait for the event loop: choosing a withdrawn pin can lead to its removal,
    // and so to this point, while that row's own triggered handler is still running.
    for (QAction *row : m_rows)
        row->deleteLater();
    m_rows.clear();
    for (const Pin &pin : m_list.pins()) {
        auto *row = new QAction(this);
        row->setObjectName(QStringLiteral("pin"));
        // A pin stands for the document, whatever its place in the list becomes.
        connect(row, &QAction::triggered, this, [this, pin] {
            if (m_window.open)
                m_window.open(pin);
        });
        m_rows.push_back(row);
    }
}

QList<QAction *> PinnedDocuments::rows()
{
    QList<QAction *> shown;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Pin &pin = m_list.pins()[i];
        QString title = pin.title.isEmpty() ? pin.pdfFileName : pin.title;
        // A title is text, not a mnemonic.
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        const bool withdrawn = m_window.withdrawn && m_window.withdrawn(pin);
        QAction *row = m_rows[i];
        row->setText(setCaption(pin.set) + QStringLiteral(": ") + title + (withdrawn ? WithdrawnMark : QString()));
        QString tip = pin.pdfFileName + QStringLiteral(", page ") + QString::number(pin.page);
        int marks = ChangeMarks::None;
        // Set names are compared in lower case, as setChanges stores them. A withdrawn pin shows
        // no change mark, only its withdrawn text.
        if (const auto changes = m_changes.constFind(pin.set.toLower()); changes != m_changes.cend() && !withdrawn) {
            const qint32 id = markedId(*changes, pin);
            marks = changes->marks.marks(id);
            if (marks != ChangeMarks::None)
                tip += u'\n' + changes->marks.note(id);
        }
        row->setIcon(marks == ChangeMarks::None ? QIcon() : changeIcon(marks));
        row->setToolTip(tip);
        row->setProperty("withdrawn", withdrawn);
        row->setProperty("changeMarks", marks);
        shown << row;
    }
    return shown;
}

// Replaces what was known about this set and leaves the other sets' marks alone. File names are
// stored in lower case to match the lookup in markedId.
void PinnedDocuments::setChanges(const release::ReleaseChanges &changes)
{
    SetChanges set{ChangeMarks(changes), {}};
    for (const release::DocumentChange &change : changes.changes) {
        // A withdrawn row's file may be another row's now.
        if (change.kind != release::ChangeKind::Removed && !change.pdfFileName.isEmpty())
            set.idsByFile.insert(change.pdfFileName.toLower(), change.id);
    }
    m_changes.insert(changes.set.toLower(), std::move(set));
}

void PinnedDocuments::clearChanges()
{
    m_changes.clear();
}

// A pin with ID 7 that has no mark, whose file is listed as changed under ID 9, gives 9. The
// result is 0 when the file is in no listed change either.
qint32 PinnedDocuments::markedId(const SetChanges &changes, const Pin &pin) const
{
    // As a pin finds its row: by ID, then by file name.
    if (pin.id != 0 && changes.marks.marks(pin.id) != ChangeMarks::None)
        return pin.id;
    return changes.idsByFile.value(pin.pdfFileName.toLower(), 0);
}

QIcon PinnedDocuments::pinIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // With the origin at the centre and the axes turned by 35 degrees, the pin can be drawn
    // upright around (0, 0) and comes out leaning.
    p.translate(16, 16);
    p.rotate(35);
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 2, Qt::SolidLine, Qt::RoundCap));
    // The needle is drawn first, so the base of the head, which reaches down to y = 4, covers its
    // rounded upper end.
    p.drawLine(QPointF(0, 4), QPointF(0, 15));
    p.setPen(QPen(QColor(0x8a, 0x10, 0x10), 1.2));
    p.setBrush(QColor(0xd0, 0x28, 0x28));
    QPainterPath head;
    head.addRoundedRect(QRectF(-5, -13, 10, 6), 2, 2);
    head.addRect(QRectF(-3, -8, 6, 8));
    head.addRoundedRect(QRectF(-8, 0, 16, 4), 2, 2);
    p.drawPath(head.simplified());
    return QIcon(pixmap);
}

} // namespace skyrell
