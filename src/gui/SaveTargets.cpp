/*
 * Keeps a save dialog's choice from overwriting a file the open work reads from. openInputs
 * gathers the open spreadsheet, the database files and the working folder's lookup files into one
 * FileSet, each with a label. mayWrite and mayWriteDatabase ask that set for the first clash with
 * the paths to be written, and refuse turns the answer into a yes or a warning box.
 */
#include "SaveTargets.h"

#include "database/Database.h"
#include "database/TableFiles.h"
#include "import/LookupTable.h"
#include "shell/Prompter.h"

#include <QCoreApplication>
#include <QDir>

namespace SaveTargets {

namespace {

// Returns true, meaning the write may go ahead, when collision is empty; otherwise it shows the
// box with collision as %1 and returns false.
bool refuse(const QString &collision)
{
    if (collision.isEmpty())
        return true;
    Prompter::Message box;
    box.icon = Prompter::Icon::Warning;
    box.title = QCoreApplication::translate("SaveTargets", "File Not Saved");
    box.text = QCoreApplication::translate("SaveTargets", "Nothing was written: %1, which this would overwrite. Choose another file.")
                   .arg(collision);
    prompter().message(box);
    return false;
}

} // namespace

FileSet openInputs(const QString &databaseFolder, const QString &spreadsheetPath)
{
    FileSet inputs;
    if (!spreadsheetPath.isEmpty())
        inputs.add(spreadsheetPath, QStringLiteral("the open transfer spreadsheet"));
    if (!databaseFolder.isEmpty()) {
        inputs.addFolderFiles(databaseFolder, databaseFileNames(),
                              QStringLiteral("a file of the open database in %1").arg(QDir::toNativeSeparators(databaseFolder)));
    }
    inputs.addFolderFiles(QDir::currentPath(), LookupTable::workingDirectoryFiles(),
                          QStringLiteral("a lookup file of the working folder"));
    return inputs;
}

bool mayWrite(const QString &path, const FileSet &inputs)
{
    return refuse(inputs.firstCollision({path}));
}

bool mayWriteDatabase(const QString &folder, const FileSet &inputs)
{
    QStringList files;
    for (const QString &name : databaseFileNames())
        files << QDir(folder).filePath(name);
    return refuse(inputs.firstCollision(files));
}

} // namespace SaveTargets
