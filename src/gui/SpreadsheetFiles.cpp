#include "SpreadsheetFiles.h"

#include "shell/Prompter.h"

#include <QSettings>

namespace {

const QString pathKey = QStringLiteral("spreadsheet_path");
const QString fileFilter = QStringLiteral("Spreadsheet (*.csv *.txt)");

void warnAboutUnexpectedLines(const QVector<qint32> &lines)
{
    QString details;
    for (const qint32 line : lines)
        details += QStringLiteral("%1\n").arg(line);
    details.chop(1);
    Prompter::Message box;
    box.icon = Prompter::Icon::Warning;
    box.text = QStringLiteral("Unexpected characters found in %1 row(s).").arg(lines.size());
    box.informativeText = QStringLiteral(
        "This suggests the presence of html code and/or corrupt rows. Importing the data may cause the "
        "application to crash or for unintended data to be inserted into the Championship Manager "
        "database.\n\nClick on 'Show Details...' below for a list of affected row(s).");
    box.detailedText = details;
    prompter().message(box);
}

} // namespace

namespace SpreadsheetFiles {

QString rememberedPath()
{
    return QSettings().value(pathKey, QStringLiteral("C:\\")).toString();
}

void rememberPath(const QString &path)
{
    QSettings().setValue(pathKey, path);
}

bool open(Spreadsheet &sheet, const QString &folder, const SpreadsheetReadOptions &options)
{
    const QString chosen = prompter().openFileName(QStringLiteral("Open Comma/Tab Separated File"), folder, fileFilter);
    if (chosen.isEmpty())
        return false;
    sheet.startLoadTimer();
    if (!sheet.readFile(chosen, options))
        return false;
    if (!sheet.unexpectedLines().isEmpty())
        warnAboutUnexpectedLines(sheet.unexpectedLines());
    return true;
}

QString chooseSaveFile(const QString &startPath)
{
    return prompter().saveFileName(QStringLiteral("Save Comma/Tab Separated File"), startPath, fileFilter);
}

} // namespace SpreadsheetFiles
