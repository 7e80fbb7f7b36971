#pragma once

#include <QFrame>

class QLabel;
class QToolButton;

namespace skyrell {

// A strip across a pane with a short note and a button that dismisses it:
// it tells the reader something without taking the focus or asking anything.
class NoteBar : public QFrame {
    Q_OBJECT
public:
    static constexpr int Height = 26;

    explicit NoteBar(QWidget *parent, const QString &name);

    void setText(const QString &text);
    QString text() const;

protected:
    void showEvent(QShowEvent *event) override;

signals:
    // The reader closed the note; it is hidden already.
    void dismissed();

private:
    QLabel *m_icon;
    QLabel *m_text;
    QToolButton *m_close;
};

} // namespace skyrell
