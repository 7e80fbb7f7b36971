#pragma once

#include "catalogue/CatalogueReader.h"
#include "catalogue/CatalogueRows.h"

#include <QByteArray>
#include <QStringView>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace skyrell {

class CatalogueSession;
class CatalogueStreamBuilder;
class HelperProcess;

// A column as the reader's stream announces it, with libmdb's column type.
struct TableColumn {
    QString name;
    int jetType = 0;
};

// A table's name and columns as the stream announces them.
struct TableShape {
    QString name;
    bool present = false;
    std::vector<TableColumn> columns;
    quint32 declaredRows = 0;

    int columnIndex(const QString &columnName) const; // case-insensitive, -1 when absent
};

// A text in the session's arena; a negative length stands for Null.
struct TextRef {
    quint32 offset = 0;
    qint32 length = -1;
    bool isNull() const { return length < 0; }
};

// One table of a session, kept by column: integers, dates and references
// into the session's text arena, no value boxed on its own.
class SessionTable : public TableShape {
public:
    int rowCount() const { return m_rowCount; }
    std::optional<qint32> integer(int column, int row) const;
    std::optional<double> date(int column, int row) const;
    TextRef text(int column, int row) const;
    QStringView view(int column, int row) const; // null view for Null
    std::optional<QString> string(int column, int row) const;
    qint64 memoryBytes() const;

private:
    friend class CatalogueStreamBuilder;
    // Takes back the values of a row stored in part.
    void dropRowsFrom(int row);

    struct Column {
        int kind = 0;
        std::vector<qint32> integers;
        std::vector<double> dates;
        std::vector<TextRef> texts;
        std::vector<bool> present; // integers and dates only
    };
    std::vector<Column> m_data;
    int m_rowCount = 0;
    const CatalogueSession *m_session = nullptr; // owner of the texts
};

// One set's catalogue, read once: it runs the reader program, parses its
// stream as it arrives straight into compact columns, and owns the rows for
// as long as the set is open. The table, the search and the trees are views
// over it that hold row numbers.
class CatalogueSession {
public:
    // Percent done, from the rows read against the rows each table declares.
    using Progress = std::function<void(int percent)>;

    CatalogueSession() = default;
    CatalogueSession(const CatalogueSession &) = delete;
    CatalogueSession &operator=(const CatalogueSession &) = delete;

    // Reads the tables in the calling thread; false, with error(), when the
    // file cannot be read. cancel() may be called from any thread meanwhile.
    bool read(const CatalogueReader &reader, const QString &file, const QStringList &tables,
              const Progress &progress = {});
    void cancel();
    bool cancelled() const { return m_cancelled; }

    // Takes a whole stream (tests, benchmarks), in chunks of this size as a
    // pipe would deliver it; 0 for one chunk. The parser is the one read() runs.
    bool parse(const QByteArray &stream, qsizetype chunkSize = 0);

    bool ok() const { return m_ok; }
    QString error() const { return m_error; }

    // A table named in the stream, present or not; nullptr when not named.
    const SessionTable *table(const QString &name) const;

    QStringView text(TextRef ref) const
    {
        if (ref.isNull())
            return {};
        return QStringView(m_text.data() + ref.offset, qsizetype(ref.length));
    }
    std::optional<QString> string(TextRef ref) const
    {
        return ref.isNull() ? std::nullopt : std::optional<QString>(text(ref).toString());
    }

    // Bytes the rows take, for benchmarks.
    qint64 memoryBytes() const;

private:
    friend class CatalogueStreamBuilder;

    std::vector<SessionTable> m_tables;
    std::u16string m_text;
    bool m_ok = false;
    QString m_error;
    std::atomic<bool> m_cancelled = false;
    std::mutex m_helperMutex;
    HelperProcess *m_helper = nullptr;
};

// `Document` rows of a session in ascending ID, for the table, the trees and
// the search. The session stays alive as long as a view on it.
class SessionDocumentRows final : public DocumentRowSource {
public:
    // Columns as CatalogueSchema found them; -1 for a column not declared.
    struct Columns {
        int id = -1, parent = -1, title = -1, shortTitle = -1, inserted = -1, valid = -1, image = -1,
            pdf = -1, htm = -1;
    };
    SessionDocumentRows(std::shared_ptr<const CatalogueSession> session, const SessionTable &table,
                        Columns columns, std::vector<int> order);

    int rowCount() const override { return int(m_order.size()); }
    qint32 id(int row) const override { return *m_table.integer(m_columns.id, m_order[size_t(row)]); }
    std::optional<qint32> parent(int row) const override
    {
        return m_table.integer(m_columns.parent, m_order[size_t(row)]);
    }
    QStringView title(int row) const override
    {
        return m_table.view(m_columns.title, m_order[size_t(row)]);
    }
    QStringView shortTitle(int row) const override
    {
        return m_table.view(m_columns.shortTitle, m_order[size_t(row)]);
    }
    CatalogueRow row(int row) const override;
    std::optional<QString> pdfFileName(int row) const override;
    QStringView pdfFileNameView(int row) const override
    {
        return m_columns.pdf < 0 ? QStringView() : m_table.view(m_columns.pdf, m_order[size_t(row)]);
    }

private:
    std::shared_ptr<const CatalogueSession> m_session;
    const SessionTable &m_table;
    Columns m_columns;
    std::vector<int> m_order; // stored row of each position, in ascending ID
};

class SessionKeywordRows final : public KeywordRowSource {
public:
    SessionKeywordRows(std::shared_ptr<const CatalogueSession> session, const SessionTable &table, int word,
                       int docId);

    int rowCount() const override { return m_table.rowCount(); }
    QStringView word(int row) const override { return m_table.view(m_word, row); }
    std::optional<qint32> docId(int row) const override { return m_table.integer(m_docId, row); }

private:
    std::shared_ptr<const CatalogueSession> m_session;
    const SessionTable &m_table;
    int m_word;
    int m_docId;
};

} // namespace skyrell
