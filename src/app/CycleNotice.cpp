#include "app/CycleNotice.h"

#include "catalogue/release/AiracCycle.h"
#include "controls/DockLayout.h"
#include "controls/NoteBar.h"
#include "controls/Panel.h"

#include <QDateTime>
#include <QEvent>
#include <QLabel>

namespace skyrell {

using release::AiracCycle;

namespace {

// "AIRAC 2405: effective 16 MAY 2024, superseded by 2406 on 13 JUN 2024";
// empty when the Date names no cycle.
QString lineOf(const std::optional<AiracCycle> &cycle)
{
    return cycle ? cycle->summary() : QString();
}

// The note for a release superseded by `today`; empty when it is current or
// names no cycle.
QString noteOf(const std::optional<AiracCycle> &cycle, QDate today)
{
    if (!cycle || !cycle->isSupersededOn(today))
        return {};
    return QStringLiteral("This disc may be out of date: AIRAC %1 was superseded on %2.")
        .arg(cycle->name(), AiracCycle::formatDate(cycle->superseded()));
}

} // namespace

CycleNotice::CycleNotice(Panel *viewPane, Panel *startPage, std::function<QDate()> today, QObject *parent)
    : QObject(parent),
      m_startPage(startPage),
      m_today(today ? std::move(today) : [] { return QDateTime::currentDateTimeUtc().date(); }),
      m_line(new QLabel(startPage)),
      m_note(new NoteBar(viewPane, QStringLiteral("CycleNote")))
{
    setObjectName(QStringLiteral("CycleNotice"));
    m_line->setObjectName(QStringLiteral("lblAiracCycle"));
    m_line->setAlignment(Qt::AlignCenter);
    m_line->setTextFormat(Qt::PlainText);
    // Readable where an enlarged start picture reaches under it.
    m_line->setAutoFillBackground(true);
    m_line->hide();
    m_startPage->installEventFilter(this);

    m_note->hide();
    // Above the view and its start page, which take what the strip leaves.
    if (auto *layout = qobject_cast<DockLayout *>(viewPane->layout()))
        layout->addDocked(m_note, DockLayout::Dock::Top, NoteBar::Height, 0);
}

void CycleNotice::setReleaseDate(const QString &releaseDate)
{
    // The date is read once, for the line and the note both.
    const std::optional<AiracCycle> cycle = AiracCycle::fromReleaseDate(releaseDate);
    const QString line = lineOf(cycle);
    m_line->setText(line);
    m_line->setVisible(!line.isEmpty());
    placeLine();

    const QString note = noteOf(cycle, m_today());
    if (note.isEmpty() || m_noted.contains(releaseDate)) {
        m_note->hide();
        return;
    }
    m_noted.insert(releaseDate);
    m_note->setText(note);
    m_note->show();
}

bool CycleNotice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_startPage && event->type() == QEvent::Resize)
        placeLine();
    return QObject::eventFilter(watched, event);
}

void CycleNotice::placeLine()
{
    // At the foot of the start page, below the picture it centres.
    const int height = m_line->sizeHint().height() + 4;
    m_line->setGeometry(0, m_startPage->height() - height - 4, m_startPage->width(), height);
    m_line->raise();
}

} // namespace skyrell
