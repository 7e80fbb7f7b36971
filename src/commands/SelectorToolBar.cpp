#include "SelectorToolBar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <qdrawutil.h>

namespace skyrell {

namespace {

// A selector button drawn as the bar's own: its entry's colour (or the
// bar's), a pressed-in frame and a fine two-tone pattern while checked, and
// the caption shifted by a pixel.
class SelectorButton : public QToolButton {
public:
    explicit SelectorButton(QWidget *parent) : QToolButton(parent) { setAttribute(Qt::WA_Hover); }

    void setColor(const QColor &color)
    {
        m_color = color;
        update();
    }

    QSize sizeHint() const override
    {
        const QSize text = fontMetrics().size(Qt::TextShowMnemonic, this->text());
        return QSize(text.width() + 14, std::max(text.height() + 8, 23));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QColor base = m_color.isValid() ? m_color : parentWidget()->palette().color(QPalette::Window);
        const QRect r = rect();
        const bool hovered = underMouse() && isEnabled();
        p.fillRect(r, base);
        if (isChecked()) {
            if (!hovered) {
                p.fillRect(r, base.lighter(125));
                p.fillRect(r, QBrush(base, Qt::Dense4Pattern));
            }
            qDrawShadePanel(&p, r, palette(), true, 1);
        } else if (hovered || isDown()) {
            qDrawShadePanel(&p, r, palette(), isDown(), 1);
        }
        const QRect textRect = isChecked() || isDown() ? r.translated(1, 1) : r;
        style()->drawItemText(&p, textRect, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), text(),
                              QPalette::ButtonText);
    }

private:
    QColor m_color;
};

} // namespace

SelectorToolBar::SelectorToolBar(QWidget *parent) : QFrame(parent), m_layout(new QHBoxLayout(this))
{
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
}

void SelectorToolBar::addEntry(QAction *action, const QString &caption)
{
    auto *button = new SelectorButton(this);
    button->setText(caption);
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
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

void SelectorToolBar::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    // Etched lines along the top and the bottom.
    QPainter p(this);
    const QColor dark = palette().color(QPalette::Window).darker(140);
    const QColor light = palette().color(QPalette::Window).lighter(115);
    p.setPen(dark);
    p.drawLine(0, 0, width() - 1, 0);
    p.drawLine(0, height() - 2, width() - 1, height() - 2);
    p.setPen(light);
    p.drawLine(0, 1, width() - 1, 1);
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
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
    static_cast<SelectorButton *>(entry.button)->setColor(color);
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
