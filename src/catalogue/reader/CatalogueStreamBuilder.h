#pragma once

#include "catalogue/CatalogueSession.h"

#include <QByteArray>

namespace skyrell {

// Parses the reader's stream (CatalogueStream.h) chunk by chunk, as the pipe
// delivers it, into a session's columns. Only the bytes of one unfinished row
// are ever held back; a malformed stream is refused as soon as it shows.
class CatalogueStreamBuilder {
public:
    // `expectedTables` and `progress` only drive the percentages reported.
    CatalogueStreamBuilder(CatalogueSession &session, int expectedTables, CatalogueSession::Progress progress);

    // False once the stream is refused; the rest is then ignored.
    bool feed(const char *data, qsizetype size);
    // After the last chunk: false when the stream is refused or ends early.
    bool finish();
    // Why the stream was refused; nullptr while it is not.
    const char *why() const { return m_why; }

private:
    enum class State { Magic, Table, Rows, Finished };
    enum class Step { Done, More, Bad };

    struct Cursor {
        const uchar *p;
        const uchar *end;

        bool has(size_t n) const { return size_t(end - p) >= n; }
        bool u8(quint8 &v);
        bool u16(quint16 &v);
        bool u32(quint32 &v);
        bool str(QString &s);
    };

    bool fail(const char *why);
    Step next(Cursor &c);
    Step table(Cursor &c);
    Step row(Cursor &c);
    void reportProgress();

    CatalogueSession &m_session;
    int m_expectedTables;
    CatalogueSession::Progress m_progress;
    QByteArray m_pending;
    State m_state = State::Magic;
    int m_current = -1; // the table whose rows are arriving
    int m_tablesDone = 0;
    int m_lastPercent = -1;
    bool m_failed = false;
    const char *m_why = nullptr;
};

} // namespace skyrell
