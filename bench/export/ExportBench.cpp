// Times each export of the catalogue on the full-scale sample database: building its rows
// alone (into a sink that keeps nothing), and building plus writing the file as the tab and
// corvane-cli do, next to writing the very same bytes line by line with one buffered stream.
// Each figure is the median of several repetitions after one warm-up run.

#include "database/Database.h"
#include "sample/SampleDatabase.h"
#include "database/Tables.h"
#include "database/Text.h"
#include "export/ExportCatalogue.h"
#include "export/ExportRun.h"
#include "export/ExportSink.h"
#include "spreadsheet/Spreadsheet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// Wall-clock and processor time of one piece of work, in milliseconds. On a shared machine the
// processor time is the steadier figure; the wall-clock time also holds waits for the disk.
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

Timing median(int repetitions, const std::function<void()> &work)
{
    work(); // warm-up: page cache, allocator, lazily built tables
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int i = 0; i < repetitions; ++i) {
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
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The baseline: the finished bytes written one line at a time through one buffered file.
void writeLines(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    const char *data = bytes.constData();
    const int size = bytes.size();
    int start = 0;
    while (start < size) {
        int end = bytes.indexOf('\n', start);
        end = end < 0 ? size : end + 1;
        file.write(data + start, end - start);
        start = end;
    }
    file.close();
}

// The second baseline: the same text, one string per line, through one buffered text stream
// with the Latin-1 codec, as the simplest program writing these lines would do.
void writeText(const QString &path, const QStringList &lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    QTextStream stream(&file);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    stream.setEncoding(QStringConverter::Latin1);
#else
    stream.setCodec("Latin-1");
#endif
    for (const QString &line : lines)
        stream << line;
    stream.flush();
    file.close();
}

// Counts the rows and drops every cell: what an export costs before any byte is made.
class RowCounter final : public ExportSink
{
public:
    int rows = 0;
    void begin(quint32) override {}
    void headerRow(const QStringList &) override {}
    void text(QStringView) override {}
    void number(qint64) override {}
    void empty() override {}
    int addShared(QStringView) override { return 0; }
    void shared(int) override {}
    bool endRow() override
    {
        ++rows;
        return true;
    }
};

QStringList linesOf(const QByteArray &bytes)
{
    QStringList lines;
    int start = 0;
    while (start < bytes.size()) {
        int end = bytes.indexOf('\n', start);
        end = end < 0 ? bytes.size() : end + 1;
        lines.append(QString::fromLatin1(bytes.constData() + start, end - start));
        start = end;
    }
    return lines;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Halvering"));
    QCoreApplication::setApplicationName(QStringLiteral("Corvane"));

    QString sampleFolder;
    int repetitions = 5;
    int only = -1;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--sample") && i + 1 < args.size())
            sampleFolder = args[++i];
        else if (args[i] == QLatin1String("--repetitions") && i + 1 < args.size())
            repetitions = qMax(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--only") && i + 1 < args.size())
            only = args[++i].toInt();
    }

    QTemporaryDir work;
    if (!work.isValid())
        qFatal("no temporary folder");
    // Keep the spreadsheets' remembered path out of the user's settings store.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, work.path());
    initTextTables();
    initLocaleDelimiter();

    QTextStream out(stdout);
    Database database;
    if (sampleFolder.isEmpty()) {
        out << "Building the full-scale sample database in memory ..." << Qt::endl;
        buildSampleTables(database.tables(), false);
    } else {
        if (!database.load(sampleFolder + QStringLiteral("/index.dat")))
            qFatal("the sample database could not be loaded");
    }
    const Tables &t = database.tables();
    out << "Staff " << t.staff.size() << ", players " << t.players.size() << ", clubs " << t.clubs.size()
        << ", national clubs " << t.natClubs.size() << ", cities " << t.cities.size() << "; median of "
        << repetitions << " runs\n\n";
    out << "Times in ms, wall clock / processor. Build: the export's rows built into a sink that keeps\n"
           "nothing. Export: the rows built and streamed into the file as the tab and corvane-cli do. Bytes: the same bytes written line by line\n"
           "through one buffered file. Text: the same lines through one buffered Latin-1 text stream.\n"
           "Ratios: Export / Bytes and Export / Text.\n\n";
    out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9\n")
               .arg(QStringLiteral("Export"), -52)
               .arg(QStringLiteral("Rows"), 7)
               .arg(QStringLiteral("MB"), 5)
               .arg(QStringLiteral("Build"), 13)
               .arg(QStringLiteral("Export"), 13)
               .arg(QStringLiteral("Bytes"), 11)
               .arg(QStringLiteral("Text"), 11)
               .arg(QStringLiteral("Ratio"), 11)
               .arg(QStringLiteral("Ratio text"), 11);
    out.flush();

    const QVector<ExportEntry> catalogue = exportCatalogue();
    for (const ExportEntry &entry : catalogue) {
        if (only >= 0 && entry.id != only)
            continue;
        const QString exported = work.filePath(QStringLiteral("export-%1.csv").arg(entry.id));
        const QString baseline = work.filePath(QStringLiteral("baseline-%1.csv").arg(entry.id));

        int rows = 0;
        const Timing build = median(repetitions, [&] {
            RowCounter counter;
            entry.run(t, counter, Accents::Fold);
            rows = counter.rows;
        });
        const Timing exportTime = median(repetitions, [&] {
            ExportRun run(t, entry);
            if (!run.writeTo(exported))
                qFatal("%s", qPrintable(run.errorString()));
        });
        const QByteArray bytes = readAll(exported);
        const Timing bytesTime = median(repetitions, [&] { writeLines(baseline, bytes); });
        const QStringList lines = linesOf(bytes);
        const Timing textTime = median(repetitions, [&] { writeText(baseline, lines); });

        const auto pair = [](double a, double b, int width, int precision) {
            return QStringLiteral("%1/%2")
                .arg(a, 0, 'f', precision)
                .arg(b, 0, 'f', precision)
                .rightJustified(width);
        };
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9\n")
                   .arg(entry.title, -52)
                   .arg(rows, 7)
                   .arg(bytes.size() / 1e6, 5, 'f', 1)
                   .arg(pair(build.wallMs, build.cpuMs, 13, 0))
                   .arg(pair(exportTime.wallMs, exportTime.cpuMs, 13, 0))
                   .arg(pair(bytesTime.wallMs, bytesTime.cpuMs, 11, 0))
                   .arg(pair(textTime.wallMs, textTime.cpuMs, 11, 0))
                   .arg(pair(exportTime.wallMs / qMax(bytesTime.wallMs, 0.001),
                             exportTime.cpuMs / qMax(bytesTime.cpuMs, 0.001), 11, 1))
                   .arg(pair(exportTime.wallMs / qMax(textTime.wallMs, 0.001),
                             exportTime.cpuMs / qMax(textTime.cpuMs, 0.001), 11, 1));
        out.flush();
    }
    return 0;
}
