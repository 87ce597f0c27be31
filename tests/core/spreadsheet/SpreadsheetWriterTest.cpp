#include "spreadsheet/Spreadsheet.h"
#include "support/SpreadsheetTestFiles.h"
#include "support/FaultInjection.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using Rows = QList<QStringList>;

namespace {

void fill(Spreadsheet &sheet, const Rows &headers, const Rows &data)
{
    for (const auto &row : headers)
        sheet.appendHeaderRow(row);
    for (const auto &row : data)
        sheet.appendDataRow(row);
}


} // namespace

class SpreadsheetWriterTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString filePath(const QString &name) const { return dir.filePath(name); }

private slots:
    void initTestCase()
    {
        useTestSettings();
        QVERIFY(dir.isValid());
    }

    void init() { localeDelimiter = QLatin1Char(','); }

    void writesExactBytes_data()
    {
        QTest::addColumn<QChar>("delimiter");
        QTest::addColumn<Rows>("headers");
        QTest::addColumn<Rows>("data");
        QTest::addColumn<QByteArray>("bytes");

        const Rows abc{{"A", "B", "C"}};
        const Rows numbers{{"1", "2", "3"}};
        QTest::newRow("decimal point: comma") << QChar(',') << abc << numbers << QByteArray("A,B,C\r\n1,2,3\r\n");
        QTest::newRow("decimal comma: semicolon") << QChar(';') << abc << numbers << QByteArray("A;B;C\r\n1;2;3\r\n");
        QTest::newRow("delimiter in a cell is not quoted")
            << QChar(',') << Rows{} << Rows{{"Smith, John", "12"}} << QByteArray("Smith, John,12\r\n");
        QTest::newRow("quotes and line breaks written unchanged")
            << QChar(';') << Rows{} << Rows{{"a\"b", "c\nd"}} << QByteArray("a\"b;c\nd\r\n");
        QTest::newRow("e acute is one byte E9")
            << QChar(',') << Rows{} << Rows{{QString::fromUtf8("Jos\xC3\xA9")}} << QByteArray("Jos\xE9\r\n");
        QTest::newRow("letter outside Latin-1 becomes ?")
            << QChar(',') << Rows{} << Rows{{QString::fromUtf8("\xC5\x81\xC3\xB3" "d\xC5\xBA")}} << QByteArray("?\xF3" "d?\r\n");
        QTest::newRow("letter outside the basic plane is one ?")
            << QChar(',') << Rows{} << Rows{{QString::fromUtf8("a\xF0\x9F\x98\x80" "b")}} << QByteArray("a?b\r\n");
        QTest::newRow("no rows: empty file") << QChar(',') << Rows{} << Rows{} << QByteArray();
        QTest::newRow("row without cells: empty line")
            << QChar(',') << Rows{{"H"}} << Rows{{}, {"x"}} << QByteArray("H\r\n\r\nx\r\n");
        QTest::newRow("empty cells keep their delimiters")
            << QChar(',') << Rows{} << Rows{{"", "", ""}} << QByteArray(",,\r\n");
        QTest::newRow("rows of different lengths")
            << QChar(';') << Rows{{"a", "b", "c"}} << Rows{{"1"}, {"1", "2", "3", "4"}} << QByteArray("a;b;c\r\n1\r\n1;2;3;4\r\n");
    }

    void writesExactBytes()
    {
        QFETCH(QChar, delimiter);
        QFETCH(Rows, headers);
        QFETCH(Rows, data);
        QFETCH(QByteArray, bytes);

        localeDelimiter = delimiter;
        const QString name = filePath(QStringLiteral("exact.csv"));
        Spreadsheet sheet;
        fill(sheet, headers, data);
        QVERIFY(sheet.writeFile(name));
        QCOMPARE(sheet.path, name);
        QVERIFY(sheet.errorString().isEmpty());
        QCOMPARE(fileBytes(name), bytes);
    }

    // Hundreds of rows cross several periodic flushes; every row must reach the file, in order.
    void manyRowsRoundTrip()
    {
        Spreadsheet sheet;
        sheet.appendHeaderRow(QStringList{"Name", "Value"});
        for (int i = 0; i < 1000; ++i)
            sheet.appendDataRow(QStringLiteral("Row %1").arg(i), QString::number(i));
        const QString name = filePath(QStringLiteral("many.csv"));
        ProgressRecorder progress;
        QVERIFY(sheet.writeFile(name));
        QCOMPARE(progress.shown.title, QStringLiteral("Saving spreadsheet"));
        QCOMPARE(progress.shown.maximum, quint32(1001 + 4));
        QVERIFY(progress.shown.closed);

        Spreadsheet back;
        QVERIFY(back.readFile(name));
        QCOMPARE(back.headerRows, sheet.headerRows);
        QCOMPARE(back.dataRows, sheet.dataRows);
    }

    void quietWriteHidesItsWindowOnly()
    {
        Spreadsheet sheet;
        sheet.appendDataRow(QStringLiteral("x"));
        sheet.setQuiet(true);
        ProgressRecorder progress;
        QVERIFY(sheet.writeFile(filePath(QStringLiteral("quiet.csv"))));
        QVERIFY(!progress.shown.visible);
    }

    // Every way a write can fail: it reports failure with the system's reason, keeps the path it
    // was given, leaves the folder exactly as it was (a file already there whole, no temporary
    // file beside it), and the same write succeeds once the fault is gone.
    void failedWriteLeavesTheFolderAsItWas_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("folder missing") << "folder missing";
        QTest::newRow("a folder in the way") << "a folder in the way";
        QTest::newRow("disk full midway") << "disk full midway";
    }

    void failedWriteLeavesTheFolderAsItWas()
    {
        QFETCH(QString, fault);
        QTemporaryDir target;
        QVERIFY(target.isValid());
        QString name = target.filePath(QStringLiteral("clubs.csv"));
        if (fault == QLatin1String("folder missing"))
            name = target.filePath(QStringLiteral("missing/clubs.csv"));
        else if (fault == QLatin1String("a folder in the way"))
            QVERIFY(QDir(target.path()).mkdir(QStringLiteral("clubs.csv")));
        else
            writeBytes(name, "Name,Club\r\nkept,intact\r\n");
        const QMap<QString, QByteArray> before = folderSnapshot(target.path());

        Spreadsheet sheet;
        for (int i = 0; i < 2000; ++i)
            sheet.appendDataRow(QStringLiteral("a row of some length %1").arg(i), QStringLiteral("x"));
        ProgressRecorder progress;
        {
            FileSizeLimit limit(fault == QLatin1String("disk full midway") ? 4096 : RLIM_INFINITY);
            QVERIFY(!sheet.writeFile(name));
        }
        QCOMPARE(sheet.path, name);
        QVERIFY(!sheet.errorString().isEmpty());
        QCOMPARE(folderSnapshot(target.path()), before);
        if (fault != QLatin1String("disk full midway"))
            QVERIFY(progress.shown.title.isEmpty()); // no window for a file that cannot be opened

        if (fault == QLatin1String("folder missing"))
            QVERIFY(QDir(target.path()).mkdir(QStringLiteral("missing")));
        else if (fault == QLatin1String("a folder in the way"))
            QVERIFY(QDir(target.path()).rmdir(QStringLiteral("clubs.csv")));
        QVERIFY(sheet.writeFile(name));
        QVERIFY(sheet.errorString().isEmpty());
        QVERIFY(fileBytes(name).startsWith("a row of some length 0,x\r\n"));
    }
};

QTEST_GUILESS_MAIN(SpreadsheetWriterTest)
#include "SpreadsheetWriterTest.moc"
