#pragma once

#include <QByteArray>

namespace skyrell::jet {

// Page 0: engine name, format version and the RC4-masked block of database
// settings (code page, sort order, empty password, creation date).
class HeaderPage {
public:
    static QByteArray build();
    // RC4 as the header uses it; applying it twice gives the input back.
    static QByteArray rc4(const QByteArray &key, const QByteArray &data);
    static QByteArray maskKey();
    static constexpr int kMaskedOffset = 0x18;
    static constexpr int kMaskedLength = 128;
};

} // namespace skyrell::jet
