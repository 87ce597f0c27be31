// The text and date helpers on fuzzed text: record text both ways, the matching and date keys,
// and the date parsers.
//
// Input: a mode byte (bit 0 decodes the rest as UTF-16, otherwise as UTF-8; bit 1 clears
// the accent choice), a field width byte, a year adjustment byte, then the text.

#include "FuzzSupport.h"

#include "database/GameDate.h"
#include "database/Text.h"

#include <QVariant>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    initFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t mode = input.byte();
    const int width = input.byte();
    const int yearAdjustment = int(int8_t(input.byte())) * 4;
    const QByteArray bytes = input.rest();
    const QString text = (mode & 1)
        ? QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2)
        : QString::fromUtf8(bytes);
    const Accents accents = (mode & 2) ? Accents::Keep : Accents::Fold;

    // The field is exactly width bytes on the heap, so a write or read past it is caught.
    std::vector<char> field(static_cast<size_t>(width));
    encodeRecordText(text, field.data(), width);
    const QString decoded = decodeRecordText(field.data(), width);
    if (width > 0 && decoded.size() >= width) {
        std::fprintf(stderr, "encoded text filled the whole field of %d bytes, leaving no terminator\n", width);
        std::abort();
    }
    // Encoding what was decoded stores the same bytes again.
    std::vector<char> again(static_cast<size_t>(width));
    encodeRecordText(decoded, again.data(), width);
    if (width > 0 && std::memcmp(field.data(), again.data(), size_t(width)) != 0) {
        std::fprintf(stderr, "record text changed on its second encoding\n");
        std::abort();
    }
    // A stored field without a terminator is read only to its width.
    std::vector<char> raw(bytes.constData(), bytes.constData() + bytes.size());
    decodeRecordText(raw.data(), int(raw.size()));

    matchKey(text, accents);
    foldedText(text, accents);
    const QString date = dateKey(text);

    GameDate target;
    parseDateText(target, date, yearAdjustment);
    formatDate(target, yearAdjustment, true);
    formatDate(target, yearAdjustment, false);
    toCalendarDate(target);
    parseDateCell(target, QVariant(text), yearAdjustment);
    formatDate(target, yearAdjustment, true);
    qint16 year = 0;
    setYearIfAfter1900(year, target.year);

    // The date fields of a record as they lie in a file.
    if (bytes.size() >= int(sizeof(GameDate))) {
        GameDate stored;
        std::memcpy(&stored, bytes.constData(), sizeof stored);
        toCalendarDate(stored);
        formatDate(stored, yearAdjustment, true);
        formatDate(stored, yearAdjustment, false);
    }
    return 0;
}
