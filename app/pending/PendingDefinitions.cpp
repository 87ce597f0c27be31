// Stand-ins for definitions that other subsystems are still building, so that the window, its
// tests and the scripts can be built before they are merged. app/CMakeLists.txt compiles each
// group only while the file that will hold the real definition is missing; once all are
// merged this folder can go.

#ifdef CORVANE_PENDING_DATABASE
#include "database/Database.h"

// Nothing can be read yet: every load fails, and a save is never reached without a load.
bool Database::load(const QString &)
{
    loaded = false;
    return false;
}

bool Database::save(const QString &)
{
    return false;
}
#endif

#ifdef CORVANE_PENDING_TEXT
#include "database/Text.h"

void initTextTables() {}
#endif

#ifdef CORVANE_PENDING_SPREADSHEET
#include "spreadsheet/Spreadsheet.h"

qint32 readBuffer = 300005;
QChar localeDelimiter = QLatin1Char(',');
void initLocaleDelimiter() {}
#endif
