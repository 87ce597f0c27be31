// import_bench prepare DB WORKDIR: writes WORKDIR/transfers_300k.csv for the database (300,000
//     rows, 100,000 of them new players) and the key tables the pandas peer merges against:
//     staff.csv (players' names, birth date and year, staff ID), clubs.csv, nations.csv.
// import_bench measure DB SHEET: loads DB, then times reading and matching SHEET, and importing it
//     (CORVANE_BENCH_REPETITIONS runs after a warm-up, default 1; medians).

#include "database/Database.h"
#include "database/GameDate.h"
#include "database/Tables.h"
#include "database/Text.h"
#include "import/SampleTransfers.h"
#include "import/TransferMatcher.h"
#include "spreadsheet/Spreadsheet.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

// Processor time of the process: the steadier figure on a machine shared with other work.
qint64 cpuNowMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

QString indexPath(const QString &argument)
{
    return QFileInfo(argument).isDir() ? QDir(argument).filePath(QStringLiteral("index.dat")) : argument;
}

bool writeKeyTables(const QString &folder)
{
    const Tables &t = tables();
    const QDir dir(folder);
    bool ok = true;

    Spreadsheet staff(false);
    staff.setQuiet(true);
    staff.appendHeaderRow({QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("common"),
                           QStringLiteral("dob"), QStringLiteral("year"), QStringLiteral("id")});
    for (const StaffRecord &s : t.staff) {
        if (!s.isPlayer())
            continue;
        staff.appendDataRow({s.firstName >= 0 ? nameText(t.firstNames, s.firstName) : QString(),
                             s.secondName >= 0 ? nameText(t.secondNames, s.secondName) : QString(),
                             s.commonName >= 0 ? nameText(t.commonNames, s.commonName) : QString(),
                             formatDate(s.dateOfBirth, 0, true), QString::number(s.yearOfBirth), QString::number(s.id)});
    }
    ok &= staff.writeFile(dir.filePath(QStringLiteral("staff.csv")));

    Spreadsheet clubs(false);
    clubs.setQuiet(true);
    clubs.appendHeaderRow({QStringLiteral("long"), QStringLiteral("short"), QStringLiteral("id")});
    for (const ClubRecord &c : t.clubs)
        clubs.appendDataRow({decodeRecordText(c.name, int(sizeof(c.name))),
                             decodeRecordText(c.shortName, int(sizeof(c.shortName))), QString::number(c.id)});
    ok &= clubs.writeFile(dir.filePath(QStringLiteral("clubs.csv")));

    Spreadsheet nations(false);
    nations.setQuiet(true);
    nations.appendHeaderRow(QStringLiteral("name"), QStringLiteral("id"));
    for (const NationRecord &n : t.nations)
        nations.appendDataRow(decodeRecordText(n.name, int(sizeof(n.name))), QString::number(n.id));
    ok &= nations.writeFile(dir.filePath(QStringLiteral("nations.csv")));
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    initTextTables();
    initLocaleDelimiter();
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 3 || (args[0] != QLatin1String("prepare") && args[0] != QLatin1String("measure"))) {
        err << "usage: import_bench prepare DB WORKDIR | import_bench measure DB SHEET\n";
        return 2;
    }

    Database database;
    if (!database.load(indexPath(args[1]))) {
        err << "cannot load " << args[1] << "\n";
        return 1;
    }

    if (args[0] == QLatin1String("prepare")) {
        QDir().mkpath(args[2]);
        Spreadsheet transfers(false);
        Spreadsheet protectedPlayers(false);
        transfers.setQuiet(true);
        SampleTransfers::fill(transfers, protectedPlayers, SampleTransfers::benchmarkPlan());
        const bool ok = transfers.writeFile(QDir(args[2]).filePath(QStringLiteral("transfers_300k.csv")))
                        && writeKeyTables(args[2]);
        return ok ? 0 : 1;
    }

    // Lookup files are read from, and created in, the working directory: keep them out of the tree.
    // One warm-up run, then the medians of the repetitions; each run starts from the database as
    // loaded, since an import adds its new players to the tables.
    const int repetitions = qMax(1, qEnvironmentVariableIntValue("CORVANE_BENCH_REPETITIONS"));
    std::vector<qint64> readTimes, matchTimes, importTimes, readMatchCpu, importCpu;
    MatchCounts counts;
    int rows = 0;
    for (int run = 0; run <= repetitions; ++run) {
        if (run > 0 && !database.load(indexPath(args[1]))) {
            err << "cannot load " << args[1] << "\n";
            return 1;
        }
        QElapsedTimer timer;
        timer.start();
        const qint64 cpuStart = cpuNowMs();
        Spreadsheet sheet(true);
        if (!sheet.readFile(args[2], 1, false)) {
            err << "cannot read " << args[2] << "\n";
            return 1;
        }
        const qint64 readMs = timer.elapsed();
        TransferMatcher matcher(sheet, ImportSettings());
        matcher.detectNameColumns();
        counts = matcher.matchRows();
        const qint64 matchMs = timer.elapsed() - readMs;
        const qint64 cpuMatched = cpuNowMs();
        timer.restart();
        matcher.importRows();
        const qint64 importMs = timer.elapsed();
        const qint64 cpuImported = cpuNowMs();
        rows = sheet.dataRows.size();
        if (run > 0) {
            readTimes.push_back(readMs);
            matchTimes.push_back(matchMs);
            importTimes.push_back(importMs);
            readMatchCpu.push_back(cpuMatched - cpuStart);
            importCpu.push_back(cpuImported - cpuMatched);
        }
    }
    const auto median = [](std::vector<qint64> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::vector<qint64> readMatchTimes;
    for (size_t i = 0; i < readTimes.size(); ++i)
        readMatchTimes.push_back(readTimes[i] + matchTimes[i]);

    out << "rows " << rows << "\n"
        << "matched " << counts.matched << ", new " << counts.toBeCreated << ", protected " << counts.protectedPlayers
        << ", errored " << counts.errored << "\n"
        << "median of " << repetitions << " runs after one warm-up\n"
        << "read ms " << median(readTimes) << "\n"
        << "match ms " << median(matchTimes) << "\n"
        << "read+match ms " << median(readMatchTimes) << "\n"
        << "import ms " << median(importTimes) << "\n"
        << "read+match cpu ms " << median(readMatchCpu) << "\n"
        << "import cpu ms " << median(importCpu) << "\n";
    return 0;
}
