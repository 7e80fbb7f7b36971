#include "SelectorToolBar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QToolButton>

namespace skyrell {

SelectorToolBar::SelectorToolBar(QWidget *parent) : QFrame(parent), m_layout(new QHBoxLayout(this))
{
    setFrameShape(QFrame::NoFrame);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
}

void SelectorToolBar::addEntry(QAction *action, const QString &caption)
{
    auto *button = new QToolButton(this);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoFillBackground(true);
    connect(button, &QToolButton::clicked, action, [action, button] {
        // The button shows the action's checked state; only the action's handler changes it.
        button->setChecked(action->isChecked());
        action->trigger();
    });
    m_layout->insertWidget(m_layout->count() - 1, button);
    m_entries.push_back(Entry{action, button, QColor()});
    const Entry entry = m_entries.back();
    connect(action, &QAction::changed, button, [this, entry] { sync(entry); });
    sync(entry);
}

void SelectorToolBar::sync(const Entry &entry)
{
    entry.button->setVisible(entry.action->isVisible());
    entry.button->setEnabled(entry.action->isEnabled());
    entry.button->setChecked(entry.action->isChecked());
}

void SelectorToolBar::setEntryColor(int index, const QColor &color)
{
    Entry &entry = m_entries[size_t(index)];
    if (entry.color == color)
        return;
    entry.color = color;
    QPalette palette = this->palette();
    if (color.isValid())
        palette.setColor(QPalette::Button, color);
    entry.button->setPalette(palette);
    entry.button->setAutoRaise(!color.isValid());
}

void SelectorToolBar::highlight(const QAction *chosen, const QColor &highlight)
{
    for (int i = 0; i < entryCount(); ++i)
        setEntryColor(i, m_entries[size_t(i)].action == chosen ? highlight : QColor());
}

void SelectorToolBar::resetColors()
{
    for (int i = 0; i < entryCount(); ++i)
        setEntryColor(i, QColor());
}

} // namespace skyrell
