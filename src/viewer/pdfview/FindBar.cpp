/*
 * Turns typing, Enter and the arrow buttons into search signals and shows the hit count that comes
 * back through setStatus; the searching itself is left to whoever receives the signals. An edit
 * starts m_typingPause, and its timeout, or an earlier Enter, emits searchRequested. m_searched
 * holds the text last searched or presented, which lets submit tell a new search from a step to
 * the next hit.
 */
#include "viewer/pdfview/FindBar.h"

#include "viewer/pdfview/ToolIcons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace skyrell {

FindBar::FindBar(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    m_edit = new QLineEdit(this);
    m_edit->setPlaceholderText(tr("Find in document"));
    m_edit->setClearButtonEnabled(true);
    m_edit->setMinimumWidth(120);
    m_status = new QLabel(this);
    // Room for three-digit counts is held from the start, so the row doesn't shift as the numbers
    // grow.
    m_status->setMinimumWidth(m_status->fontMetrics().horizontalAdvance(QStringLiteral("888 of 888…")));
    m_previous = new QToolButton(this);
    m_previous->setIcon(ToolIcons::icon(ToolIcons::FindPrevious));
    m_previous->setToolTip(tr("Previous match (Shift+Enter)"));
    m_previous->setAutoRaise(true);
    m_next = new QToolButton(this);
    m_next->setIcon(ToolIcons::icon(ToolIcons::FindNext));
    m_next->setToolTip(tr("Next match (Enter)"));
    m_next->setAutoRaise(true);
    auto *close = new QToolButton(this);
    close->setIcon(ToolIcons::icon(ToolIcons::Close));
    close->setToolTip(tr("Close (Esc)"));
    close->setAutoRaise(true);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 3, 6, 3);
    row->setSpacing(4);
    row->addWidget(m_edit, 1);
    row->addWidget(m_previous);
    row->addWidget(m_next);
    row->addWidget(m_status);
    row->addWidget(close);

    // Searching on every keystroke restarts the scan too often in long documents.
    m_typingPause.setSingleShot(true);
    // Each edit restarts the 300 ms, so keys struck 100 ms apart give one search, 300 ms after the
    // last.
    m_typingPause.setInterval(300);
    connect(&m_typingPause, &QTimer::timeout, this, [this] {
        m_searched = m_edit->text();
        emit searchRequested(m_searched);
    });
    // textEdited fires for the user's edits but not for setText, so present() doesn't set off a
    // search here.
    connect(m_edit, &QLineEdit::textEdited, this, [this] { m_typingPause.start(); });
    // Enter reaches keyPressEvent: the line edit passes it on to its parent.
    connect(m_previous, &QToolButton::clicked, this, [this] { submit(true); });
    connect(m_next, &QToolButton::clicked, this, [this] { submit(false); });
    connect(close, &QToolButton::clicked, this, &FindBar::dismiss);
    setStatus(-1, 0, false);
}

QString FindBar::text() const
{
    return m_edit->text();
}

void FindBar::activate()
{
    // Closing cleared the view's search; coming back searches the text shown again.
    if (isHidden() && !m_edit->text().trimmed().isEmpty()) {
        // A pending timeout would announce the same text a second time.
        m_typingPause.stop();
        m_searched = m_edit->text();
        emit searchRequested(m_searched);
    }
    show();
    m_edit->setFocus(Qt::ShortcutFocusReason);
    m_edit->selectAll();
}

// `current` counts from 0: 2 with a total of 12 reads "3 of 12". With no hits yet and the scan
// running, the ellipsis stands alone.
void FindBar::setStatus(int current, int total, bool running)
{
    const bool any = total > 0;
    m_previous->setEnabled(any);
    m_next->setEnabled(any);
    QString status;
    if (any)
        status = tr("%1 of %2").arg(current + 1).arg(total);
    else if (!running && !m_searched.trimmed().isEmpty())
        status = tr("No results");
    if (running)
        status += QChar(0x2026);
    m_status->setText(status);
}

void FindBar::present(const QString &text)
{
    m_typingPause.stop();
    m_edit->setText(text);
    // Enter now steps through the hits instead of requesting this text again.
    m_searched = text;
    show();
}

void FindBar::dismiss()
{
    m_typingPause.stop();
    hide();
    // The view drops its search on close; nothing is searched until the bar comes back.
    m_searched.clear();
    // This must follow the clearing of m_searched, or the label would say "No results".
    setStatus(-1, 0, false);
    emit closed();
}

void FindBar::submit(bool backwards)
{
    // An active timer counts as new text even if the edits ended where they began. The direction
    // is ignored on this path.
    if (m_typingPause.isActive() || m_edit->text() != m_searched) {
        // A new text: search it first; the first hit becomes current on its own.
        m_typingPause.stop();
        m_searched = m_edit->text();
        emit searchRequested(m_searched);
        return;
    }
    if (backwards)
        emit previousRequested();
    else
        emit nextRequested();
}

void FindBar::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        dismiss();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        submit(event->modifiers() & Qt::ShiftModifier);
        break;
    // Returning here skips accept() below, so keys the bar doesn't use can go on to its parent.
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

} // namespace skyrell
