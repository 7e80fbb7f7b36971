#pragma once

#include "jetwriter/JetTypes.h"

namespace skyrell::jet {

// Reads tables from a JSON description:
//   {"tables": [{"name": ..., "columns": [{"name", "type", "length",
//     "compressedUnicode", "autoNumber"}], "primaryKey": {"name", "columns"},
//     "rows": [{"<column>": value, ...}]}]}
// Types: LONG, INT, BYTE, BOOLEAN, DOUBLE, SHORT_DATE_TIME, TEXT, MEMO,
// BINARY, OLE. A missing or null value is Null; dates are local date-times
// "yyyy-MM-dd HH:mm:ss"; binary values are base64 texts.
std::optional<QList<TableData>> fromJsonDescription(const QByteArray &json, QString *error = nullptr);

} // namespace skyrell::jet
