#pragma once

#include "catalogue/release/PageHash.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace skyrell::fulltext {

// What the text-extraction program writes on its standard output: a first
// line naming the format, then each page as "page N LENGTH TEXT DRAWING\n"
// followed by LENGTH bytes of UTF-8 and a newline, then "end COUNT\n". TEXT
// and DRAWING are the page's hashes (release::PageHashes) as 16 hexadecimal
// digits each: of its text, and of the page drawn small in grey, so that the
// text index's reading also tells which pages a new release changed. Pages
// come as they are read, so a reader sees progress while a long document is
// extracted.
//
// Given no file, the program reads requests on its standard input, one
// document's path a line (a backslash and a line end written as "\\" and
// "\n"), and answers each in turn with that stream, or with the line
// "unreadable" for a document it cannot open; it ends with its input. One
// process then reads many documents, and a reader tells where each answer
// ends as it arrives (answerSize).
namespace PageTextStream {

inline constexpr char Magic[] = "skyrell-pagetext 2\n";
// The start of the format line of any version: an answer of another version is told apart.
inline constexpr char MagicStem[] = "skyrell-pagetext ";
// More than any page of a real document holds; a larger claim is malformed.
inline constexpr qsizetype MaxPageBytes = qsizetype(16) << 20;

inline constexpr char Unreadable[] = "unreadable\n";

QByteArray header();
QByteArray page(int index, const QString &text, release::PageHashes hashes = {});
QByteArray end(int pageCount);

// The pages' texts in order (and their hashes, when asked for), or nullopt
// with the reason when the stream is incomplete, malformed or of another version.
std::optional<QStringList> parse(const QByteArray &stream, QString *error = nullptr,
                                 std::vector<release::PageHashes> *hashes = nullptr);

QByteArray request(const QString &path);
// A request line without its line end; nullopt when it is malformed.
std::optional<QString> parseRequest(const QByteArray &line);

// The size of the first whole answer at the start of `buffer` (a stream up
// to its end line, or Unreadable); 0 while it is incomplete, -1 when what
// has come can be no answer.
qsizetype answerSize(QByteArrayView buffer);

} // namespace PageTextStream

} // namespace skyrell::fulltext
