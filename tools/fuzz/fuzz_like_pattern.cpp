// The LIKE matcher against a plain reference: for short patterns and texts
// the greedy matcher must agree with a full dynamic-programming match.
//
// Input: the pattern, a zero byte, the text; both UTF-8 (any bytes).

#include "navigation/core/LikePattern.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

bool reference(std::u32string_view pattern, std::u32string_view text)
{
    // at[j]: the pattern so far matches the first j characters of the text.
    std::vector<char> at(text.size() + 1, 0);
    at[0] = 1;
    for (char32_t p : pattern) {
        std::vector<char> next(text.size() + 1, 0);
        if (p == U'%') {
            char any = 0;
            for (size_t j = 0; j <= text.size(); ++j) {
                any = any || at[j];
                next[j] = any;
            }
        } else {
            for (size_t j = 0; j < text.size(); ++j)
                next[j + 1] = at[j] && (p == U'_' || p == text[j]);
        }
        at.swap(next);
    }
    return at[text.size()];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0;
    const auto *bytes = reinterpret_cast<const char *>(data);
    size_t split = 0;
    while (split < size && bytes[split] != 0)
        ++split;
    const QString pattern = QString::fromUtf8(bytes, qsizetype(split));
    const QString text = split < size ? QString::fromUtf8(bytes + split + 1, qsizetype(size - split - 1)) : QString();

    const skyrell::LikePattern like(pattern);
    const bool matched = like.matches(text);
    if (matched != reference(skyrell::foldForMatching(pattern), skyrell::foldForMatching(text)))
        std::abort();
    return 0;
}
