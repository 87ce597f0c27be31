// bench_import prepare DB WORKDIR: writes WORKDIR/transfers_300k.csv for the database (300,000
//     rows, 100,000 of them new players), protected_players_300k.csv (50 of its players) and the key tables the pandas peer merges against:
//     staff.csv (players' names, birth date and year, staff ID), clubs.csv, nations.csv.
// bench_import measure DB SHEET: loads DB, then times reading and matching SHEET, and importing it.

#include "database/Database.h"
#include "database/GameDate.h"
#include "database/Tables.h"
#include "database/Text.h"
#include "sample/SampleTransfers.h"
#include "import/TransferMatcher.h"
#include "spreadsheet/Spreadsheet.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include "import/ImportChanges.h"
#include "import/TransferReview.h"
#include <QTextStream>

#include <ctime>

namespace {

QString indexPath(const QString &argument)
{
    return QFileInfo(argument).isDir() ? QDir(argument).filePath(QStringLiteral("index.dat")) : argument;
}

bool writeKeyTables(const Tables &t, const QString &folder)
{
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
    const bool measureOptions = args.size() == 3 || (args.size() == 4 && args[0] == QLatin1String("measure"));
    if (!measureOptions || (args[0] != QLatin1String("prepare") && args[0] != QLatin1String("measure"))) {
        err << "usage: bench_import prepare DB WORKDIR | bench_import measure DB SHEET [--changes]\n";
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
        SampleTransfers::fill(database.tables(), transfers, protectedPlayers, SampleTransfers::benchmarkPlan());
        protectedPlayers.setQuiet(true);
        const bool ok = transfers.writeFile(QDir(args[2]).filePath(QStringLiteral("transfers_300k.csv")))
                        && protectedPlayers.writeFile(QDir(args[2]).filePath(QStringLiteral("protected_players_300k.csv")))
                        && writeKeyTables(database.tables(), args[2]);
        return ok ? 0 : 1;
    }

    // Lookup files are read from, and created in, the working directory: keep them out of the tree.
    // Wall-clock and processor time: on a shared machine the second is the steadier figure.
    const auto cpuMs = [] { return qint64(std::clock()) * 1000 / CLOCKS_PER_SEC; };
    const qint64 cpuStart = cpuMs();
    QElapsedTimer timer;
    timer.start();
    Spreadsheet sheet(true);
    if (!sheet.readFile(args[2])) {
        err << "cannot read " << args[2] << "\n";
        return 1;
    }
    const qint64 readMs = timer.elapsed();
    const qint64 readCpu = cpuMs() - cpuStart;
    TransferMatcher matcher(database.tables(), sheet, ImportSettings());
    matcher.detectNameColumns();
    const MatchCounts counts = matcher.matchRows();
    const qint64 matchMs = timer.elapsed() - readMs;
    const qint64 matchCpu = cpuMs() - cpuStart - readCpu;
    // The review the tab shows: its first screen of rows, and every row (corvane-cli's --report).
    timer.restart();
    const qint64 reviewCpuStart = cpuMs();
    const TransferReview review(database.tables(), sheet, matcher.names, ImportSettings());
    int worded = 0;
    for (int row = 0; row < qMin(50, review.rowCount()); ++row)
        worded += review.review(row).description().size() > 0 ? 1 : 0;
    const qint64 firstScreenMs = timer.elapsed();
    const qint64 firstScreenCpu = cpuMs() - reviewCpuStart;
    for (int row = 0; row < review.rowCount(); ++row)
        worded += review.review(row).description().size() > 0 ? 1 : 0;
    const qint64 allRowsMs = timer.elapsed() - firstScreenMs;
    const qint64 allRowsCpu = cpuMs() - reviewCpuStart - firstScreenCpu;
    // Every row's facet on a fresh review, as the tab works them out after matching (with the
    // players' keys the matching made), and then its first screen of rows again.
    timer.restart();
    qint64 cpuMark = cpuMs();
    TransferReview fresh(database.tables(), sheet, matcher.names, ImportSettings(), matcher.staffKeys());
    fresh.prepareFacets();
    const QVector<int> facets = fresh.facetCounts();
    const qint64 facetsMs = timer.elapsed();
    const qint64 facetsCpu = cpuMs() - cpuMark;
    timer.restart();
    for (int row = 0; row < qMin(50, fresh.rowCount()); ++row)
        worded += fresh.review(row).description().size() > 0 ? 1 : 0;
    const qint64 firstScreenAfterFacetsMs = timer.elapsed();

    // The import as corvane-cli runs it; with "--changes" as the tab runs it, keeping the change list.
    const bool withChanges = args.size() == 4 && args[3] == QLatin1String("--changes");
    ImportChanges changes;
    timer.restart();
    const qint64 importCpuStart = cpuMs();
    matcher.importRows(nullptr, withChanges ? &changes : nullptr);
    const qint64 importMs = timer.elapsed();
    const qint64 importCpu = cpuMs() - importCpuStart;

    out << "rows " << sheet.dataRowCount() << "\n"
        << "matched " << counts.matched << ", new " << counts.toBeCreated << ", protected " << counts.protectedPlayers
        << ", errored " << counts.errored << "\n"
        << "read ms " << readMs << " (cpu " << readCpu << ")\n"
        << "match ms " << matchMs << " (cpu " << matchCpu << ")\n"
        << "read+match ms " << (readMs + matchMs) << " (cpu " << (readCpu + matchCpu) << ")\n"
        << "review ms: first 50 rows " << firstScreenMs << " (cpu " << firstScreenCpu << "), all rows " << allRowsMs
        << " (cpu " << allRowsCpu << ")\n"
        << "facets ms " << facetsMs << " (cpu " << facetsCpu << "; matched " << facets[0] << ", with warnings " << facets[1] << ", new " << facets[2]
        << ", possible duplicates " << facets[3] << ", protected " << facets[4] << ", errors " << facets[5]
        << "), then the first 50 rows " << firstScreenAfterFacetsMs << "\n"

        << "import ms " << importMs << " (cpu " << importCpu << ")" << (withChanges ? ", with the change list" : "")
        << "\n";
    if (withChanges)
        out << "changes " << changes.items.size() << " (" << (changes.items.size() * qint64(sizeof(ImportChange))) / 1024 / 1024
            << " MB)\n";
    return 0;
}
