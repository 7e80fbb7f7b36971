#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace skyrell::fulltext {

// What the text-extraction program writes on its standard output: a first
// line naming the format, then each page as "page N LENGTH\n" followed by
// LENGTH bytes of UTF-8 and a newline, then "end COUNT\n". Pages come as they
// are read, so a reader sees progress while a long document is extracted.
namespace PageTextStream {

inline constexpr char Magic[] = "skyrell-pagetext 1\n";
// More than any page of a real document holds; a larger claim is malformed.
inline constexpr qsizetype MaxPageBytes = qsizetype(16) << 20;

QByteArray header();
QByteArray page(int index, const QString &text);
QByteArray end(int pageCount);

// The pages' texts in order, or nullopt with the reason when the stream is
// incomplete or malformed.
std::optional<QStringList> parse(const QByteArray &stream, QString *error = nullptr);

} // namespace PageTextStream

} // namespace skyrell::fulltext
