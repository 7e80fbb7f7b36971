#pragma once

#include "catalogue/CatalogueRow.h"

#include <QStringView>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace skyrell {

// Read access to `Document` rows without owning them: the trees and the
// search hold row numbers into a source like this, which keeps the texts.
class DocumentRowSource {
public:
    virtual ~DocumentRowSource() = default;

    virtual int rowCount() const = 0;
    virtual qint32 id(int row) const = 0;
    virtual std::optional<qint32> parent(int row) const = 0;
    // A Null text reads as the null view (isNull()); an empty text is empty, not null.
    virtual QStringView title(int row) const = 0;
    virtual QStringView shortTitle(int row) const = 0;
    // The whole row, built when asked for.
    virtual CatalogueRow row(int row) const = 0;
    // One column without building the row: the text index reads only this one.
    virtual std::optional<QString> pdfFileName(int row) const { return this->row(row).pdfFileName; }
    // The same as a view into the texts the source keeps (the null view for
    // Null), for reading many names without copying them.
    virtual QStringView pdfFileNameView(int row) const = 0;

    // The row with this ID, or -1; for sources in ascending ID order.
    int indexOfId(qint32 wanted) const
    {
        int low = 0;
        int high = rowCount();
        while (low < high) {
            const int mid = low + (high - low) / 2;
            if (id(mid) < wanted)
                low = mid + 1;
            else
                high = mid;
        }
        return low < rowCount() && id(low) == wanted ? low : -1;
    }
};

// `Keyword` rows, read the same way.
class KeywordRowSource {
public:
    virtual ~KeywordRowSource() = default;

    virtual int rowCount() const = 0;
    virtual QStringView word(int row) const = 0; // null view for Null
    virtual std::optional<qint32> docId(int row) const = 0;
};

// Rows kept in vectors: for rows built by hand (tests, tools, search results).
class OwnedDocumentRows final : public DocumentRowSource {
public:
    explicit OwnedDocumentRows(std::vector<CatalogueRow> rows) : m_rows(std::move(rows)) {}

    int rowCount() const override { return int(m_rows.size()); }
    qint32 id(int row) const override { return m_rows[size_t(row)].id; }
    std::optional<qint32> parent(int row) const override { return m_rows[size_t(row)].parent; }
    QStringView title(int row) const override { return view(m_rows[size_t(row)].title); }
    QStringView shortTitle(int row) const override { return view(m_rows[size_t(row)].shortTitle); }
    CatalogueRow row(int row) const override { return m_rows[size_t(row)]; }
    std::optional<QString> pdfFileName(int row) const override { return m_rows[size_t(row)].pdfFileName; }
    QStringView pdfFileNameView(int row) const override { return view(m_rows[size_t(row)].pdfFileName); }

private:
    static QStringView view(const std::optional<QString> &text)
    {
        // An empty QString may have no data; the view then reads as Null.
        static const QChar empty[1] = {};
        if (!text)
            return {};
        return text->isEmpty() ? QStringView(empty, qsizetype(0)) : QStringView(*text);
    }

    std::vector<CatalogueRow> m_rows;
};

class OwnedKeywordRows final : public KeywordRowSource {
public:
    explicit OwnedKeywordRows(std::vector<KeywordRow> rows) : m_rows(std::move(rows)) {}

    int rowCount() const override { return int(m_rows.size()); }
    QStringView word(int row) const override
    {
        static const QChar empty[1] = {};
        const std::optional<QString> &w = m_rows[size_t(row)].word;
        if (!w)
            return {};
        return w->isEmpty() ? QStringView(empty, qsizetype(0)) : QStringView(*w);
    }
    std::optional<qint32> docId(int row) const override { return m_rows[size_t(row)].docId; }

private:
    std::vector<KeywordRow> m_rows;
};

} // namespace skyrell
