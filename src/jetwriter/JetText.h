#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace skyrell::jet {

// Text as Jet 4 stores it in a row: UTF-16LE, or for a column that allows it
// the "compressed unicode" form (FF FE, then one byte per character) when all
// characters are U+0001..U+00FF and that makes the value shorter. Values over
// 1024 characters are never compressed.
QByteArray encodeText(const QString &text, bool compressible);

// Sort key of a text value in an index (General sort order). Only the letters
// whose weights are known are supported; nullopt for anything else.
std::optional<QByteArray> generalSortKey(const QString &text);

} // namespace skyrell::jet
