#pragma once

// Windows-1252, the encoding Windows spreadsheet programs save text in: Latin-1 except for the
// bytes 0x80 to 0x9F, which hold letters and signs (Š, Ž, Œ, €, ’, …) instead of control codes.
// The five codes Windows leaves unassigned read and write as their Latin-1 selves.

#include <QtGlobal>

namespace Windows1252 {

constexpr ushort high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

inline ushort toUnicode(uchar byte)
{
    return byte >= 0x80 && byte <= 0x9F ? high[byte - 0x80] : ushort(byte);
}

// The byte for character c, or -1 when Windows-1252 has none.
inline int fromUnicode(ushort c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i) {
        if (high[i] == c)
            return 0x80 + i;
    }
    return -1;
}

} // namespace Windows1252
