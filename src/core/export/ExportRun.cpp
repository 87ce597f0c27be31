#include "export/ExportRun.h"

#include "shell/ProgressWindow.h"
#include "spreadsheet/Spreadsheet.h"

#include <QDir>

ExportRun::ExportRun(const ExportEntry &entry, Accents accents)
    : entry(entry)
    , accents(accents)
{
}

QString ExportRun::exportFailedText()
{
    return QStringLiteral("An error was encountered when attempting to export the data.");
}

bool ExportRun::writeTo(const QString &file)
{
    error.clear();
    Spreadsheet sheet(false);
    bool exported = false;
    {
        ProgressWindow progress(QStringLiteral("Preparing data"), 2);
        progress.step(QStringLiteral("Processing. Please Wait..."));
        exported = entry.run && entry.run(sheet, accents);
        progress.complete(QStringLiteral("Process Complete"));
    }
    if (!exported) {
        error = exportFailedText();
        return false;
    }
    if (!sheet.writeFile(file)) {
        QString reason = sheet.errorString();
        if (reason.isEmpty())
            reason = QStringLiteral("the file could not be written");
        error = QStringLiteral("The export could not be written to %1: %2").arg(QDir::toNativeSeparators(file), reason);
        return false;
    }
    return true;
}
