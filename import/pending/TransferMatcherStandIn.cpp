// Stands in for the matcher until import/TransferMatcher.cpp is part of the build (see
// import/CMakeLists.txt), so that the window and the tab's tests link. It resolves nothing: each
// data row counts by its first cell ("m" matched, "n" new, "p" protected, anything else an
// error) and the import changes nothing, but it reports its steps and rows as the real one does.

#include "import/TransferMatcher.h"
#include "spreadsheet/Spreadsheet.h"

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
    TransferObserver silent;
    if (!observer)
        observer = &silent;
    MatchCounts counts;
    for (const char *step : {"Creating club list", "Creating nation list", "Creating staff list",
                             "Creating protected staff list", "Processing spreadsheet"})
        observer->setSummary(QString::fromLatin1(step));
    observer->setProgressRange(sheet.dataRows.size());
    for (int i = 0; i < sheet.dataRows.size(); ++i) {
        const QString kind = sheet.dataRows.at(i).value(0);
        if (kind == QLatin1String("m"))
            ++counts.matched;
        else if (kind == QLatin1String("n"))
            ++counts.toBeCreated;
        else if (kind == QLatin1String("p"))
            ++counts.protectedPlayers;
        else
            ++counts.errored;
        observer->setProgressValue(i + 1);
        observer->processEvents();
    }
    observer->setSummary(QStringLiteral("Complete"));
    return counts;
}

void TransferMatcher::importRows(TransferObserver *observer)
{
    TransferObserver silent;
    if (!observer)
        observer = &silent;
    observer->setSummary(QStringLiteral("Importing Data"));
    observer->setProgressRange(sheet.dataRows.size());
    for (int i = 0; i < sheet.dataRows.size(); ++i) {
        observer->setProgressValue(i + 1);
        observer->processEvents();
    }
    observer->setSummary(QStringLiteral("Import Complete"));
}
