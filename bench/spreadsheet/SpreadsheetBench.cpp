// Speed and memory of reading and writing a transfer spreadsheet of 300,000 rows and 40 columns
// (about 60 MB), each against the plain cost of moving the same bytes:
//   read:  Spreadsheet::readFile vs reading the file in blocks and splitting its lines;
//   write: Spreadsheet::writeFile vs writing the same bytes, line by line, through one buffered
//          stream (with and without the final sync to disk that the writer's safe replace does);
//   memory: peak resident memory of a process that reads the file, above what it held before.
// Usage: bench_spreadsheet [--rows N] [--repetitions N] [--folder DIR]
//        bench_spreadsheet --generate FILE [ROWS]   (only writes the Latin-1 test file)
// Run from an optimised build; every figure is the median of the repetitions after a warm-up.

#include "spreadsheet/Spreadsheet.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// What the window reserves by default: its "Row Buffer:" of 300,000 plus 5.
constexpr qint32 reservedRows = 300005;

const char *const firstNames[] = {"Jos\xE9", "Andr\xE9", "Lukas", "Mateo", "Jo\xE3o", "S\xF8ren", "Luca", "Pierre",
                                  "Ant\xF3nio", "Mehmet", "Bj\xF6rn", "Daniel", "Iker", "Fran\xE7ois", "Thomas", "Ivan"};
const char *const secondNames[] = {"M\xFCller", "Garc\xED" "a", "Silva", "Rossi", "Nov\xE1k", "Jensen", "Dupont", "Smith",
                                   "Kowalski", "Y\xFDlmaz", "\xC5str\xF6m", "Fern\xE1ndez", "Costa", "Petrov", "Brown", "Jones"};
const char *const nations[] = {"Brazil", "Portugal", "Germany", "Spain", "Italy", "France", "England", "Denmark",
                               "Turkey", "Sweden", "Bosnia Herzegovina", "Netherlands", "Argentina", "Poland"};
const char *const clubs[] = {"Sporting Lisboa", "AC Milan", "Real Madrid", "Bayern M\xFCnchen", "Ajax", "Celtic",
                             "Fenerbah\xE7" "e", "Br\xF8ndby IF", "Olympique Lyonnais", "Boca Juniors", "Wis\xB3" "a Krak\xF3w"};

// One transfer-like line of 40 cells: three name columns, 29 data columns, 8 result columns.
QByteArray transferLine(quint32 &seed, int row)
{
    auto next = [&seed](quint32 n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    QByteArray line;
    line.reserve(256);
    line += firstNames[next(16)];
    if (next(2) == 0)
        line += QByteArray(" ") + firstNames[next(16)];
    line += ',';
    line += secondNames[next(16)];
    if (next(2) == 0)
        line += QByteArray(" ") + secondNames[next(16)];
    line += ',';
    if (next(2) == 0)
        line += firstNames[next(16)];
    auto twoDigits = [](quint32 n) { return QByteArray::number(n).rightJustified(2, '0'); };
    line += ',' + twoDigits(1 + next(28)) + '.' + twoDigits(1 + next(12)) + '.' + QByteArray::number(1970 + next(20));
    line += ',';
    line += nations[next(14)];
    line += ',';
    if (next(5) == 0)
        line += nations[next(14)];
    line += ",01.07." + QByteArray::number(1995 + next(6)) + ",30.06." + QByteArray::number(2002 + next(5));
    line += ',' + QByteArray::number(next(40000) * 250);
    line += ',';
    line += clubs[next(11)];
    line += ',';
    if (next(8) == 0)
        line += clubs[next(11)];
    for (int j = 9; j <= 29; ++j)
        line += ',' + QByteArray::number(next(j >= 25 ? 200 : 21));
    line += ',' + QByteArray::number(100000 + row) + ',' + QByteArray::number(next(230)) + ",-1," +
            QByteArray::number(next(11800)) + ",-126,0,0,0";
    return line;
}

QByteArray headerLine()
{
    return "First Name,Second Name,Common Name,DOB,Nation1,Nation2,Contract start,Contract end,Value,Club,"
           "On loan from,GK,SW,D,DM,M,AM,ST,WB,FR,Right,Left,Center,Right Foot,Left Foot,Int Caps,Int Goals,"
           "Current Ability,Potential Ability,Home Reputation,Current Reputation,Squad no.,Staff ID,Nation1 ID,"
           "Nation2 ID,Club ID,Loan Club ID,Protected?,Errored,New Player";
}

void generate(const QString &fileName, int rows, bool utf8)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(fileName));
    QByteArray block = headerLine() + "\r\n";
    quint32 seed = 20011;
    for (int row = 0; row < rows; ++row) {
        const QByteArray line = transferLine(seed, row);
        block += utf8 ? QString::fromLatin1(line).toUtf8() : line;
        block += "\r\n";
        if (block.size() > (1 << 20)) {
            file.write(block);
            block.clear();
        }
    }
    file.write(block);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Medians in milliseconds of the elapsed time and of the process's processor time: on a
// machine shared with other work the processor time is the steadier of the two.
struct Timing
{
    double wall;
    double cpu;
};

// cleanup runs after each timed run, untimed: it frees what the run built.
Timing measure(int repetitions, const std::function<void()> &run, const std::function<void()> &cleanup = {})
{
    run();
    if (cleanup)
        cleanup();
    std::vector<double> walls, cpus;
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer timer;
        const double cpu = processCpuMs();
        timer.start();
        run();
        walls.push_back(timer.nsecsElapsed() / 1e6);
        cpus.push_back(processCpuMs() - cpu);
        if (cleanup)
            cleanup();
    }
    return {median(walls), median(cpus)};
}

void report(const char *what, Timing t, const Timing *baseline = nullptr)
{
    std::printf("%-48s wall %8.1f ms  cpu %8.1f ms", what, t.wall, t.cpu);
    if (baseline)
        std::printf("   (%.2fx / %.2fx)", t.wall / baseline->wall, t.cpu / baseline->cpu);
    std::printf("\n");
}

qint64 linesByBlocks(const QString &fileName)
{
    QFile file(fileName);
    file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    std::vector<char> block(1 << 20);
    qint64 lines = 0;
    for (qint64 n; (n = file.read(block.data(), qint64(block.size()))) > 0;) {
        for (const char *p = block.data(), *end = p + n; (p = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)))); ++p)
            ++lines;
    }
    return lines;
}

// The peak resident size of this process's memory. getrusage() is no use in a child started by
// a large parent: Linux keeps the parent's size, copied at the fork, as the peak across exec.
long maxResidentKb()
{
    long peak = 0;
    if (FILE *f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            if (std::sscanf(line, "VmHWM: %ld", &peak) == 1)
                break;
        }
        std::fclose(f);
    }
    if (peak == 0) {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        peak = usage.ru_maxrss;
    }
    return peak;
}

long currentResidentKb()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Child mode: read the file once and print the resident memory before and at the peak (kB), the
// rows read and the read's elapsed and processor time (ms).
int readPeak(const QString &fileName, bool repair)
{
    const long before = currentResidentKb();
    Spreadsheet sheet(repair);
    sheet.setQuiet(true);
    QElapsedTimer timer;
    const double cpu = processCpuMs();
    timer.start();
    SpreadsheetReadOptions options;
    options.tableOnly = true; // as the window's import reads a transfer sheet
    sheet.readFile(fileName, options);
    std::printf("%ld %ld %d %.1f %.1f\n", before, maxResidentKb(), int(sheet.dataRowCount()), timer.nsecsElapsed() / 1e6,
                processCpuMs() - cpu);
    std::fflush(stdout);
    _exit(0); // the rows need not be freed one by one
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("Halvering"));
    QCoreApplication::setApplicationName(QStringLiteral("CorvaneBench"));
    initLocaleDelimiter();

    QStringList args = app.arguments();
    if (args.size() >= 3 && args.at(1) == QLatin1String("--read-peak")) {
        if (args.size() >= 4)
            QDir::setCurrent(args.at(3));
        return readPeak(args.at(2), args.size() >= 4);
    }

    if (args.size() >= 3 && args.at(1) == QLatin1String("--generate")) {
        generate(args.at(2), args.size() >= 4 ? args.at(3).toInt() : 300000, false);
        return 0;
    }

    int rows = 300000;
    int repetitions = 5;
    QString folder;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--rows"))
            rows = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--repetitions"))
            repetitions = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--folder"))
            folder = args.at(i + 1);
    }
    QTemporaryDir temporary(folder.isEmpty() ? QDir::tempPath() + QStringLiteral("/bench_spreadsheet") : folder + QStringLiteral("/bench_spreadsheet"));
    const QDir dir(temporary.path());
    const QString latin1File = dir.filePath(QStringLiteral("transfers_latin1.csv"));
    const QString utf8File = dir.filePath(QStringLiteral("transfers_utf8.csv"));
    generate(latin1File, rows, false);
    generate(utf8File, rows, true);
    // A repair file of the usual kind: names that hold the delimiter, none of them in the sheet
    // but one, so every line is searched for all of them.
    {
        QFile repair(dir.filePath(QStringLiteral("delimiter_repair.txt")));
        repair.open(QIODevice::WriteOnly);
        for (int i = 0; i < 19; ++i)
            repair.write("Some Club, Number " + QByteArray::number(i) + "\r\n");
        repair.write("Bosnia, Herzegovina\r\n");
    }
    std::printf("rows %d, 40 columns: Latin-1 file %.1f MB, UTF-8 file %.1f MB; medians of %d after a warm-up;\n"
                "(a / b): ratio of wall and of cpu time to the baseline named\n", rows,
                QFileInfo(latin1File).size() / 1e6, QFileInfo(utf8File).size() / 1e6, repetitions);

    // Reading. The rows are freed after each timed read; freeing is timed on its own.
    const Timing splitLines = measure(repetitions, [&] { linesByBlocks(latin1File); });
    report("read  baseline: 1 MB blocks + line split", splitLines);
    QVector<QStringList> streamRows;
    const Timing textStream = measure(
        repetitions,
        [&] {
            QFile file(latin1File);
            file.open(QIODevice::ReadOnly);
            QTextStream in(&file);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
            in.setEncoding(QStringConverter::Latin1);
#else
            in.setCodec("Latin-1");
#endif
            streamRows.reserve(reservedRows);
            QString line;
            while (in.readLineInto(&line))
                streamRows.append(line.split(QLatin1Char(',')));
        },
        [&] { streamRows = QVector<QStringList>(); });
    report("read  baseline: QTextStream lines + split", textStream);
    std::unique_ptr<Spreadsheet> read;
    const auto readWith = [&](const QString &file, bool repair) {
        return [&, file, repair] {
            read.reset(new Spreadsheet(repair));
            read->setQuiet(true);
            SpreadsheetReadOptions options;
            options.reservedRows = reservedRows; // as the window's import does
            options.tableOnly = true;
            read->readFile(file, options);
        };
    };
    const auto freeRows = [&] { read.reset(); };
    report("read  Spreadsheet::readFile, Latin-1", measure(repetitions, readWith(latin1File, false), freeRows), &textStream);
    report("read  Spreadsheet::readFile, UTF-8", measure(repetitions, readWith(utf8File, false), freeRows), &textStream);
    {
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        report("read  readFile, Latin-1, 20 repair pairs", measure(repetitions, readWith(latin1File, true), freeRows),
               &textStream);
        QDir::setCurrent(previous);
    }
    report("free  the rows of a read (destruction)", measure(repetitions, [&] { read.reset(); }, readWith(latin1File, false)));
    read.reset();

    // Writing.
    Spreadsheet sheet;
    sheet.setQuiet(true);
    sheet.readFile(latin1File);
    const QString written = dir.filePath(QStringLiteral("written.csv"));
    const Timing write = measure(repetitions, [&] { sheet.writeFile(written); });
    QFile writtenFile(written);
    writtenFile.open(QIODevice::ReadOnly);
    const QByteArray bytes = writtenFile.readAll();
    writtenFile.close();
    std::vector<std::pair<int, int>> lines; // the same bytes, line by line
    for (int start = 0; start < bytes.size();) {
        const int end = bytes.indexOf('\n', start) + 1;
        lines.emplace_back(start, end - start);
        start = end;
    }
    const QString plain = dir.filePath(QStringLiteral("plain.csv"));
    const Timing stream = measure(repetitions, [&] {
        QFile file(plain);
        file.open(QIODevice::WriteOnly);
        for (const auto &line : lines)
            file.write(bytes.constData() + line.first, line.second);
    });
    const Timing safeStream = measure(repetitions, [&] {
        QSaveFile file(plain);
        file.open(QIODevice::WriteOnly);
        for (const auto &line : lines)
            file.write(bytes.constData() + line.first, line.second);
        file.commit();
    });
    const Timing textOut = measure(repetitions, [&] {
        QFile file(plain);
        file.open(QIODevice::WriteOnly);
        QTextStream out(&file);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        out.setEncoding(QStringConverter::Latin1);
#else
        out.setCodec("Latin-1");
#endif
        for (int row = 0; row < sheet.headerRowCount(); ++row)
            out << sheet.headerRow(row).join(localeDelimiter) << "\r\n";
        for (int row = 0; row < sheet.dataRowCount(); ++row)
            out << sheet.dataRow(row).join(localeDelimiter) << "\r\n";
    });
    // What no writer of these rows can avoid: visiting the text of 12 million separate strings.
    qint64 visited = 0;
    const Timing visit = measure(repetitions, [&] {
        QString scratch;
        for (int row = 0; row < sheet.dataRowCount(); ++row) {
            for (int column = 0; column < sheet.cellCount(row); ++column) {
                const QStringView cell = sheet.cellText(row, column, scratch);
                visited += cell.size() + (cell.isEmpty() ? 0 : cell.at(0).unicode());
            }
        }
    });
    report("write floor: visit every cell's text", visit);
    report("write baseline: same bytes, one buffered QFile", stream);
    report("write baseline: same bytes, QSaveFile + commit", safeStream, &stream);
    report("write QTextStream Latin-1 of the rows", textOut, &stream);
    report("write Spreadsheet::writeFile (vs buffered QFile)", write, &stream);
    report("write Spreadsheet::writeFile (vs QSaveFile)", write, &safeStream);

    // Memory: a fresh process per read.
    for (const auto &run : {std::make_pair(latin1File, false), std::make_pair(utf8File, false), std::make_pair(latin1File, true)}) {
        QProcess child;
        QStringList childArgs{QStringLiteral("--read-peak"), run.first};
        if (run.second)
            childArgs << dir.path();
        child.start(QCoreApplication::applicationFilePath(), childArgs);
        child.waitForFinished(-1);
        long before = 0, peak = 0;
        int dataRows = 0;
        double wall = 0, cpu = 0;
        std::sscanf(child.readAllStandardOutput().constData(), "%ld %ld %d %lf %lf", &before, &peak, &dataRows, &wall, &cpu);
        std::printf("fresh process, read %-7s%-9s: peak %.0f MB, %.0f MB above the %.0f MB before; %d data rows; "
                    "wall %.0f ms, cpu %.0f ms\n",
                    run.first == utf8File ? "UTF-8" : "Latin-1", run.second ? " + repair" : "", peak / 1024.0,
                    (peak - before) / 1024.0, before / 1024.0, dataRows, wall, cpu);
    }
    return 0;
}
