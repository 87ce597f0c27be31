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
// are the lines of a UTF-8 file that had to be read as Windows-1252. False when the dialog was
// cancelled or the file could not be read (a box says why when the file is there).
bool open(Spreadsheet &sheet, const QString &folder, const SpreadsheetReadOptions &options);

// The save dialog, starting at startPath; the chosen file, empty when cancelled.
QString chooseSaveFile(const QString &startPath);

} // namespace SpreadsheetFiles
