#pragma once

// The window's side of spreadsheet files: the open and save dialogs, the warning about
// unexpected characters, and the path remembered for the user between sessions. The table and
// the reading and writing stay in the core (spreadsheet/Spreadsheet.h).

#include "spreadsheet/Spreadsheet.h"

#include <QString>

namespace SpreadsheetFiles {

// The path last read or chosen for a spreadsheet, kept in the per-user settings store under
// "spreadsheet_path"; "C:\" when nothing is stored yet.
QString rememberedPath();
void rememberPath(const QString &path);

// The open dialog, starting in folder; once a file is chosen, the sheet's load timer starts and
// the file is read. With options.warn, lines holding "<" or ">" are listed in a warning box; so
// are the lines of a UTF-8 file that had to be read as Windows-1252, and the places where the
// rows part from the file's lines (a stray quote, a skipped title, ragged rows). False when the
// dialog was cancelled or the file could not be read (a box says why when the file is there).
bool open(Spreadsheet &sheet, const QString &folder, const SpreadsheetReadOptions &options);

// Where an export's save dialog starts: "<folder>/<title>.csv" in the platform's form, the folder
// being the remembered path when that is a folder, else the folder of the file it names (a
// relative name is taken from the working directory, as the program reads it).
QString exportStartPath(const QString &remembered, const QString &title);

// The save dialog, starting at startPath; the chosen file, empty when cancelled.
QString chooseSaveFile(const QString &startPath);

} // namespace SpreadsheetFiles
