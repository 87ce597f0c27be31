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

// Where a spreadsheet dialog starts: the place the user last went (remembered) when it is an
// absolute path whose folder still exists, otherwise the open database's folder.
QString startPlace(const QString &remembered, const QString &databaseFolder);
// The path stored under "spreadsheet_path", empty when nothing is stored yet.
QString storedPath();

// The open dialog, starting in folder; once a file is chosen it is read as read() does. False
// when the dialog was cancelled or the file could not be read.
bool open(Spreadsheet &sheet, const QString &folder, const SpreadsheetReadOptions &options);
// Starts the sheet's load timer and reads path. With options.warn, lines holding "<" or ">"
// are listed in a warning box; so are the lines of a UTF-8 file that had to be read as
// Windows-1252, and the places where the rows part from the file's lines (a stray quote, a
// skipped title, ragged rows). False when the file could not be read (a box says why when the
// file is there).
bool read(Spreadsheet &sheet, const QString &path, const SpreadsheetReadOptions &options);

// Where an export's save dialog starts: "<folder>/<title>.csv" in the platform's form, the folder
// being the remembered path when that is a folder, else the folder of the file it names (a
// relative name is taken from the working directory, as the program reads it).
QString exportStartPath(const QString &remembered, const QString &title);

// The save dialog, starting at startPath; the chosen file, empty when cancelled.
QString chooseSaveFile(const QString &startPath, const QString &caption = QStringLiteral("Save Comma/Tab Separated File"));

} // namespace SpreadsheetFiles
