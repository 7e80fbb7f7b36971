/*
 * Turns text into the two byte forms Jet needs, the stored value and the index key, each computed
 * from the arguments alone.
 */
#include "jetwriter/JetText.h"

namespace skyrell::jet {

QByteArray encodeText(const QString &text, bool compressible)
{
    // The marker costs two bytes, so 3 characters take 5 bytes instead of 6, while 2 would take 4
    // either way.
    if (compressible && text.size() >= 3 && text.size() <= 1024) {
        bool narrow = true;
        for (QChar c : text)
            narrow = narrow && c.unicode() >= 0x01 && c.unicode() <= 0xFF;
        if (narrow) {
            QByteArray out("\xff\xfe", 2);
            out.reserve(2 + text.size());
            for (QChar c : text)
                out.append(char(c.unicode()));
            return out;
        }
    }
    QByteArray out(text.size() * 2, '\0');
    for (int i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        out[2 * i] = char(u & 0xFF);
        out[2 * i + 1] = char(u >> 8);
    }
    return out;
}

std::optional<QByteArray> generalSortKey(const QString &text)
{
    // Weights of the General order; letters not listed here (v, x, z) are
    // unknown and make the key unavailable rather than wrong.
    static const char kWeights[26] = {
        0x4a, 0x4c, 0x4d, 0x4f, 0x51, 0x53, 0x55, 0x57, 0x59, 0x5b, 0x5c, 0x5e, 0x60,
        0x62, 0x64, 0x66, 0x68, 0x69, 0x6b, 0x6d, 0x6f, 0x00, 0x73, 0x00, 0x76, 0x00,
    };
    QByteArray key;
    for (QChar c : text) {
        const char16_t u = c.toLower().unicode();
        // Upper and lower case share a weight, and one unsupported character gives up the whole
        // key.
        if (u < u'a' || u > u'z' || kWeights[u - u'a'] == 0)
            return std::nullopt;
        key.append(kWeights[u - u'a']);
    }
    // The length is explicit because the pair ends in a zero byte: "Ab" becomes 4A 4C 01 00.
    key.append("\x01\x00", 2);
    return key;
}

} // namespace skyrell::jet
