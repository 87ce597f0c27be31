#pragma once

// Shared set-up of the fuzz targets: a core application, a prompter that stays silent, a
// settings store that never touches the disk, and a private scratch folder on a RAM disk that
// is also the working directory (where settings.dat, delimiter_repair.txt and the lookup files
// are looked for).

#include "import/ImportSettings.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

void initFuzzing();
// The scratch folder, with a trailing "/".
const QString &scratchFolder();
// Writes bytes to path, replacing it; aborts when that fails (the target could not test anything).
void writeScratchFile(const QString &path, const char *data, size_t size);
void removeScratchFile(const QString &path);

class FuzzInput;

// The import settings a fuzzed flags byte picks: bit 0 folds accents, bit 1 the club lookup,
// bit 2 short and long club names, bit 3 protected players, bits 4-7 the year adjustment.
ImportSettings fuzzedImportSettings(uint8_t flags);
// Writes a database folder from the input: twenty 16-bit little-endian sizes (index.dat first,
// then the table files in load order; 0xFFFF leaves the file out), then the bytes of the files
// back to back, a file whose bytes run out written as far as they go.
void writeFuzzedDatabase(FuzzInput &input, const QString &folder);

// Consumes the input front to back; reads past the end give zeros.
class FuzzInput
{
public:
    FuzzInput(const uint8_t *data, size_t size) : data(data), size(size) {}
    uint8_t byte() { return pos < size ? data[pos++] : 0; }
    uint16_t word() { return uint16_t(byte() | (byte() << 8)); }
    // The next n bytes, or as many as are left.
    QByteArray take(size_t n);
    QByteArray rest() { return take(size - pos); }
    bool atEnd() const { return pos >= size; }

private:
    const uint8_t *data;
    size_t size;
    size_t pos = 0;
};
