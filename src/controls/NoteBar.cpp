#include "controls/NoteBar.h"

#include "resources/Colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace skyrell {

NoteBar::NoteBar(QWidget *parent, const QString &name)
    : QFrame(parent), m_icon(new QLabel(this)), m_text(new QLabel(this)), m_close(new QToolButton(this))
{
    setObjectName(name);
    setFixedHeight(Height);
    // The pane's colours: a pale strip with the accent's outline, like the tabs.
    setStyleSheet(QStringLiteral("skyrell--NoteBar { background: #FFF8D6; border: 1px solid %1; }")
                      .arg(Colors::AccentColor.name()));
    setFocusPolicy(Qt::NoFocus);

    // The picture comes when the note first shows: looking it up in the
    // desktop's icon theme costs a start that shows no note several ms.
    m_icon->setObjectName(name + QStringLiteral("Icon"));
    m_icon->setFixedSize(16, 16);
    m_text->setObjectName(name + QStringLiteral("Text"));
    QFont bold = font();
    bold.setBold(true);
    m_text->setFont(bold);
    m_text->setTextFormat(Qt::PlainText);
    m_close->setObjectName(name + QStringLiteral("Close"));
    m_close->setText(QStringLiteral("\u00D7"));
    m_close->setToolTip(QStringLiteral("Close this note"));
    m_close->setAutoRaise(true);
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setFixedSize(20, 20);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 3, 2);
    row->setSpacing(6);
    row->addWidget(m_icon);
    row->addWidget(m_text, 1);
    row->addWidget(m_close);

    connect(m_close, &QToolButton::clicked, this, [this] {
        hide();
        emit dismissed();
    });
}

void NoteBar::showEvent(QShowEvent *event)
{
    if (m_icon->pixmap().isNull())
        m_icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    QFrame::showEvent(event);
}

void NoteBar::setText(const QString &text)
{
    m_text->setText(text);
    m_text->setToolTip(text);
}

QString NoteBar::text() const
{
    return m_text->text();
}

} // namespace skyrell
