// Speed of the database layer on the full-scale sample database, each figure next to the
// plain file work it is measured against: loading (with the validation pass) against reading
// the same files' bytes, saving against writing the same bytes, the validation pass alone,
// and findOrAddName creating 100,000 new names.
//
// Usage: bench_database [SAMPLE_FOLDER] [--repetitions N]
// Without a folder the sample is written to a temporary folder first.

#include "shell/ProgressWindow.h"
#include "database/Database.h"
#include "sample/SampleDatabase.h"
#include "database/Tables.h"
#include "database/Text.h"
#include "database/Validation.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

namespace {

const QStringList databaseFiles = {
    "index.dat", "city.dat", "club.dat", "club_comp.dat", "club_comp_history.dat", "colour.dat", "common_names.dat",
    "continent.dat", "first_names.dat", "nat_club.dat", "nation.dat", "nation_comp.dat", "nation_comp_history.dat",
    "officials.dat", "second_names.dat", "stadium.dat", "staff.dat", "staff_comp.dat", "staff_comp_history.dat",
    "staff_history.dat"};

int repetitions = 7;

struct Timing
{
    double wallMs = 0; // median elapsed time
    double cpuMs = 0;  // median processor time of the process (user and system), steadier on a busy machine
};

double cpuNowMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// One warm-up run, then the medians of the repetitions. prepare runs before each run and is
// not timed.
Timing measure(const std::function<void()> &run, const std::function<void()> &prepare = {})
{
    if (prepare)
        prepare();
    run();
    std::vector<double> wall, cpu;
    for (int i = 0; i < repetitions; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        const double cpuStart = cpuNowMs();
        timer.start();
        run();
        wall.push_back(double(timer.nsecsElapsed()) / 1e6);
        cpu.push_back(cpuNowMs() - cpuStart);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall.at(wall.size() / 2), cpu.at(cpu.size() / 2)};
}

QTextStream out(stdout);

void report(const QString &what, const Timing &t, const QString &against = QString(), const Timing &base = Timing())
{
    out << QStringLiteral("%1 %2 ms wall %3 ms cpu").arg(what, -42).arg(t.wallMs, 8, 'f', 1).arg(t.cpuMs, 8, 'f', 1);
    if (base.wallMs > 0)
        out << QStringLiteral("   %1x wall %2x cpu %3").arg(t.wallMs / base.wallMs, 0, 'f', 2).arg(t.cpuMs / qMax(base.cpuMs, 0.001), 0, 'f', 2).arg(against);
    out << '\n';
    out.flush();
}

} // namespace

namespace {

// Times each labelled step of a load, so the breakdown shows where a load spends its time.
class StepTimer : public ProgressDisplay
{
public:
    explicit StepTimer(QList<QPair<QString, double>> *steps) : steps(steps) { timer.start(); }
    void setLabel(const QString &label) override
    {
        steps->append({label, double(timer.nsecsElapsed()) / 1e6});
    }

private:
    QList<QPair<QString, double>> *steps;
    QElapsedTimer timer;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const int r = args.indexOf(QStringLiteral("--repetitions"));
    if (r >= 0 && r + 1 < args.size()) {
        repetitions = qMax(1, args.at(r + 1).toInt());
        args.erase(args.begin() + r, args.begin() + r + 2);
    }

    QTemporaryDir work;
    QString folder = args.value(0);
    if (folder.isEmpty()) {
        folder = work.filePath(QStringLiteral("sample"));
        QElapsedTimer timer;
        timer.start();
        QString error;
        if (!writeSampleDatabase(folder, false, &error)) {
            QTextStream(stderr) << "could not write the sample: " << error << '\n';
            return 1;
        }
        report(QStringLiteral("write the full-scale sample (once)"), Timing{double(timer.nsecsElapsed()) / 1e6, 0});
    }
    const QString index = QDir(folder).filePath(QStringLiteral("index.dat"));
    const QString target = work.filePath(QStringLiteral("out"));
    QDir().mkpath(target);

    qint64 totalBytes = 0;
    for (const QString &name : databaseFiles)
        totalBytes += QFileInfo(QDir(folder).filePath(name)).size();
    out << "sample: " << folder << ", " << totalBytes / 1024 << " KiB in 20 files, median of " << repetitions << " runs\n";

    // Reading the bytes: each file in one read into one buffer, as a baseline.
    QList<QByteArray> bytes;
    const Timing readMs = measure([&] {
        bytes.clear();
        for (const QString &name : databaseFiles) {
            QFile f(QDir(folder).filePath(name));
            f.open(QIODevice::ReadOnly);
            bytes.append(f.readAll());
        }
    });
    report(QStringLiteral("read the files' bytes"), readMs);

    Database database;
    const Timing loadMs = measure([&] { database.load(index); });
    report(QStringLiteral("load with validation"), loadMs, QStringLiteral("reading the bytes"), readMs);

    if (args.contains(QStringLiteral("--steps"))) {
        QList<QPair<QString, double>> steps;
        ProgressWindow::setDisplayFactory([&steps](const QString &, bool) { return std::make_unique<StepTimer>(&steps); });
        database.load(index);
        ProgressWindow::setDisplayFactory(nullptr);
        for (int i = 1; i < steps.size(); ++i)
            out << QStringLiteral("    %1 %2 ms\n").arg(steps.at(i - 1).first, -40).arg(steps.at(i).second - steps.at(i - 1).second, 7, 'f', 1);
    }

    const Timing validateMs = measure([&] {
        ProgressWindow progress(QStringLiteral("Progress Dialog Window"), 100);
        validate(database.tables(), progress);
    });
    report(QStringLiteral("validation pass alone"), validateMs, QStringLiteral("reading the bytes"), readMs);

    // Writing the same bytes: each file truncated and written in one write.
    const Timing writeMs = measure([&] {
        for (int i = 0; i < databaseFiles.size(); ++i) {
            QFile f(QDir(target).filePath(databaseFiles.at(i)));
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(bytes.at(i));
        }
    });
    report(QStringLiteral("write the same bytes"), writeMs);

    const Timing saveMs = measure([&] { database.save(QDir(target).filePath(QStringLiteral("index.dat"))); });
    report(QStringLiteral("save (validation, temporaries, renames)"), saveMs, QStringLiteral("writing the bytes"), writeMs);

    // findOrAddName: 100,000 names that are not in the table yet, then the same again (found).
    QVector<NameRecord> &names = database.tables().secondNames;
    const QVector<NameRecord> original = names;
    QStringList newNames;
    for (int i = 0; i < 100000; ++i)
        newNames << QStringLiteral("Newname%1").arg(i);
    const auto restore = [&] {
        names = original;
        refreshCachedText(names);
    };
    const Timing addMs = measure([&] {
        for (int i = 0; i < newNames.size(); ++i)
            findOrAddName(names, newNames.at(i), i % 100, database.tables().nations);
    }, restore);
    report(QStringLiteral("findOrAddName, 100,000 new names"), addMs);
    const Timing findMs = measure([&] {
        for (int i = 0; i < newNames.size(); ++i)
            findOrAddName(names, newNames.at(i), i % 100, database.tables().nations);
    });
    report(QStringLiteral("findOrAddName, the same 100,000 found"), findMs);
    restore();
    return 0;
}
