#pragma once

// The files a save dialog's choice must never overwrite: the transfer spreadsheet that is open,
// the files of the open database and the lookup files of the working folder. A choice that names
// one of them, by any spelling or link, is refused with a box that says what the file is, so an
// output never replaces the user's input.

#include "shell/FileSet.h"

#include <QString>

namespace SaveTargets {

// The inputs of the open work: the database files in databaseFolder (none when empty), the open
// transfer spreadsheet (none when empty) and the lookup files of the working folder.
FileSet openInputs(const QString &databaseFolder, const QString &spreadsheetPath);

// True when path may be written; otherwise a warning box titled "File Not Saved" names the file
// and what it is, and false.
bool mayWrite(const QString &path, const FileSet &inputs);

// The same for a database saved into folder: none of its twenty files may be one of the inputs.
bool mayWriteDatabase(const QString &folder, const FileSet &inputs);

} // namespace SaveTargets
