/*
 * Runs one export entry into a spreadsheet, writes that spreadsheet to a file, and turns each
 * failure into a message. The four-argument runExport tells an export that produced nothing apart
 * from one whose file could not be written. The three-argument form makes its own sheet and
 * reduces the outcome to a bool. writeFailureReason picks a likely cause for a failed write from
 * the state of the file system.
 */
#include "export/ExportRun.h"

#include "app/ProgressWindow.h"
#include "spreadsheet/Spreadsheet.h"

#include <QDir>
#include <QFileInfo>

QString exportFailedText()
{
    return QStringLiteral("An error was encountered when attempting to export the data.");
}

// The tests run from most to least specific and the first match wins; for example, a path
// "out/x.csv" where out is missing gives the "does not exist" text.
QString writeFailureReason(const QString &path)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (path.isEmpty())
        return QStringLiteral("no file name was given.");
    if (!folder.exists())
        return QStringLiteral("the folder %1 does not exist.").arg(QDir::toNativeSeparators(folder.filePath()));
    if (!folder.isDir())
        return QStringLiteral("%1 is not a folder.").arg(QDir::toNativeSeparators(folder.filePath()));
    if (file.isDir())
        return QStringLiteral("a folder of that name is in the way.");
    if (file.exists() && !file.isWritable())
        return QStringLiteral("the file is read-only.");
    if (!folder.isWritable())
        return QStringLiteral("the folder cannot be written to.");
    // Nothing visible explains the failure, so the text can only suggest causes.
    return QStringLiteral("writing failed; the disk may be full or the file locked by another program.");
}

ExportOutcome runExport(const ExportEntry &entry, Spreadsheet &sheet, const QString &outFile, QString *error)
{
    bool exported = false;
    {
        // The inner scope destroys the progress window before the file is written or an error is
        // reported.
        ProgressWindow progress(QStringLiteral("Preparing data"), 2);
        progress.step(QStringLiteral("Processing. Please Wait..."));
        // An entry with no run function counts as a failed export.
        exported = entry.run && entry.run(sheet);
        progress.complete(QStringLiteral("Process Complete"));
    }
    if (!exported) {
        if (error)
            *error = exportFailedText();
        return ExportOutcome::ExportFailed;
    }
    if (!sheet.writeFile(outFile)) {
        if (error) {
            *error = QStringLiteral("The export could not be written to %1: %2")
                         .arg(QDir::toNativeSeparators(sheet.path), writeFailureReason(sheet.path));
        }
        return ExportOutcome::WriteFailed;
    }
    return ExportOutcome::Written;
}

bool runExport(const ExportEntry &entry, const QString &outFile, QString *error)
{
    Spreadsheet sheet(false);
    return runExport(entry, sheet, outFile, error) == ExportOutcome::Written;
}
