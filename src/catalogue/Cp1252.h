#pragma once

// Windows code page 1252, the code page of texts written on Western European
// Windows: ASCII and Latin-1, with typographic characters in 0x80..0x9F. The
// five bytes it leaves undefined map to the control characters of their value,
// as Windows maps them.
namespace skyrell {

inline char16_t fromCp1252(unsigned char c)
{
    static constexpr char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    return (c >= 0x80 && c < 0xA0) ? high[c - 0x80] : char16_t(c);
}

} // namespace skyrell
