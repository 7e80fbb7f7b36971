#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace skyrell {

// The find-in-document strip: the text box, next/previous and the hit count.
class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QWidget *parent = nullptr);

    QString text() const;
    // Shows the bar with its text selected, ready for typing; a bar that was
    // closed searches its text again.
    void activate();
    // Shows the bar with a text the view searches for on its own.
    void present(const QString &text);
    // Hides the bar and forgets the search (see closed()).
    void dismiss();
    // "3 of 12", "No results", a trailing ellipsis while the search runs.
    void setStatus(int current, int total, bool running);
    QLineEdit *lineEdit() const { return m_edit; }

signals:
    // The text changed and the user paused typing (or pressed Enter on a new text).
    void searchRequested(const QString &text);
    void nextRequested();
    void previousRequested();
    void closed();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void submit(bool backwards);

    QLineEdit *m_edit;
    QLabel *m_status;
    QToolButton *m_previous;
    QToolButton *m_next;
    QTimer m_typingPause;
    QString m_searched;
};

} // namespace skyrell
