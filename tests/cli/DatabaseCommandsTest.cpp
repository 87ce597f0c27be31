// corvane-cli info, save and sample: what they print, write and exit with.

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Outcome of one run of the tool; exitCode stays -1 when the run timed out or did not end
// normally, so any comparison with 0, 1 or 2 fails.
struct CliResult
{
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
};

// Runs the tool at CORVANE_CLI_PATH with --quiet put before the given arguments and waits up to
// 300000 ms; on timeout it returns the default result with empty outputs, and both streams are
// read only after the process has ended.
CliResult runCli(const QStringList &arguments)
{
    QProcess cli;
    cli.start(QStringLiteral(CORVANE_CLI_PATH), QStringList{QStringLiteral("--quiet")} + arguments);
    if (!cli.waitForFinished(300000))
        return {};
    return {cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1, cli.readAllStandardOutput(), cli.readAllStandardError()};
}

} // namespace

class DatabaseCommandsTest : public QObject
{
    Q_OBJECT

private:
    // Scratch folder of this test object; what is made in it stays for every test function and
    // data row, which lets failures() write its sample only once.
    QTemporaryDir work;

private slots:
    // Writing the sample twice and comparing the snapshots requires the small sample to come out
    // the same on every run, before info and save are checked against it.
    void sampleInfoAndSave()
    {
        const QString sample = work.filePath("sample");
        const CliResult made = runCli({"sample", sample, "--small"});
        QCOMPARE(made.exitCode, 0);
        QVERIFY(QFile::exists(sample + "/transfers.csv"));
        QCOMPARE(runCli({"sample", work.filePath("again"), "--small"}).exitCode, 0);
        QCOMPARE(folderSnapshot(work.filePath("again")), folderSnapshot(sample));

        const CliResult info = runCli({"info", sample});
        QCOMPARE(info.exitCode, 0);
        const QList<QByteArray> lines = info.standardOutput.split('\n');
        QCOMPARE(lines.value(0), QByteArray("#\tFilename\tID\tRecords\tOffest\tVersion"));
        // Splitting gives 24 pieces: the header, 22 entry lines and the empty piece after the
        // final line feed.
        QCOMPARE(lines.size(), 1 + 22 + 1); // the last line ends with a line feed
        QVERIFY(lines.at(1).startsWith("1\tclub.dat\t"));
        QVERIFY(lines.at(22).startsWith("22\tstaff.dat\t"));
        QCOMPARE(runCli({"info", sample + "/index.dat"}).standardOutput, info.standardOutput);

        // save into a folder that does not exist yet, and to an index.dat path.
        const QString copy = work.filePath("copies/one");
        QCOMPARE(runCli({"save", sample, copy}).exitCode, 0);
        QCOMPARE(runCli({"save", sample + "/index.dat", work.filePath("two/index.dat")}).exitCode, 0);
        // Each file of the first copy is compared byte for byte with the sample and with the copy
        // saved through an index.dat path.
        for (const QString &file : QDir(copy).entryList(QDir::Files)) {
            QFile a(sample + "/" + file), b(copy + "/" + file), c(work.filePath("two/") + file);
            QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && c.open(QIODevice::ReadOnly));
            const QByteArray original = a.readAll();
            QVERIFY2(b.readAll() == original && c.readAll() == original, qPrintable(file));
        }
        QCOMPARE(QDir(copy).entryList(QDir::Files).size(), 20);
    }

    // Usage mistakes expect exit code 2 and failures on the files expect 1; the capitalised words
    // are placeholders that failures() swaps for real paths.
    void failures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error"); // a part of standard error
        QTest::newRow("info without DB") << QStringList{"info"} << 2 << "info needs exactly one argument";
        QTest::newRow("info with two") << QStringList{"info", "a", "b"} << 2 << "Usage:";
        QTest::newRow("save with one") << QStringList{"save", "a"} << 2 << "save needs two arguments";
        QTest::newRow("sample unknown option") << QStringList{"sample", "x", "--big"} << 2 << "sample needs one folder";
        QTest::newRow("info of a missing folder") << QStringList{"info", "MISSING"} << 1 << "index.dat: No such file or directory";
        QTest::newRow("info of a damaged directory") << QStringList{"info", "DAMAGED"} << 1 << "index.dat: holds 3 entries";
        QTest::newRow("save of a damaged directory") << QStringList{"save", "DAMAGED", "OUT"} << 1 << "index.dat: holds 3 entries";
        QTest::newRow("save below a file") << QStringList{"save", "SAMPLE", "FILE/out"} << 1 << "could not be created";
        QTest::newRow("sample below a file") << QStringList{"sample", "FILE/out", "--small"} << 1 << "could not be created";
    }
    void failures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        const QString sample = work.filePath("failing-sample");
        // Only the first row writes the sample; later rows find its index.dat and reuse it.
        if (!QFile::exists(sample + "/index.dat"))
            QCOMPARE(runCli({"sample", sample, "--small"}).exitCode, 0);
        const QString damaged = work.filePath("damaged");
        QDir().mkpath(damaged);
        QFile index(damaged + "/index.dat");
        QVERIFY(index.open(QIODevice::WriteOnly));
        // 8 + 67 * 3 = 209 zero bytes: a header and three entries, which the tool reports as
        // holding 3 entries.
        index.write(QByteArray(8 + 67 * 3, '\0'));
        index.close();
        QFile file(work.filePath("a-file"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        // Each placeholder is replaced inside the argument, so "FILE/out" becomes a path below the
        // empty file a-file, where no folder can be created.
        for (QString &a : arguments) {
            a.replace("MISSING", work.filePath("missing"));
            a.replace("DAMAGED", damaged);
            a.replace("SAMPLE", sample);
            a.replace("FILE", work.filePath("a-file"));
            a.replace("OUT", work.filePath("damaged-out"));
        }
        const CliResult result = runCli(arguments);
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY2(result.standardError.contains(error.toUtf8()), result.standardError.constData());
        // Checked after every row: a refused save of the damaged folder leaves no index.dat in its
        // output folder.
        QVERIFY(!QFile::exists(work.filePath("damaged-out/index.dat")));
    }
};

QTEST_GUILESS_MAIN(DatabaseCommandsTest)
#include "DatabaseCommandsTest.moc"
