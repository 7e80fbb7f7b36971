#pragma once

#include "catalogue/CatalogueSession.h"

#include <QByteArray>

#include <vector>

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

    // Texts that repeat down a column (keywords, short titles) are kept once
    // in the arena; a column whose texts mostly differ is soon left alone.
    struct Repeats {
        struct Held {
            quint32 hash = 0;
            TextRef ref; // Null for none
        };
        std::vector<Held> texts; // by open addressing on the hash
        size_t held = 0;
        size_t shared = 0;
        bool givenUp = false;
    };
    // The row just read shares the texts its columns held before, and the arena gives back their room.
    void shareRepeatedTexts(SessionTable &table, size_t arenaBefore);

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
    std::vector<Repeats> m_repeats; // by column of the current table
    int m_tablesDone = 0;
    int m_lastPercent = -1;
    bool m_failed = false;
    const char *m_why = nullptr;
};

} // namespace skyrell
