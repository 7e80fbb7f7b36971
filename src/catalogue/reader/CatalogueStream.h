#pragma once

// The compact stream the catalogue reader program writes on its standard
// output and the viewer reads back. All integers are little-endian. The
// reader writes it in pieces as it reads the rows, never holding a table, and
// the viewer parses each piece as it arrives.
//
//   magic "SKYCAT1\n"
//   per requested table:
//     'T' u16 name-length, name (UTF-8)
//     then either 'M' (no such table, or its definition cannot be read)
//     or 'C' u16 column-count, per column: u16 name-length, name, u8 kind, u8 jet-type
//        u32 declared-row-count
//        per row: 'R', per column: u8 present (0 = Null) and, when present, the value:
//          kind Integer: i32; kind Date: f64; kind Text: u32 byte-length, UTF-16LE;
//          kind Other: nothing
//        'E' u32 rows-written
//   'Z'

#include <cstdint>

namespace skyrell::catalogue_stream {

inline constexpr char Magic[8] = {'S', 'K', 'Y', 'C', 'A', 'T', '1', '\n'};

enum class Kind : std::uint8_t { Integer = 1, Date = 2, Text = 3, Other = 4 };

enum Tag : char {
    TableTag = 'T',
    MissingTag = 'M',
    ColumnsTag = 'C',
    RowTag = 'R',
    EndTableTag = 'E',
    EndStreamTag = 'Z',
};

// Exit codes of the reader program besides 0.
enum ExitCode : int {
    ExitUsage = 2,
    ExitNoCatalog = 4,
    ExitOutput = 5,
};

} // namespace skyrell::catalogue_stream
