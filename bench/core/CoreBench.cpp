// Times the database and spreadsheet work on the full-scale sample, each beside a baseline
// measured in the same run: loading (with its validation pass) beside reading the same files'
// bytes, saving beside writing the same bytes, reading the transfer spreadsheet beside reading
// its bytes and splitting them into lines, the validation pass alone, and findOrAddName for
// 100,000 new names beside inserting the same texts into a plain hash. Each figure is the
// median of several repetitions after one warm-up run.
//
// usage: corvane-bench-core DB_FOLDER SPREADSHEET [--repetitions N]

#include "app/ProgressWindow.h"
#include "database/Database.h"
#include "database/Tables.h"
#include "database/Text.h"
#include "database/Validation.h"
#include "spreadsheet/Spreadsheet.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

namespace {

struct Timing
{
    double wallMs = 0;
    double cpuMs = 0;
};

double cpuNowMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// prepare runs before each repetition, outside the timing (e.g. restoring a table).
Timing median(int repetitions, const std::function<void()> &work, const std::function<void()> &prepare = {})
{
    if (prepare)
        prepare();
    work(); // warm-up: page cache, allocator, lazily built tables
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int i = 0; i < repetitions; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = cpuNowMs();
        work();
        cpu.push_back(cpuNowMs() - cpuStart);
        wall.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[wall.size() / 2], cpu[cpu.size() / 2]};
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QStringList databaseFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name);
}

QTextStream out(stdout);

void printRow(const QString &what, const Timing &measured, const QString &baselineName, const Timing &baseline)
{
    const auto pair = [](double a, double b, int precision) {
        return QStringLiteral("%1/%2").arg(a, 0, 'f', precision).arg(b, 0, 'f', precision);
    };
    out << QStringLiteral("%1 %2 | %3 %4 | %5\n")
               .arg(what, -34)
               .arg(pair(measured.wallMs, measured.cpuMs, 0), 13)
               .arg(baselineName, -34)
               .arg(pair(baseline.wallMs, baseline.cpuMs, 0), 13)
               .arg(pair(measured.wallMs / qMax(baseline.wallMs, 0.001), measured.cpuMs / qMax(baseline.cpuMs, 0.001), 1),
                    9);
    out.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Halvering"));
    QCoreApplication::setApplicationName(QStringLiteral("Corvane"));

    QStringList args = app.arguments().mid(1);
    int repetitions = 5;
    const int repetitionsAt = args.indexOf(QStringLiteral("--repetitions"));
    if (repetitionsAt >= 0 && repetitionsAt + 1 < args.size()) {
        repetitions = qMax(1, args[repetitionsAt + 1].toInt());
        args.erase(args.begin() + repetitionsAt, args.begin() + repetitionsAt + 2);
    }
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: corvane-bench-core DB_FOLDER SPREADSHEET [--repetitions N]\n";
        return 2;
    }
    const QString dbFolder = QDir(args[0]).absolutePath();
    const QString sheetPath = args[1];

    QTemporaryDir work;
    if (!work.isValid())
        qFatal("no temporary folder");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, work.path());
    initTextTables();
    initLocaleDelimiter();

    out << "Times in ms, wall clock / processor, median of " << repetitions
        << " runs after one warm-up. Ratio: measured / baseline.\n\n";
    out << QStringLiteral("%1 %2 | %3 %4 | %5\n")
               .arg(QStringLiteral("Measured"), -34)
               .arg(QStringLiteral("ms"), 13)
               .arg(QStringLiteral("Baseline"), -34)
               .arg(QStringLiteral("ms"), 13)
               .arg(QStringLiteral("Ratio"), 9);

    // Load with validation vs the bytes of the same files.
    const QStringList files = databaseFiles(dbFolder);
    qint64 databaseBytes = 0;
    const Timing readBytes = median(repetitions, [&] {
        databaseBytes = 0;
        for (const QString &name : files)
            databaseBytes += readAll(dbFolder + QLatin1Char('/') + name).size();
    });
    Database database;
    const QString indexPath = dbFolder + QStringLiteral("/index.dat");
    const Timing load = median(repetitions, [&] {
        if (!database.load(indexPath))
            qFatal("the database could not be loaded");
    });
    printRow(QStringLiteral("Load + validation (%1 MB)").arg(databaseBytes / 1e6, 0, 'f', 1), load,
             QStringLiteral("Read the %1 files' bytes").arg(files.size()), readBytes);

    // Save vs writing the very bytes the save wrote.
    const QString saveFolder = work.filePath(QStringLiteral("saved"));
    const QString bytesFolder = work.filePath(QStringLiteral("bytes"));
    QDir().mkpath(saveFolder);
    QDir().mkpath(bytesFolder);
    const Timing save = median(repetitions, [&] {
        if (!database.save(saveFolder + QStringLiteral("/index.dat")))
            qFatal("the database could not be saved");
    });
    QVector<QPair<QString, QByteArray>> saved;
    for (const QString &name : databaseFiles(saveFolder))
        saved.append({bytesFolder + QLatin1Char('/') + name, readAll(saveFolder + QLatin1Char('/') + name)});
    const Timing writeBytes = median(repetitions, [&] {
        for (const auto &file : qAsConst(saved))
            writeAll(file.first, file.second);
    });
    printRow(QStringLiteral("Save (validation included)"), save, QStringLiteral("Write the same bytes"), writeBytes);

    // The validation pass alone, beside reading the bytes it derives its data from.
    const Timing validation = median(repetitions, [&] {
        ProgressWindow window(QStringLiteral("Progress Dialog Window"), 100);
        validate(window);
    });
    printRow(QStringLiteral("Validation pass alone"), validation, QStringLiteral("Read the files' bytes"), readBytes);

    // findOrAddName: 100,000 names that are not in the table yet, each added once.
    const int newNames = 100000;
    QStringList texts;
    texts.reserve(newNames);
    for (int i = 0; i < newNames; ++i)
        texts.append(QStringLiteral("Benchname%1").arg(i, 6, 36, QLatin1Char('a')));
    const QVector<NameRecord> originalNames = tables().secondNames;
    const qint32 nation = tables().nations.isEmpty() ? -1 : 0;
    const Timing addNames = median(
        repetitions,
        [&] {
            for (const QString &text : qAsConst(texts))
                findOrAddName(tables().secondNames, text, nation);
        },
        [&] {
            tables().secondNames = originalNames;
            // The first call after the restore rebuilds the table's index: part of the work.
            invalidateNameIndex(tables().secondNames);
        });
    const Timing hashNames = median(repetitions, [&] {
        QHash<QString, qint32> hash;
        for (int i = 0; i < texts.size(); ++i)
            hash.insert(texts[i], i);
    });
    tables().secondNames = originalNames;
    invalidateNameIndex(tables().secondNames);
    printRow(QStringLiteral("findOrAddName, 100,000 new names"), addNames, QStringLiteral("Insert the texts in a QHash"),
             hashNames);

    // The transfer spreadsheet, read as the import reads it, vs its bytes split into lines.
    int sheetRows = 0;
    const Timing readSheet = median(repetitions, [&] {
        Spreadsheet sheet(true);
        sheet.setQuiet(true);
        if (!sheet.readFile(sheetPath, 1, false))
            qFatal("cannot read %s", qPrintable(sheetPath));
        sheetRows = sheet.dataRows.size();
    });
    qint64 sheetBytes = 0;
    const Timing splitLines = median(repetitions, [&] {
        const QByteArray bytes = readAll(sheetPath);
        sheetBytes = bytes.size();
        const QList<QByteArray> lines = bytes.split('\n');
        if (lines.size() < sheetRows)
            qFatal("fewer lines than rows");
    });
    printRow(QStringLiteral("Read spreadsheet (%1 rows, %2 MB)").arg(sheetRows).arg(sheetBytes / 1e6, 0, 'f', 1),
             readSheet, QStringLiteral("Read its bytes, split lines"), splitLines);
    return 0;
}
