#include "export/ExportRun.h"

#include "shell/ProgressWindow.h"
#include "spreadsheet/Spreadsheet.h"

#include <QDir>

QString exportFailedText()
{
    return QStringLiteral("An error was encountered when attempting to export the data.");
}

ExportOutcome runExport(const ExportEntry &entry, Spreadsheet &sheet, const QString &outFile, QString *error,
                        Accents accents)
{
    bool exported = false;
    {
        ProgressWindow progress(QStringLiteral("Preparing data"), 2);
        progress.step(QStringLiteral("Processing. Please Wait..."));
        exported = entry.run && entry.run(sheet, accents);
        progress.complete(QStringLiteral("Process Complete"));
    }
    if (!exported) {
        if (error)
            *error = exportFailedText();
        return ExportOutcome::ExportFailed;
    }
    if (!sheet.writeFile(outFile)) {
        if (error) {
            QString reason = sheet.lastError();
            if (reason.isEmpty())
                reason = QStringLiteral("the file could not be written");
            *error = QStringLiteral("The export could not be written to %1: %2")
                         .arg(QDir::toNativeSeparators(sheet.path), reason);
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
