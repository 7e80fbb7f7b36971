#include "catalogue/CatalogueReader.h"

#include "catalogue/reader/CatalogueStream.h"

#include "process/HelperProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace skyrell {

namespace cs = catalogue_stream;

int TableShape::columnIndex(const QString &columnName) const
{
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].name.compare(columnName, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

const RawTable *ReadResult::table(const QString &name) const
{
    for (const RawTable &t : tables) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

namespace {

class StreamParser {
public:
    explicit StreamParser(const QByteArray &data)
        : m_p(reinterpret_cast<const uchar *>(data.constData())), m_end(m_p + data.size())
    {
    }

    ReadResult parse()
    {
        ReadResult result;
        if (!expectBytes(cs::Magic, sizeof cs::Magic))
            return fail("the reader wrote no catalogue stream");
        for (;;) {
            quint8 tag = 0;
            if (!u8(tag))
                return fail("the catalogue stream ends early");
            if (tag == cs::EndStreamTag)
                break;
            if (tag != cs::TableTag)
                return fail("the catalogue stream is malformed");
            RawTable table;
            if (!parseTable(table))
                return fail("the catalogue stream is malformed");
            result.tables.push_back(std::move(table));
        }
        if (m_p != m_end)
            return fail("the catalogue stream has trailing data");
        result.ok = true;
        return result;
    }

private:
    static ReadResult fail(const char *why)
    {
        ReadResult r;
        r.error = QString::fromLatin1(why);
        return r;
    }

    bool parseTable(RawTable &table)
    {
        if (!str(table.name))
            return false;
        quint8 tag = 0;
        if (!u8(tag))
            return false;
        if (tag == cs::MissingTag)
            return true;
        if (tag != cs::ColumnsTag)
            return false;
        table.present = true;
        quint16 count = 0;
        if (!u16(count))
            return false;
        std::vector<cs::Kind> kinds(count);
        table.columns.resize(count);
        for (quint16 c = 0; c < count; ++c) {
            quint8 kind = 0, jetType = 0;
            if (!str(table.columns[c].name) || !u8(kind) || !u8(jetType))
                return false;
            if (kind < quint8(cs::Kind::Integer) || kind > quint8(cs::Kind::Other))
                return false;
            kinds[c] = cs::Kind(kind);
            table.columns[c].jetType = jetType;
        }
        if (!u32(table.declaredRows))
            return false;
        // Reserve no more than the stream can hold, whatever the header claims.
        table.rows.reserve(std::min<size_t>(table.declaredRows, size_t(m_end - m_p)));
        for (;;) {
            if (!u8(tag))
                return false;
            if (tag == cs::EndTableTag)
                break;
            if (tag != cs::RowTag)
                return false;
            std::vector<QVariant> row(count);
            for (quint16 c = 0; c < count; ++c) {
                quint8 present = 0;
                if (!u8(present) || present > 1)
                    return false;
                if (!present || kinds[c] == cs::Kind::Other)
                    continue;
                if (!value(kinds[c], row[c]))
                    return false;
            }
            table.rows.push_back(std::move(row));
        }
        quint32 written = 0;
        return u32(written) && written == table.rows.size();
    }

    bool value(cs::Kind kind, QVariant &out)
    {
        switch (kind) {
        case cs::Kind::Integer: {
            quint32 v = 0;
            if (!u32(v))
                return false;
            out = QVariant(qint32(v));
            return true;
        }
        case cs::Kind::Date: {
            if (m_end - m_p < 8)
                return false;
            quint64 bits = 0;
            for (int i = 0; i < 8; ++i)
                bits |= quint64(m_p[i]) << (8 * i);
            m_p += 8;
            double d;
            std::memcpy(&d, &bits, sizeof d);
            out = QVariant(d);
            return true;
        }
        case cs::Kind::Text: {
            quint32 bytes = 0;
            if (!u32(bytes) || (bytes & 1) || quint64(m_end - m_p) < bytes)
                return false;
            QString s(qsizetype(bytes / 2), Qt::Uninitialized);
            char16_t *d = reinterpret_cast<char16_t *>(s.data());
            for (quint32 i = 0; i < bytes / 2; ++i)
                d[i] = char16_t(m_p[2 * i] | (m_p[2 * i + 1] << 8));
            m_p += bytes;
            out = QVariant(std::move(s));
            return true;
        }
        case cs::Kind::Other:
            return true;
        }
        return false;
    }

    bool expectBytes(const char *bytes, size_t n)
    {
        if (size_t(m_end - m_p) < n || std::memcmp(m_p, bytes, n) != 0)
            return false;
        m_p += n;
        return true;
    }
    bool u8(quint8 &v)
    {
        if (m_p >= m_end)
            return false;
        v = *m_p++;
        return true;
    }
    bool u16(quint16 &v)
    {
        if (m_end - m_p < 2)
            return false;
        v = quint16(m_p[0] | (m_p[1] << 8));
        m_p += 2;
        return true;
    }
    bool u32(quint32 &v)
    {
        if (m_end - m_p < 4)
            return false;
        v = quint32(m_p[0]) | quint32(m_p[1]) << 8 | quint32(m_p[2]) << 16 | quint32(m_p[3]) << 24;
        m_p += 4;
        return true;
    }
    bool str(QString &s)
    {
        quint16 n = 0;
        if (!u16(n) || m_end - m_p < n)
            return false;
        s = QString::fromUtf8(reinterpret_cast<const char *>(m_p), n);
        m_p += n;
        return true;
    }

    const uchar *m_p;
    const uchar *m_end;
};

} // namespace

ReadResult parseCatalogueStream(const QByteArray &stream)
{
    return StreamParser(stream).parse();
}

CatalogueReader::CatalogueReader(QString programPath, Limits limits)
    : m_program(std::move(programPath)), m_limits(limits)
{
}

QString CatalogueReader::defaultProgramPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(ProgramName));
}

int ReaderLimits::cpuSecondsFor(qint64 fileBytes) const
{
    if (cpuSeconds <= 0)
        return 0;
    const qint64 extra = cpuBytesPerSecond > 0 ? std::max<qint64>(fileBytes, 0) / cpuBytesPerSecond : 0;
    return int(std::min<qint64>(cpuSeconds + extra, 24 * 3600));
}

void CatalogueReader::prepare(HelperProcess &helper, const QString &file, const QStringList &tables) const
{
    helper.setProgram(m_program, QStringList{file} + tables);
    // The helper's environment is empty: libmdb takes options, character
    // sets and search paths from it, and the reader gets none of them.
    helper.setLimits(HelperLimits{m_limits.memoryBytes, m_limits.cpuSecondsFor(QFileInfo(file).size()),
                                  m_limits.idleMilliseconds, m_limits.outputBytes});
}

QString CatalogueReader::failure(const HelperResult &run)
{
    using Status = HelperResult::Status;
    switch (run.status) {
    case Status::Finished:
        return run.exitCode == 0 ? QString()
                                 : QStringLiteral("the file is not a readable catalogue (reader status %1)")
                                       .arg(run.exitCode);
    case Status::FailedToStart:
        return QStringLiteral("the catalogue reader could not be started");
    case Status::Crashed:
        return QStringLiteral("the catalogue reader stopped abnormally");
    case Status::Idle:
        return QStringLiteral("the catalogue reader made no progress");
    case Status::OutputTooLarge:
        return QStringLiteral("the catalogue is too large");
    case Status::Cancelled:
        return QStringLiteral("the catalogue reader was cancelled");
    }
    return QStringLiteral("the catalogue reader failed");
}

ReadResult CatalogueReader::read(const QString &file, const QStringList &tables) const
{
    HelperProcess helper;
    prepare(helper, file, tables);
    const HelperResult run = helper.runToEnd();
    if (const QString why = failure(run); !why.isEmpty()) {
        ReadResult failed;
        failed.error = why;
        return failed;
    }
    return parseCatalogueStream(run.output);
}

} // namespace skyrell
