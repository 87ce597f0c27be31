// A save interrupted at any moment: corvane-cli is ended at every file operation of a save in
// turn (the CORVANE_CRASH_AT hook), and killed with SIGKILL at random moments of an import that
// saves in place. After each, the next load must find the folder byte for byte the complete old
// or the complete new database, with no file left over.

#include "support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>

namespace {

struct Run
{
    bool finished = false; // ended by itself (not killed)
    int exitCode = -1;
    QByteArray standardError;
};

// crashAt ends the process at that file operation of its save; signalAt ("N:SIGNAL") has it
// send itself the signal there.
Run runCli(const QStringList &arguments, const QString &workingDirectory, int crashAt = 0, const QString &signalAt = QString())
{
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (crashAt > 0)
        environment.insert(QStringLiteral("CORVANE_CRASH_AT"), QString::number(crashAt));
    if (!signalAt.isEmpty())
        environment.insert(QStringLiteral("CORVANE_SIGNAL_AT"), signalAt);
    cli.setProcessEnvironment(environment);
    cli.setWorkingDirectory(workingDirectory);
    cli.start(QStringLiteral(CORVANE_CLI_PATH), QStringList{QStringLiteral("--quiet")} + arguments);
    if (!cli.waitForFinished(120000))
        return {};
    return {cli.exitStatus() == QProcess::NormalExit, cli.exitCode(), cli.readAllStandardError()};
}

void copyFolder(const QString &from, const QString &to)
{
    QDir(to).removeRecursively();
    QVERIFY(QDir().mkpath(to));
    for (const QString &name : QDir(from).entryList(QDir::Files))
        QVERIFY(QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name)));
}

} // namespace

// In memory where the system has such a folder: syncing to a disk proves nothing against a
// process that ends, and would make each of the several hundred runs wait for the disk.
QString scratchTemplate()
{
    const QString memory = QStringLiteral("/dev/shm");
    const bool inMemory = QFileInfo(memory).isDir() && QFileInfo(memory).isWritable();
    return (inMemory ? memory : QDir::tempPath()) + QStringLiteral("/corvane-crash-XXXXXX");
}

class CrashSafetyTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir work{scratchTemplate()};
    QString original; // the small sample and its transfers.csv
    QString imported; // the sample after the import: a different database
    QString folder;   // where each run saves

    QString path(const QString &name) const { return work.filePath(name); }

    // Old, new or neither: what the next load leaves in the folder after an interrupted run.
    enum Outcome { Old, New, Garbled };
    Outcome recoveredState(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after)
    {
        const Run info = runCli({QStringLiteral("info"), folder}, path(QStringLiteral("run")));
        if (!info.finished || info.exitCode != 0) {
            qWarning("info after the interruption failed: %s", info.standardError.constData());
            return Garbled;
        }
        const QMap<QString, QByteArray> now = folderSnapshot(folder);
        if (now == before)
            return Old;
        if (now == after)
            return New;
        QStringList differing;
        for (const QString &name : (now.keys() + after.keys()))
            if (now.value(name) != after.value(name) && now.value(name) != before.value(name))
                differing << name;
        qWarning("neither old nor new: %s", qPrintable(differing.join(QLatin1String(", "))));
        return Garbled;
    }

    // Walks the crash point over every file operation of the command's save.
    void walkEveryOperation(const QStringList &command)
    {
        copyFolder(original, folder);
        const QMap<QString, QByteArray> before = folderSnapshot(folder);
        const Run complete = runCli(command, path(QStringLiteral("run")));
        QVERIFY2(complete.finished && complete.exitCode == 0, complete.standardError.constData());
        const QMap<QString, QByteArray> after = folderSnapshot(folder);
        QVERIFY(after != before);

        int points = 0, old = 0, recent = 0;
        for (int n = 1;; ++n) {
            QVERIFY2(n < 2000, "the save never got past its crash point");
            copyFolder(original, folder);
            const Run run = runCli(command, path(QStringLiteral("run")), n);
            QVERIFY(run.finished);
            if (run.exitCode == 0) { // the save has fewer operations than n
                QCOMPARE(folderSnapshot(folder), after);
                break;
            }
            QCOMPARE(run.exitCode, 86);
            ++points;
            const Outcome outcome = recoveredState(before, after);
            QVERIFY2(outcome != Garbled, qPrintable(QStringLiteral("crash at operation %1").arg(n)));
            (outcome == Old ? old : recent) += 1;
        }
        qInfo("%s: %d crash points, recovered to the old database %d times, to the new %d times",
              qPrintable(command.first()), points, old, recent);
        QVERIFY(points > 40 && old > 0 && recent > 0);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid());
        original = path(QStringLiteral("original"));
        imported = path(QStringLiteral("imported"));
        folder = path(QStringLiteral("target"));
        QVERIFY(QDir().mkpath(path(QStringLiteral("run"))));
        QCOMPARE(runCli({QStringLiteral("sample"), original, QStringLiteral("--small")}, path(QStringLiteral("run"))).exitCode, 0);
        const Run import = runCli({QStringLiteral("import"), original, original + QStringLiteral("/transfers.csv"),
                                   QStringLiteral("--out"), imported},
                                  path(QStringLiteral("run")));
        QVERIFY2(import.exitCode == 0, import.standardError.constData());
    }

    // A save of another database over the folder.
    void crashAtEveryOperationOfASave()
    {
        walkEveryOperation({QStringLiteral("save"), imported, folder});
    }

    // An import that reads the folder and saves its result in place.
    void crashAtEveryOperationOfAnImportInPlace()
    {
        walkEveryOperation({QStringLiteral("import"), folder, original + QStringLiteral("/transfers.csv"),
                            QStringLiteral("--out"), folder});
    }

    // Ctrl+C (SIGINT) or SIGTERM at every file operation of an import that saves in place: the
    // program itself leaves the folder byte for byte as it was, without a temporary file or its
    // lock, and says so with status 130 or 143; only a signal after every file was replaced
    // leaves the new database, and the program says that instead.
    void interruptedAtEveryOperationOfAnImportInPlace()
    {
        const QStringList command{QStringLiteral("import"), folder, original + QStringLiteral("/transfers.csv"),
                                  QStringLiteral("--out"), folder};
        copyFolder(original, folder);
        const QMap<QString, QByteArray> before = folderSnapshot(folder);
        QCOMPARE(runCli(command, path(QStringLiteral("run"))).exitCode, 0);
        const QMap<QString, QByteArray> after = folderSnapshot(folder);

        int old = 0, recent = 0;
        for (int n = 1;; ++n) {
            QVERIFY2(n < 2000, "the save never got past its signal point");
            const int signal = n % 2 ? SIGINT : SIGTERM;
            copyFolder(original, folder);
            const Run run = runCli(command, path(QStringLiteral("run")), 0, QStringLiteral("%1:%2").arg(n).arg(signal));
            QVERIFY(run.finished);
            const QMap<QString, QByteArray> now = folderSnapshot(folder); // before any recovery
            if (run.exitCode == 0) { // the save has fewer operations than n
                QCOMPARE(now, after);
                break;
            }
            QCOMPARE(run.exitCode, 128 + signal);
            if (now == before) {
                ++old;
                QVERIFY2(run.standardError.contains("the database is as it was"), run.standardError.constData());
            } else {
                QVERIFY2(now == after, qPrintable(QStringLiteral("signal at operation %1").arg(n)));
                ++recent;
                QVERIFY2(run.standardError.contains("after the work was done"), run.standardError.constData());
            }
        }
        qInfo("signal at %d operations: the old database kept %d times, the save done %d times", old + recent, old, recent);
        QVERIFY(old > 40);
    }

    // SIGTERM sent at random moments of an import in place, as a system shutting down sends it.
    void terminatedAtRandomMoments()
    {
        const QStringList command{QStringLiteral("import"), folder, original + QStringLiteral("/transfers.csv"),
                                  QStringLiteral("--out"), folder};
        copyFolder(original, folder);
        const QMap<QString, QByteArray> before = folderSnapshot(folder);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(runCli(command, path(QStringLiteral("run"))).exitCode, 0);
        const qint64 duration = qMax<qint64>(timer.elapsed(), 20);
        const QMap<QString, QByteArray> after = folderSnapshot(folder);

        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        for (int i = 0; i < 24; ++i) {
            copyFolder(original, folder);
            QProcess cli;
            cli.setWorkingDirectory(path(QStringLiteral("run")));
            cli.start(QStringLiteral(CORVANE_CLI_PATH), QStringList{QStringLiteral("--quiet")} + command);
            QVERIFY(cli.waitForStarted());
            QThread::msleep(ulong(random.bounded(int(duration * 11 / 10))));
            cli.terminate(); // SIGTERM
            QVERIFY(cli.waitForFinished(120000));
            const QMap<QString, QByteArray> now = folderSnapshot(folder);
            QVERIFY2(now == before || now == after, qPrintable(QStringLiteral("run %1 of seed %2: %3 files")
                                                                   .arg(i).arg(seed).arg(now.size())));
        }
    }

    // SIGKILL at random moments of an import in place; the number of runs is bounded
    // (CORVANE_KILL_RUNS raises it for a longer trial).
    void killedAtRandomMoments()
    {
        const QStringList command{QStringLiteral("import"), folder, original + QStringLiteral("/transfers.csv"),
                                  QStringLiteral("--out"), folder};
        copyFolder(original, folder);
        const QMap<QString, QByteArray> before = folderSnapshot(folder);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(runCli(command, path(QStringLiteral("run"))).exitCode, 0);
        const qint64 duration = qMax<qint64>(timer.elapsed(), 20);
        const QMap<QString, QByteArray> after = folderSnapshot(folder);

        const int runs = qEnvironmentVariableIsSet("CORVANE_KILL_RUNS") ? qEnvironmentVariableIntValue("CORVANE_KILL_RUNS") : 40;
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        int killed = 0, old = 0, recent = 0;
        for (int i = 0; i < runs; ++i) {
            copyFolder(original, folder);
            QProcess cli;
            cli.setWorkingDirectory(path(QStringLiteral("run")));
            cli.start(QStringLiteral(CORVANE_CLI_PATH), QStringList{QStringLiteral("--quiet")} + command);
            QVERIFY(cli.waitForStarted());
            QThread::msleep(ulong(random.bounded(int(duration * 11 / 10))));
            if (cli.state() != QProcess::NotRunning) {
                cli.kill(); // SIGKILL
                ++killed;
            }
            QVERIFY(cli.waitForFinished(120000));
            const Outcome outcome = recoveredState(before, after);
            QVERIFY2(outcome != Garbled, qPrintable(QStringLiteral("run %1 of seed %2").arg(i).arg(seed)));
            (outcome == Old ? old : recent) += 1;
        }
        qInfo("%d runs (seed %u), %d killed; recovered to the old database %d times, to the new %d times", runs, seed,
              killed, old, recent);
    }
};

QTEST_GUILESS_MAIN(CrashSafetyTest)
#include "CrashSafetyTest.moc"
