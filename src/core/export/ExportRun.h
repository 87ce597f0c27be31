#pragma once

// Running one export into a file, shared by the "Data Export" tab and corvane-cli so that both
// write the same bytes: the "Preparing data" progress window, the export, then the write.

#include "export/ExportEntry.h"

class Spreadsheet;

enum class ExportOutcome {
    Written,
    ExportFailed, // the export reported failure; nothing was written
    WriteFailed,  // the file could not be written; any earlier file of that name is left as it was
};

// Fills sheet (empty) with the entry's export and writes it to outFile, or, when outFile is
// empty, to the file already chosen in sheet's save dialog. On failure *error (when given)
// receives the message to show: for a failed write it names the file and the reason.
// accents: see ExportFunction (corvane-cli runs no matching before an export: always Fold).
ExportOutcome runExport(const ExportEntry &entry, Spreadsheet &sheet, const QString &outFile, QString *error,
                        Accents accents = Accents::Fold);

// The same with a spreadsheet of its own; true when the file was written.
bool runExport(const ExportEntry &entry, const QString &outFile, QString *error);

// The text of the "Export Error" box for an export that reports failure.
QString exportFailedText();
