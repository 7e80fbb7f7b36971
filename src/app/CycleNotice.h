#pragma once

#include <QDate>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>

class QLabel;

namespace skyrell {

class NoteBar;
class Panel;

// Tells the reader which AIRAC cycle the disc's release belongs to: a line
// at the foot of the view's start page, and, once the next cycle has taken
// effect, a note across the top of the view that the disc may be out of
// date. The note is shown once a run for each release and closes with its
// button; it takes its strip from the view rather than covering a page. A
// release Date that names no cycle shows neither.
class CycleNotice : public QObject {
    Q_OBJECT
public:
    // `today` gives the date (UTC) the note is judged on.
    CycleNotice(Panel *viewPane, Panel *startPage, std::function<QDate()> today, QObject *parent);

    // The disc's release Date (autorun.inf), on start and on another disc.
    void setReleaseDate(const QString &releaseDate);

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void placeLine();

    Panel *m_startPage;
    std::function<QDate()> m_today;
    QLabel *m_line;
    NoteBar *m_note;
    // Releases whose note this run has shown already.
    QSet<QString> m_noted;
};

} // namespace skyrell
