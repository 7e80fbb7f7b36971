#include "navigation/core/SearchIndex.h"

#include "navigation/core/LikePattern.h"

#include <QHash>
#include <algorithm>
#include <unordered_map>

namespace skyrell {

SearchParameters searchParameters(const QString &text, SearchMode mode)
{
    SearchParameters parameters;
    if (mode == SearchMode::WholeWords) {
        parameters.titlePatterns = {
            QStringLiteral("% ") + text + QStringLiteral(" %"), // inside, a blank on each side
            text + QStringLiteral(" %"),                        // at the start
            QStringLiteral("% ") + text,                        // at the end
            text,                                               // alone
        };
    } else {
        parameters.titlePatterns = {QLatin1Char('%') + text + QLatin1Char('%')};
    }
    parameters.keywordPattern = text;
    return parameters;
}

SearchIndex::SearchIndex(std::span<const CatalogueRow> documents,
                         std::span<const KeywordRow> keywords)
{
    std::vector<std::pair<qint32, size_t>> byId(documents.size());
    for (size_t i = 0; i < documents.size(); ++i)
        byId[i] = {documents[i].id, i};
    std::sort(byId.begin(), byId.end());

    std::vector<qint32> ids;
    ids.reserve(byId.size());
    m_documents.reserve(byId.size());
    m_titles.reserve(byId.size());
    m_shortTitles.reserve(byId.size());
    for (const auto &[id, i] : byId) {
        CatalogueRow row = documents[i];
        row.pdfFileName.reset();
        row.htmFileName.reset();
        m_titles.push_back(store(row.title));
        m_shortTitles.push_back(store(row.shortTitle));
        m_documents.push_back(std::move(row));
        ids.push_back(id);
    }

    // Keywords repeat a lot (and differ often only in case), so each folded
    // word is matched once per search for all its documents. A keyword without
    // a word or without a document of its DocId can never add a row.
    QHash<QString, size_t> groupOfText;
    std::unordered_map<std::u32string, size_t> groupOfFolded;
    for (const KeywordRow &keyword : keywords) {
        if (!keyword.word || !keyword.docId)
            continue;
        const auto [first, last] = std::equal_range(ids.begin(), ids.end(), *keyword.docId);
        if (first == last)
            continue;

        auto group = groupOfText.constFind(*keyword.word);
        if (group == groupOfText.cend()) {
            std::u32string folded = foldForMatching(*keyword.word);
            auto [byFolded, added] = groupOfFolded.try_emplace(std::move(folded), m_keywords.size());
            if (added) {
                const std::u32string &word = byFolded->first;
                m_keywords.push_back(KeywordGroup{Text{quint32(m_pool.size()), qint32(word.size())}, {}});
                m_pool += word;
            }
            group = groupOfText.insert(*keyword.word, byFolded->second);
        }
        std::vector<int> &documents = m_keywords[*group].documents;
        for (auto id = first; id != last; ++id)
            documents.push_back(int(id - ids.begin()));
    }
}

SearchIndex::Text SearchIndex::store(const std::optional<QString> &text)
{
    if (!text)
        return {};
    const std::u32string folded = foldForMatching(*text);
    const Text stored{quint32(m_pool.size()), qint32(folded.size())};
    m_pool += folded;
    return stored;
}

std::u32string_view SearchIndex::view(Text text) const
{
    return std::u32string_view(m_pool).substr(text.offset, size_t(text.length));
}

std::vector<CatalogueRow> SearchIndex::search(const QString &text, SearchMode mode) const
{
    const SearchParameters parameters = searchParameters(text, mode);
    std::vector<LikePattern> titlePatterns;
    for (const QString &pattern : parameters.titlePatterns)
        titlePatterns.emplace_back(pattern);
    const LikePattern keywordPattern(parameters.keywordPattern);

    std::vector<bool> found(m_documents.size(), false);
    const auto titleMatches = [&](Text title) {
        if (title.length < 0) // Null matches nothing
            return false;
        const std::u32string_view folded = view(title);
        return std::any_of(titlePatterns.begin(), titlePatterns.end(),
                           [&](const LikePattern &pattern) { return pattern.matches(folded); });
    };
    for (size_t i = 0; i < m_documents.size(); ++i)
        found[i] = titleMatches(m_shortTitles[i]) || titleMatches(m_titles[i]);
    for (const KeywordGroup &group : m_keywords) {
        if (keywordPattern.matches(view(group.word))) {
            for (const int document : group.documents)
                found[size_t(document)] = true;
        }
    }

    std::vector<CatalogueRow> result;
    for (size_t i = 0; i < m_documents.size(); ++i) {
        if (found[i])
            result.push_back(m_documents[i]);
    }
    return result;
}

} // namespace skyrell
