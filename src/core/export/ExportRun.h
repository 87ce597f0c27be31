#pragma once

// Running one export into a file, shared by the "Data Export" tab and corvane-cli so that both
// write the same bytes: the "Preparing data" progress window, the export, then the write.

#include "export/ExportEntry.h"

struct Tables;

class ExportRun
{
public:
    // accents: see ExportFunction (corvane-cli runs no matching before an export: always Fold).
    ExportRun(const Tables &tables, const ExportEntry &entry, Accents accents = Accents::Fold);

    // Fills a spreadsheet with the export and writes it to file. False when the export reported
    // failure (nothing is written) or the file could not be written (any earlier file of that
    // name is left as it was); errorString() then holds the text to show. False as well, with
    // wasCancelled() and no error, when the user cancelled: the file is left as it was.
    bool writeTo(const QString &file);
    QString errorString() const { return error; }
    bool wasCancelled() const { return cancelled; }
    // The data rows (not the header row) of the last file written.
    qint64 rowsWritten() const { return rows; }

    // The text shown for an export that reports failure.
    static QString exportFailedText();

private:
    const Tables &tables;
    ExportEntry entry;
    Accents accents;
    QString error;
    bool cancelled = false;
    qint64 rows = 0;
};
