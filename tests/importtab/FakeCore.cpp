// Stand-ins for the spreadsheet reader and writer and for the matcher, so that the tab's
// workflow can be driven before those pieces are linked in. The matcher's counts come from the
// first cell of each data row: "m" matched, "n" new, "p" protected, anything else an error.

#include "app/Prompter.h"
#include "import/TransferMatcher.h"
#include "spreadsheet/Spreadsheet.h"

#include <QFile>
#include <QTextStream>

Spreadsheet::Spreadsheet(bool repair)
    : repairDelimiters(repair)
{
    // The starting path has no '/', so folderOfPath returns an empty string until a file is read
    // or a save target is chosen.
    path = QStringLiteral("C:\\");
}

Spreadsheet::~Spreadsheet() = default;

QString Spreadsheet::folderOfPath() const
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // Keeps everything up to and including the last '/', so "a/b/c.csv" gives "a/b/". A path with
    // only backslashes gives an empty string.
    return slash < 0 ? QString() : path.left(slash + 1);
}

bool Spreadsheet::openWithDialog(const QString &folder, int headerRowCount, bool warn)
{
    const QString chosen = prompter().openFileName(QStringLiteral("Open Comma/Tab Separated File"), folder,
                                                   QStringLiteral("Spreadsheet (*.csv *.txt)"));
    // A cancelled dialog returns false, leaving path and the timer untouched.
    if (chosen.isEmpty())
        return false;
    timer.start();
    return readFile(chosen, headerRowCount, warn);
}

// Lines are appended to whatever rows are already held, so reading twice into one object adds up
// both files' rows.
bool Spreadsheet::readFile(const QString &name, int headerRowCount, bool)
{
    path = name;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    int i = 0;
    while (!file.atEnd()) {
        // Each line is taken as Latin-1, its newline is dropped, and it is split on commas only.
        const QStringList cells = QString::fromLatin1(file.readLine()).remove(QLatin1Char('\n')).split(QLatin1Char(','));
        (i++ < headerRowCount ? headerRows : dataRows).append(cells);
    }
    return true;
}

bool Spreadsheet::chooseSaveFile(QString &target, const QString &name)
{
    // An empty target starts from the current path, and a non-empty name is joined on with a
    // backslash. The prompter's answer then replaces both.
    if (target.isEmpty())
        target = path;
    if (!name.isEmpty())
        target += QLatin1Char('\\') + name;
    target = prompter().saveFileName(QStringLiteral("Save Comma/Tab Separated File"), target,
                                     QStringLiteral("Spreadsheet (*.csv *.txt)"));
    // An empty answer means cancelled: it returns false and leaves path unchanged.
    if (target.isEmpty())
        return false;
    path = target;
    return true;
}

bool Spreadsheet::writeFile(const QString &target)
{
    // An empty target writes back to the path last read or chosen.
    if (!target.isEmpty())
        path = target;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    // Header rows come first, then data rows, each joined with commas and ended by CR LF.
    for (const auto *rows : {&headerRows, &dataRows})
        for (const SpreadsheetRow &row : *rows)
            out << row.join(QLatin1Char(',')) << "\r\n";
    return true;
}

TransferMatcher::TransferMatcher(Spreadsheet &s, const ImportSettings &importSettings)
    : sheet(s)
    , settings(importSettings)
{
}

void TransferMatcher::detectNameColumns()
{
    nameMode = 0;
}

MatchCounts TransferMatcher::matchRows(TransferObserver *observer)
{
    MatchCounts counts;
    // All five step names are reported in turn before any row is counted.
    for (const char *step : {"Creating club list", "Creating nation list", "Creating staff list",
                             "Creating protected staff list", "Processing spreadsheet"})
        observer->setSummary(QString::fromLatin1(step));
    observer->setProgressRange(sheet.dataRows.size());
    for (int i = 0; i < sheet.dataRows.size(); ++i) {
        // value(0) gives an empty string for a row with no cells, so such a row counts as an
        // error.
        const QString kind = sheet.dataRows.at(i).value(0);
        if (kind == QLatin1String("m"))
            ++counts.matched;
        else if (kind == QLatin1String("n"))
            ++counts.toBeCreated;
        else if (kind == QLatin1String("p"))
            ++counts.protectedPlayers;
        else
            ++counts.errored;
        // Progress runs from 1 to the row count, each step set after its row is counted.
        observer->setProgressValue(i + 1);
        observer->processEvents();
    }
    observer->setSummary(QStringLiteral("Complete"));
    return counts;
}

void TransferMatcher::importRows(TransferObserver *observer)
{
    // Reports a progress step for each data row but changes neither the rows nor any count.
    observer->setSummary(QStringLiteral("Importing Data"));
    observer->setProgressRange(sheet.dataRows.size());
    for (int i = 0; i < sheet.dataRows.size(); ++i) {
        observer->setProgressValue(i + 1);
        observer->processEvents();
    }
    observer->setSummary(QStringLiteral("Import Complete"));
}
