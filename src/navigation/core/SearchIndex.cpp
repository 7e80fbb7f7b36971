#include "navigation/core/SearchIndex.h"

#include "navigation/core/LikePattern.h"

#include <QHash>
#include <algorithm>
#include <numeric>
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

SearchIndex::SearchIndex(std::span<const CatalogueRow> documents, std::span<const KeywordRow> keywords)
    : SearchIndex(std::make_shared<const OwnedDocumentRows>(std::vector<CatalogueRow>(documents.begin(), documents.end())),
                  std::make_shared<const OwnedKeywordRows>(std::vector<KeywordRow>(keywords.begin(), keywords.end())))
{
}

SearchIndex::SearchIndex(std::shared_ptr<const DocumentRowSource> documents,
                         std::shared_ptr<const KeywordRowSource> keywords)
    : m_source(std::move(documents)), m_keywordSource(std::move(keywords))
{
    build();
    // The keywords are folded into groups; their rows are no longer needed.
    m_keywordSource.reset();
}

void SearchIndex::build()
{
    const DocumentRowSource &documents = *m_source;
    const int count = documents.rowCount();
    std::vector<std::pair<qint32, int>> byId(static_cast<size_t>(count));
    size_t textLength = 0;
    for (int i = 0; i < count; ++i) {
        byId[size_t(i)] = {documents.id(i), i};
        textLength += size_t(documents.title(i).size() + documents.shortTitle(i).size());
    }
    const bool inOrder = std::is_sorted(byId.begin(), byId.end());
    if (!inOrder)
        std::sort(byId.begin(), byId.end());

    std::vector<qint32> ids;
    ids.reserve(byId.size());
    for (const auto &[id, i] : byId)
        ids.push_back(id);
    groupKeywords(ids);
    ids = {};

    if (!inOrder)
        m_documents.reserve(byId.size());
    m_titles.reserve(byId.size());
    m_shortTitles.reserve(byId.size());
    // Most titles fold to Latin-1: that pool is given their length at once
    // rather than doubled as it fills, and the pools are made to measure afterwards.
    m_latin1Pool.reserve(m_latin1Pool.size() + textLength);
    for (const auto &[id, i] : byId) {
        m_titles.push_back(store(documents.title(i)));
        m_shortTitles.push_back(store(documents.shortTitle(i)));
        if (!inOrder)
            m_documents.push_back(i);
    }
    byId = {};
    m_latin1Pool.shrink_to_fit();
    m_pool.shrink_to_fit();
    m_widePool.shrink_to_fit();
    buildWords();
}

void SearchIndex::groupKeywords(const std::vector<qint32> &ids)
{
    // Keywords repeat a lot (and differ often only in case), so each folded
    // word is matched once per search for all its documents. A keyword without
    // a word or without a document of its DocId can never add a row.
    if (!m_keywordSource)
        return;
    const KeywordRowSource &keywords = *m_keywordSource;
    QHash<QStringView, size_t> groupOfText;
    std::unordered_map<std::u32string, size_t> groupOfFolded;
    for (int k = 0; k < keywords.rowCount(); ++k) {
        const QStringView word = keywords.word(k);
        const std::optional<qint32> docId = keywords.docId(k);
        if (word.isNull() || !docId)
            continue;
        const auto [first, last] = std::equal_range(ids.begin(), ids.end(), *docId);
        if (first == last)
            continue;

        auto group = groupOfText.constFind(word);
        if (group == groupOfText.cend()) {
            std::u32string folded = foldForMatching(word);
            auto [byFolded, added] = groupOfFolded.try_emplace(std::move(folded), m_keywords.size());
            if (added)
                m_keywords.push_back(KeywordGroup{store(word), {}});
            group = groupOfText.insert(word, byFolded->second);
        }
        std::vector<int> &found = m_keywords[*group].documents;
        for (auto id = first; id != last; ++id)
            found.push_back(int(id - ids.begin()));
    }
    m_keywords.shrink_to_fit();
    for (KeywordGroup &group : m_keywords)
        group.documents.shrink_to_fit();
}

std::u16string_view SearchIndex::bmpText(Text text, std::u16string &buffer) const
{
    if (text.pool == BmpPool)
        return std::u16string_view(m_pool).substr(text.offset, text.length);
    const std::u8string_view latin1 = std::u8string_view(m_latin1Pool).substr(text.offset, text.length);
    buffer.assign(latin1.begin(), latin1.end());
    return buffer;
}

void SearchIndex::buildWords()
{
    // Each distinct word gets a number, found through a table of open
    // addressing over m_wordPool; the titles are walked twice, once to count
    // each word's documents and once to list them, so that no list of every
    // word of every title is ever held.
    std::vector<Word> words; // by number, `first` counting documents until they are listed
    std::vector<quint32> table(1024, 0); // a word's number + 1; 0 for none
    const auto wordText = [this](const Word &w) { return std::u16string_view(m_wordPool).substr(w.offset, w.length); };
    const auto slotOf = [&](std::u16string_view word, size_t hash) {
        size_t slot = hash & (table.size() - 1);
        while (table[slot] != 0 && wordText(words[table[slot] - 1]) != word)
            slot = (slot + 1) & (table.size() - 1);
        return slot;
    };
    const auto hashOf = [](std::u16string_view word) { return std::hash<std::u16string_view>{}(word); };
    const auto numberOf = [&](std::u16string_view word) {
        size_t slot = slotOf(word, hashOf(word));
        if (table[slot] != 0)
            return table[slot] - 1;
        if (2 * (words.size() + 1) > table.size()) {
            std::vector<quint32> larger(table.size() * 2, 0);
            table.swap(larger);
            for (const quint32 number : larger) {
                if (number != 0)
                    table[slotOf(wordText(words[number - 1]), hashOf(wordText(words[number - 1])))] = number;
            }
            slot = slotOf(word, hashOf(word));
        }
        words.push_back({quint32(m_wordPool.size()), quint32(word.size()), 0});
        m_wordPool.append(word);
        table[slot] = quint32(words.size());
        return quint32(words.size() - 1);
    };
    // Tells each word of each document's titles, in ascending position; a
    // document with a title beyond UTF-16's single units is left to be read.
    std::u16string buffer;
    const auto eachWord = [&](auto &&told) {
        for (size_t document = 0; document < m_titles.size(); ++document) {
            for (const Text &title : {m_shortTitles[document], m_titles[document]}) {
                if (title.pool == NullText || title.pool == WidePool)
                    continue;
                const std::u16string_view text = bmpText(title, buffer);
                size_t start = 0;
                for (size_t at = 0; at <= text.size(); ++at) {
                    if (at == text.size() || text[at] == u' ') {
                        if (at > start)
                            told(int(document), text.substr(start, at - start));
                        start = at + 1;
                    }
                }
            }
        }
    };
    // A word twice in a title, or in both, counts its document once.
    std::vector<int> lastDocument;
    eachWord([&](int document, std::u16string_view word) {
        const quint32 number = numberOf(word);
        if (number == lastDocument.size())
            lastDocument.push_back(-1);
        if (lastDocument[number] != document) {
            lastDocument[number] = document;
            ++words[number].first;
        }
    });
    for (size_t document = 0; document < m_titles.size(); ++document) {
        if (m_titles[document].pool == WidePool || m_shortTitles[document].pool == WidePool)
            m_unworded.push_back(int(document));
    }

    std::vector<quint32> order(words.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](quint32 a, quint32 b) { return wordText(words[a]) < wordText(words[b]); });
    std::vector<quint32> next(words.size()); // where each word's next document goes
    m_words.reserve(words.size());
    quint32 listed = 0;
    for (const quint32 number : order) {
        m_words.push_back({words[number].offset, words[number].length, listed});
        next[number] = listed;
        listed += words[number].first;
    }
    order = {};
    m_wordDocuments.resize(listed);
    std::fill(lastDocument.begin(), lastDocument.end(), -1);
    eachWord([&](int document, std::u16string_view word) {
        const quint32 number = table[slotOf(word, hashOf(word))] - 1;
        if (lastDocument[number] != document) {
            lastDocument[number] = document;
            m_wordDocuments[next[number]++] = document;
        }
    });
    m_wordPool.shrink_to_fit();
}

std::optional<SearchIndex::Candidates> SearchIndex::wordCandidates(const QString &text, SearchMode mode) const
{
    // Wildcards, or a blank at either end, may reach past a word.
    if (text.isEmpty() || text.front() == u' ' || text.back() == u' ' || text.contains(u'%') || text.contains(u'_'))
        return std::nullopt;
    std::u16string folded;
    if (!appendFoldedBmpForMatching(text, folded))
        return std::nullopt;
    const std::u16string_view pool(m_wordPool);
    const auto documentsOf = [&](std::vector<Word>::const_iterator word) {
        const auto next = word + 1;
        const quint32 end = next == m_words.end() ? quint32(m_wordDocuments.size()) : next->first;
        return std::span<const int>(m_wordDocuments.data() + word->first, m_wordDocuments.data() + end);
    };
    const size_t firstBlank = folded.find(u' ');
    if (mode == SearchMode::Substring && firstBlank != std::u16string::npos) {
        // Across blanks the text begins with the end of a word and ends with the start of one:
        // only titles with both words are read.
        const std::u16string_view text16(folded);
        const std::u16string_view head = text16.substr(0, firstBlank);
        const std::u16string_view tail = text16.substr(text16.rfind(u' ') + 1);
        std::vector<quint8> holds(m_titles.size(), 0);
        for (auto word = m_words.begin(); word != m_words.end(); ++word) {
            const std::u16string_view w = pool.substr(word->offset, word->length);
            const quint8 parts = quint8((w.ends_with(head) ? 1 : 0) | (w.starts_with(tail) ? 2 : 0));
            if (parts == 0)
                continue;
            for (const int document : documentsOf(word))
                holds[size_t(document)] |= parts;
        }
        Candidates candidates;
        for (size_t document = 0; document < holds.size(); ++document) {
            if (holds[document] == 3)
                candidates.toRead.push_back(int(document));
        }
        std::vector<int> read;
        std::set_union(candidates.toRead.begin(), candidates.toRead.end(), m_unworded.begin(), m_unworded.end(),
                       std::back_inserter(read));
        candidates.toRead = std::move(read);
        return candidates;
    }
    if (mode == SearchMode::Substring) {
        // Each distinct word is read once, however many titles hold it.
        Candidates candidates;
        for (auto word = m_words.begin(); word != m_words.end(); ++word) {
            if (pool.substr(word->offset, word->length).find(folded) != std::u16string_view::npos) {
                const std::span<const int> documents = documentsOf(word);
                candidates.found.insert(candidates.found.end(), documents.begin(), documents.end());
            }
        }
        candidates.toRead = m_unworded;
        return candidates;
    }
    // A title holds the text as whole words only where its first word is one of the title's.
    const std::u16string_view first = std::u16string_view(folded).substr(0, firstBlank);
    const auto word = std::lower_bound(m_words.begin(), m_words.end(), first, [&](const Word &w, std::u16string_view t) {
        return pool.substr(w.offset, w.length) < t;
    });
    std::vector<int> holding;
    if (word != m_words.end() && pool.substr(word->offset, word->length) == first) {
        const std::span<const int> documents = documentsOf(word);
        holding.assign(documents.begin(), documents.end());
    }
    // A text of one word is found wherever it is a word; a longer one is read where its first word is.
    Candidates candidates;
    if (first.size() == folded.size()) {
        candidates.found = std::move(holding);
        candidates.toRead = m_unworded;
    } else {
        std::set_union(holding.begin(), holding.end(), m_unworded.begin(), m_unworded.end(),
                       std::back_inserter(candidates.toRead));
    }
    return candidates;
}

SearchIndex::Text SearchIndex::store(QStringView text)
{
    if (text.isNull())
        return {};
    if (const quint32 offset = quint32(m_latin1Pool.size()); appendFoldedLatin1ForMatching(text, m_latin1Pool))
        return Text{offset, quint32(m_latin1Pool.size() - offset), Latin1Pool};
    if (const quint32 offset = quint32(m_pool.size()); appendFoldedBmpForMatching(text, m_pool))
        return Text{offset, quint32(m_pool.size() - offset), BmpPool};
    const quint32 offset = quint32(m_widePool.size());
    const size_t length = appendFoldedForMatching(text, m_widePool);
    return Text{offset, quint32(length), WidePool};
}

bool SearchIndex::matches(const LikePattern &pattern, Text text) const
{
    switch (text.pool) {
    case Latin1Pool:
        return pattern.matches(std::u8string_view(m_latin1Pool).substr(text.offset, text.length));
    case BmpPool:
        return pattern.matches(std::u16string_view(m_pool).substr(text.offset, text.length));
    case WidePool:
        return pattern.matches(std::u32string_view(m_widePool).substr(text.offset, text.length));
    default: // Null matches nothing
        return false;
    }
}

std::vector<CatalogueRow> SearchIndex::search(const QString &text, SearchMode mode) const
{
    std::vector<CatalogueRow> result;
    for (const int position : find(text, mode)) {
        CatalogueRow row = m_source->row(sourceRow(position));
        row.pdfFileName.reset();
        row.htmFileName.reset();
        result.push_back(std::move(row));
    }
    return result;
}

std::shared_ptr<const SearchResultRows> SearchIndex::searchRows(const QString &text, SearchMode mode) const
{
    std::vector<int> rows = find(text, mode);
    for (int &row : rows)
        row = sourceRow(row);
    return std::make_shared<const SearchResultRows>(m_source, std::move(rows));
}

std::vector<int> SearchIndex::find(const QString &text, SearchMode mode) const
{
    const SearchParameters parameters = searchParameters(text, mode);
    std::vector<LikePattern> titlePatterns;
    for (const QString &pattern : parameters.titlePatterns)
        titlePatterns.emplace_back(pattern);
    const LikePattern keywordPattern(parameters.keywordPattern);

    // Counted once: the loops below write memory the compiler cannot tell from the titles'.
    const size_t count = m_titles.size();
    std::vector<bool> found(count, false);
    const auto titleMatches = [&](Text title) {
        return std::any_of(titlePatterns.begin(), titlePatterns.end(),
                           [&](const LikePattern &pattern) { return matches(pattern, title); });
    };
    // The candidates are read with the same patterns, so the words only spare reading the rest.
    const std::optional<Candidates> candidates = wordCandidates(text, mode);
    if (candidates) {
        for (const int i : candidates->found)
            found[size_t(i)] = true;
        for (const int i : candidates->toRead) {
            if (!found[size_t(i)])
                found[size_t(i)] = titleMatches(m_shortTitles[size_t(i)]) || titleMatches(m_titles[size_t(i)]);
        }
    } else {
        for (size_t i = 0; i < count; ++i)
            found[i] = titleMatches(m_shortTitles[i]) || titleMatches(m_titles[i]);
    }
    for (const KeywordGroup &group : m_keywords) {
        if (matches(keywordPattern, group.word)) {
            for (const int document : group.documents)
                found[size_t(document)] = true;
        }
    }

    std::vector<int> result;
    for (size_t i = 0; i < count; ++i) {
        if (found[i])
            result.push_back(int(i));
    }
    return result;
}

} // namespace skyrell
