/*
 * Connects the window to spreadsheet files. Dialogs go through prompter(), and the last path lives
 * in QSettings under one key. Reading is left to Spreadsheet, after which read() turns the sheet's
 * problem lists into warning boxes. startPlace and exportStartPath decide where a dialog opens.
 * rememberedPath and storedPath read the same key but give different results when it is unset, so
 * each caller picks the fallback it needs.
 */
#include "SpreadsheetFiles.h"

#include "shell/Prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

const QString pathKey = QStringLiteral("spreadsheet_path");
// Shared by the open and save dialogs, so both offer the same two extensions.
const QString fileFilter = QStringLiteral("Spreadsheet (*.csv *.txt)");

// A warning box whose details list the affected lines of the spreadsheet, one per line.
void warnAboutLines(const QVector<qint32> &lines, const QString &text, const QString &informativeText)
{
    // Each line number is followed by a newline, and chop(1) drops the last one: {3, 17} gives 3
    // and 17 on two lines with no trailing break. An empty list gives an empty text, and chop on
    // it does nothing.
    QString details;
    for (const qint32 line : lines)
        details += QStringLiteral("%1\n").arg(line);
    details.chop(1);
    Prompter::Message box;
    box.icon = Prompter::Icon::Warning;
    box.text = text;
    box.informativeText = informativeText;
    box.detailedText = details;
    prompter().message(box);
}

void warnAboutUnexpectedLines(const QVector<qint32> &lines)
{
    warnAboutLines(lines, QStringLiteral("Unexpected characters found in %1 row(s).").arg(lines.size()),
                   QStringLiteral("This suggests the presence of html code and/or corrupt rows. Importing the data may "
                                  "cause the application to crash or for unintended data to be inserted into the "
                                  "Championship Manager database.\n\nClick on 'Show Details...' below for a list of "
                                  "affected row(s)."));
}

void warnAboutWindowsLines(const QVector<qint32> &lines)
{
    warnAboutLines(lines, QStringLiteral("%1 row(s) are not UTF-8 like the rest of the file.").arg(lines.size()),
                   QStringLiteral("They were read as Windows-1252. Check their names before importing.\n\n"
                                  "Click on 'Show Details...' below for a list of affected row(s)."));
}

// Where the rows part from the file's lines: each place named, for the user to check those rows
// before importing.
void warnAboutShape(const QStringList &warnings)
{
    Prompter::Message box;
    box.icon = Prompter::Icon::Warning;
    box.text = QStringLiteral("Some lines of the spreadsheet were not read as plain rows.");
    box.informativeText = warnings.join(QLatin1Char('\n'))
        + QStringLiteral("\n\nCheck these rows before importing: a shifted cell puts a value into the wrong "
                         "field, and a row not read is a transfer not made.");
    prompter().message(box);
}

void reportUnreadable(const QString &path, const QString &reason)
{
    Prompter::Message box;
    box.icon = Prompter::Icon::Critical;
    box.title = QStringLiteral("Error");
    box.text = QStringLiteral("%1 could not be read.").arg(path);
    // Capitalises the reason's first letter, e.g. "not a text file" becomes "Not a text file"; the
    // empty check keeps at(0) from being called on an empty string.
    box.informativeText = reason.isEmpty() ? reason : reason.at(0).toUpper() + reason.mid(1);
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

QString storedPath()
{
    return QSettings().value(pathKey).toString();
}

QString startPlace(const QString &remembered, const QString &databaseFolder)
{
    const QFileInfo place(remembered);
    // A remembered file that is gone still counts when its folder exists, e.g. an absolute path to
    // a deleted .csv. A relative path never counts, whatever the working folder holds.
    if (!remembered.isEmpty() && place.isAbsolute() && (place.isDir() || place.absoluteDir().exists()))
        return remembered;
    // With no database folder the remembered value is returned anyway, so the result may be empty
    // or relative; Exporter::exportSelected checks for empty.
    return databaseFolder.isEmpty() ? remembered : QDir::toNativeSeparators(databaseFolder);
}

bool open(Spreadsheet &sheet, const QString &folder, const SpreadsheetReadOptions &options)
{
    const QString chosen = prompter().openFileName(QStringLiteral("Open Comma/Tab Separated File"), folder, fileFilter);
    // && short-circuits, so a cancelled dialog calls nothing on the sheet.
    return !chosen.isEmpty() && read(sheet, chosen, options);
}

bool read(Spreadsheet &sheet, const QString &chosen, const SpreadsheetReadOptions &options)
{
    // Started before readFile so the timer covers the read itself.
    sheet.startLoadTimer();
    if (!sheet.readFile(chosen, options)) {
        // A file that vanished after the dialog goes back to no file quietly; one that is there
        // but is no spreadsheet (a workbook, a folder, a device) is named with the reason.
        if (QFileInfo::exists(chosen))
            reportUnreadable(chosen, sheet.errorString());
        return false;
    }
    // Each non-empty list gets its own box, one after another, and the read still succeeds: these
    // warnings never make read() return false.
    if (!sheet.unexpectedLines().isEmpty())
        warnAboutUnexpectedLines(sheet.unexpectedLines());
    if (!sheet.windows1252Lines().isEmpty())
        warnAboutWindowsLines(sheet.windows1252Lines());
    const QStringList shape = sheet.readWarnings();
    if (!shape.isEmpty())
        warnAboutShape(shape);
    return true;
}

QString exportStartPath(const QString &remembered, const QString &title)
{
    const QFileInfo info(remembered);
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    return QDir::toNativeSeparators(QDir(folder).filePath(title + QStringLiteral(".csv")));
}

QString chooseSaveFile(const QString &startPath, const QString &caption)
{
    return prompter().saveFileName(caption, startPath, fileFilter);
}

} // namespace SpreadsheetFiles
