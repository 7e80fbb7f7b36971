#pragma once

#include <QString>
#include <optional>

namespace skyrell {

// The release information file "autorun.inf", read as Windows reads private
// profile files: section and key names match without regard to case, the
// first match counts, values lose surrounding blanks and one pair of
// surrounding quotes, and at most 2047 characters of a value are returned.
class AutorunInfo {
public:
    static constexpr int MaxValueLength = 2047;

    // A missing or unreadable file reads as empty: every key takes its default.
    static AutorunInfo load(const QString &path);
    static AutorunInfo fromText(const QByteArray &content);
    // The disc's "autorun.inf", found as its documents are: one that leads
    // off the disc reads as missing.
    static QString pathOnDisc(const QString &discFolder);
    static AutorunInfo loadFromDisc(const QString &discFolder) { return load(pathOnDisc(discFolder)); }

    QString readString(const QString &section, const QString &key, const QString &fallback = {}) const;
    // Decimal, or hexadecimal with "0x", "0X" or "$"; anything else gives the fallback.
    int readInteger(const QString &section, const QString &key, int fallback) const;

    static std::optional<int> parseInteger(const QString &text);

    // The two keys the viewer reads.
    QString releaseDate() const { return readString(QStringLiteral("Release"), QStringLiteral("Date")); }
    bool allowRightImageEnlarge() const
    {
        return readInteger(QStringLiteral("Options"), QStringLiteral("AllowRightImageEnlarge"), 0) != 0;
    }

private:
    std::optional<QString> find(const QString &section, const QString &key) const;

    QString m_text;
};

} // namespace skyrell
