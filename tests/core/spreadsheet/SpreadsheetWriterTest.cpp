/*
 * Checks the bytes that Spreadsheet::writeFile and SpreadsheetStream put on disk, and how each
 * behaves when writing fails. Table tests fill a Spreadsheet with the local fill helper, write it
 * into the fixture's temporary folder, and compare the exact file bytes or the rows read back by
 * readFile. Stream tests feed cells one at a time and check the result against the table's own
 * output for the same rows. The global localeDelimiter is shared by every test: init resets it to
 * a comma, and a test that needs another delimiter sets it before writing. Failure tests change a
 * folder, or cap the file size inside a FileSizeLimit scope, then compare a snapshot of the folder
 * taken before the write with one taken after.
 */
#include "database/Text.h"
#include "spreadsheet/Spreadsheet.h"
#include "spreadsheet/SpreadsheetStream.h"
#include "support/SpreadsheetTestFiles.h"
#include "support/FaultInjection.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <limits>

using Rows = QList<QStringList>;
// Lets SpreadsheetEncoding be used as a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(SpreadsheetEncoding)

namespace {

// Appends every header row first and then every data row, one table row per list; an empty list
// gives a row with no cells.
void fill(Spreadsheet &sheet, const Rows &headers, const Rows &data)
{
    for (const auto &row : headers)
        sheet.appendHeaderRow(row);
    for (const auto &row : data)
        sheet.appendDataRow(row);
}


} // namespace

// One temporary folder serves the whole run, so data rows that reuse a file name write over the
// previous file instead of adding new ones.
class SpreadsheetWriterTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Only builds a path inside the fixture's folder; no file is created.
    QString filePath(const QString &name) const { return dir.filePath(name); }

private slots:
    void initTestCase()
    {
        // Runs once before any test; if the temporary folder could not be made, the whole case
        // stops here.
        useTestSettings();
        QVERIFY(dir.isValid());
    }

    // Runs before every test function and every data row, so a ';' set by one case never carries
    // into the next.
    void init() { localeDelimiter = QLatin1Char(','); }

    void writesExactBytes_data()
    {
        // Each row gives the delimiter, the header rows, the data rows and the exact bytes
        // expected; every line ends in CR LF.
        QTest::addColumn<QChar>("delimiter");
        QTest::addColumn<Rows>("headers");
        QTest::addColumn<Rows>("data");
        QTest::addColumn<QByteArray>("bytes");

        const Rows abc{{"A", "B", "C"}};
        const Rows numbers{{"1", "2", "3"}};
        QTest::newRow("decimal point: comma") << QChar(',') << abc << numbers << QByteArray("A,B,C\r\n1,2,3\r\n");
        QTest::newRow("decimal comma: semicolon") << QChar(';') << abc << numbers << QByteArray("A;B;C\r\n1;2;3\r\n");
        QTest::newRow("delimiter in a cell is quoted")
            << QChar(',') << Rows{} << Rows{{"Smith, John", "12"}} << QByteArray("\"Smith, John\",12\r\n");
        // With a comma as the delimiter, the ';' and tab cells are still quoted, while "e" stays
        // bare.
        QTest::newRow("every delimiter a reader weighs is quoted, whatever the locale's")
            << QChar(',') << Rows{} << Rows{{"a;b", "c\td", "e"}} << QByteArray("\"a;b\",\"c\td\",e\r\n");
        QTest::newRow("quotes doubled, line breaks kept inside quotes")
            << QChar(';') << Rows{} << Rows{{"a\"b", "c\nd", "e\rf", "\""}} << QByteArray("\"a\"\"b\";\"c\nd\";\"e\rf\";\"\"\"\"\r\n");
        QTest::newRow("blanks and angle brackets are not quoted")
            << QChar(',') << Rows{} << Rows{{" a ", "<b>"}} << QByteArray(" a ,<b>\r\n");
        QTest::newRow("e acute is one byte E9")
            << QChar(',') << Rows{} << Rows{{QString::fromUtf8("Jos\xC3\xA9")}} << QByteArray("Jos\xE9\r\n");
        // The mark goes before the header line, so the whole file changes encoding and not only
        // the row holding the letter.
        QTest::newRow("a letter outside Latin-1 makes the file UTF-8 with a mark")
            << QChar(',') << Rows{{"Name"}} << Rows{{QString::fromUtf8("\xC5\x81\xC3\xB3" "d\xC5\xBA")}}
            << QByteArray("\xEF\xBB\xBFName\r\n\xC5\x81\xC3\xB3" "d\xC5\xBA\r\n");
        QTest::newRow("the game's apostrophe U+0092 does not fit Latin-1")
            << QChar(',') << Rows{} << Rows{{QString::fromUtf8("O\xC2\x92Neil")}} << QByteArray("\xEF\xBB\xBFO\xC2\x92Neil\r\n");
        QTest::newRow("a letter outside the basic plane")
            << QChar(',') << Rows{} << Rows{{QString::fromUtf8("a\xF0\x9F\x98\x80" "b")}} << QByteArray("\xEF\xBB\xBF" "a\xF0\x9F\x98\x80" "b\r\n");
        // Writing no rows at all gives a zero-length file, not a lone line break.
        QTest::newRow("no rows: empty file") << QChar(',') << Rows{} << Rows{} << QByteArray();
        QTest::newRow("row without cells: empty line")
            << QChar(',') << Rows{{"H"}} << Rows{{}, {"x"}} << QByteArray("H\r\n\r\nx\r\n");
        // Three empty cells give two delimiters and nothing else, so the reader can still count
        // three cells.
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

        // The delimiter is global and writeFile reads it, so it must be set before the write.
        localeDelimiter = delimiter;
        const QString name = filePath(QStringLiteral("exact.csv"));
        Spreadsheet sheet;
        fill(sheet, headers, data);
        QVERIFY(sheet.writeFile(name));
        // A successful write takes on the name it was given as the sheet's path.
        QCOMPARE(sheet.path, name);
        QVERIFY(sheet.errorString().isEmpty());
        QCOMPARE(fileBytes(name), bytes);
    }

    // A file written from one that was read keeps its encoding; one that would lose a character
    // in it becomes UTF-8 with a mark rather than get a "?".
    void keepsTheEncodingItWasReadIn_data()
    {
        QTest::addColumn<SpreadsheetEncoding>("encoding");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QByteArray>("bytes");
        const QString smicer = QString::fromUtf8("\xC5\xA0micer");
        QTest::newRow("Windows-1252") << SpreadsheetEncoding::Windows1252 << smicer << QByteArray("\x8Amicer\r\n");
        QTest::newRow("Windows-1252 without room for the letter")
            << SpreadsheetEncoding::Windows1252 << QString::fromUtf8("\xC5\x81") << QByteArray("\xEF\xBB\xBF\xC5\x81\r\n");
        QTest::newRow("UTF-8") << SpreadsheetEncoding::Utf8 << smicer << QByteArray("\xC5\xA0micer\r\n");
        QTest::newRow("UTF-8 with a mark") << SpreadsheetEncoding::Utf8WithMark << smicer << QByteArray("\xEF\xBB\xBF\xC5\xA0micer\r\n");
        // The length is given explicitly because these literals contain zero bytes, and a
        // char-pointer constructor would stop at the first of them.
        QTest::newRow("UTF-16 LE") << SpreadsheetEncoding::Utf16LE << smicer
                                   << QByteArray("\xFF\xFE\x60\x01m\0i\0c\0e\0r\0\r\0\n\0", 18);
        QTest::newRow("UTF-16 BE") << SpreadsheetEncoding::Utf16BE << smicer
                                   << QByteArray("\xFE\xFF\x01\x60\0m\0i\0c\0e\0r\0\r\0\n", 18);
        // With Ascii, the file gets the same bytes as a table made from scratch.
        QTest::newRow("ASCII: as a new file") << SpreadsheetEncoding::Ascii << QString::fromUtf8("Jos\xC3\xA9") << QByteArray("Jos\xE9\r\n");
    }

    void keepsTheEncodingItWasReadIn()
    {
        QFETCH(SpreadsheetEncoding, encoding);
        QFETCH(QString, cell);
        QFETCH(QByteArray, bytes);
        Spreadsheet sheet;
        // The encoding is set before any row is added; writeFile then picks the bytes from it
        // together with the cell's characters.
        sheet.setEncoding(encoding);
        sheet.appendDataRow(cell);
        const QString name = filePath(QStringLiteral("kept.csv"));
        QVERIFY(sheet.writeFile(name));
        QCOMPARE(fileBytes(name), bytes);
    }

    // Write then read gives the same cells, in every encoding, for every character of the game's
    // letter set and every character the writer has to quote.
    void writeThenReadGivesTheSameCells_data()
    {
        QTest::addColumn<SpreadsheetEncoding>("encoding");
        QTest::newRow("made from scratch") << SpreadsheetEncoding::None;
        QTest::newRow("Windows-1252") << SpreadsheetEncoding::Windows1252;
        QTest::newRow("UTF-8") << SpreadsheetEncoding::Utf8;
        QTest::newRow("UTF-8 with a mark") << SpreadsheetEncoding::Utf8WithMark;
        QTest::newRow("UTF-16 LE") << SpreadsheetEncoding::Utf16LE;
        QTest::newRow("UTF-16 BE") << SpreadsheetEncoding::Utf16BE;
    }

    void writeThenReadGivesTheSameCells()
    {
        QFETCH(SpreadsheetEncoding, encoding);
        // The text tables must be set up before decodeRecordText is called below.
        initTextTables();
        Rows data;
        QString all;
        // Starts at 1, so the zero byte is never turned into a letter; each byte from 1 to 255
        // gives one row.
        for (int b = 1; b < 256; ++b) {
            const char byte = char(b);
            const QString letter = decodeRecordText(&byte, 1);
            all += letter;
            data.append({QStringLiteral("%1").arg(b), letter, QStringLiteral("x") + letter + QStringLiteral("y")});
        }
        // One row holds every letter at once, plus a cell with quotes, both delimiters, a tab and
        // a CR LF, all of which must be quoted.
        data.append({all, QStringLiteral("\"quoted\" ; , \t \r\n end"), QString()});
        // An all-empty row must come back as three empty cells, not vanish.
        data.append({QString(), QString(), QString()});
        // readFile is given only the name, so each pass checks that a file written with that
        // delimiter reads back as the same cells.
        for (const QChar delimiter : {QChar(','), QChar(';')}) {
            localeDelimiter = delimiter;
            Spreadsheet sheet;
            sheet.setEncoding(encoding);
            fill(sheet, Rows{{"Byte", "Letter", "Between"}}, data);
            const QString name = filePath(QStringLiteral("roundtrip.csv"));
            QVERIFY(sheet.writeFile(name));
            Spreadsheet back;
            QVERIFY(back.readFile(name));
            QCOMPARE(back.headerRowCount(), 1);
            // Rows are compared with the written sheet rather than with data, so what counts is
            // the table's own view of its cells.
            QCOMPARE(back.headerRow(0), sheet.headerRow(0));
            QCOMPARE(back.dataRowCount(), sheet.dataRowCount());
            for (int row = 0; row < data.size(); ++row)
                QCOMPARE(back.dataRow(row), sheet.dataRow(row));
        }
    }

    // Hundreds of rows cross several periodic flushes; every row must reach the file, in order.
    void manyRowsRoundTrip()
    {
        Spreadsheet sheet;
        sheet.appendHeaderRow(QStringList{"Name", "Value"});
        for (int i = 0; i < 1000; ++i)
            sheet.appendDataRow(QStringLiteral("Row %1").arg(i), QString::number(i));
        const QString name = filePath(QStringLiteral("many.csv"));
        // The recorder is created before the write so it can capture the progress window that
        // writeFile opens and closes.
        ProgressRecorder progress;
        QVERIFY(sheet.writeFile(name));
        QCOMPARE(progress.shown.title, QStringLiteral("Saving spreadsheet"));
        // The maximum is one header plus 1000 data rows, which is 1001, plus four more steps
        // counted by the writer.
        QCOMPARE(progress.shown.maximum, quint32(1001 + 4));
        QVERIFY(progress.shown.closed);

        Spreadsheet back;
        QVERIFY(back.readFile(name));
        QCOMPARE(back.headerRowCount(), 1);
        QCOMPARE(back.headerRow(0), sheet.headerRow(0));
        QCOMPARE(back.dataRowCount(), sheet.dataRowCount());
        for (int row = 0; row < sheet.dataRowCount(); ++row)
            QCOMPARE(back.dataRow(row), sheet.dataRow(row));
    }

    void quietWriteHidesItsWindowOnly()
    {
        Spreadsheet sheet;
        sheet.appendDataRow(QStringLiteral("x"));
        // Quiet mode must still write the file; only the progress window is kept hidden.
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
        // Three faults: the parent folder is missing, a folder has the file's name, or a file
        // already exists and the size cap below stops the write partway.
        if (fault == QLatin1String("folder missing"))
            name = target.filePath(QStringLiteral("missing/clubs.csv"));
        else if (fault == QLatin1String("a folder in the way"))
            QVERIFY(QDir(target.path()).mkdir(QStringLiteral("clubs.csv")));
        else
            writeBytes(name, "Name,Club\r\nkept,intact\r\n");
        // The snapshot is taken after the fault is set up, so it includes the existing file or the
        // folder that blocks the name.
        const QMap<QString, QByteArray> before = folderSnapshot(target.path());

        Spreadsheet sheet;
        // Each row is about 28 bytes, so 2000 rows come to roughly 56000 bytes, far more than the
        // 4096-byte cap, and the limit is hit partway through.
        for (int i = 0; i < 2000; ++i)
            sheet.appendDataRow(QStringLiteral("a row of some length %1").arg(i), QStringLiteral("x"));
        ProgressRecorder progress;
        {
            // The other faults get no cap, so the same scope works for every case; the cap is
            // lifted when the block ends, before the checks and the retry.
            FileSizeLimit limit(fault == QLatin1String("disk full midway") ? 4096 : RLIM_INFINITY);
            QVERIFY(!sheet.writeFile(name));
        }
        // A failed write still takes on the path it was given.
        QCOMPARE(sheet.path, name);
        QVERIFY(!sheet.errorString().isEmpty());
        QCOMPARE(folderSnapshot(target.path()), before);
        if (fault != QLatin1String("disk full midway"))
            QVERIFY(progress.shown.title.isEmpty()); // no window for a file that cannot be opened

        // The disk-full case needs nothing undone here, because its cap ended with the scope
        // above.
        if (fault == QLatin1String("folder missing"))
            QVERIFY(QDir(target.path()).mkdir(QStringLiteral("missing")));
        else if (fault == QLatin1String("a folder in the way"))
            QVERIFY(QDir(target.path()).rmdir(QStringLiteral("clubs.csv")));
        QVERIFY(sheet.writeFile(name));
        QVERIFY(sheet.errorString().isEmpty());
        // The first new row at the start shows that the new content replaced the old "Name,Club"
        // file.
        QVERIFY(fileBytes(name).startsWith("a row of some length 0,x\r\n"));
    }

    // Rows streamed into a file made from scratch give the bytes the table's own write gives
    // for the same rows: Latin-1 while every character fits, and UTF-8 with a byte-order mark
    // when a character beyond Latin-1 turns up, however many rows (here well beyond the pieces
    // the stream writes out at once) came before it. Text, Latin-1, shared and number cells
    // alike, quoted where they must be.
    void streamMatchesTheTable_data()
    {
        QTest::addColumn<int>("rowsBefore");
        QTest::addColumn<QString>("late");
        QTest::newRow("every character fits Latin-1") << 30000 << QStringLiteral("Müller");
        QTest::newRow("a letter beyond Latin-1 in the first row") << 0 << QStringLiteral("Łódź, Widzew");
        QTest::newRow("a letter beyond Latin-1 after many rows") << 30000 << QStringLiteral("Łódź, Widzew");
        QTest::newRow("the game's apostrophe after many rows") << 30000 << QString::fromUtf8("O\xC2\x92Neil");
        QTest::newRow("a letter outside the basic plane after many rows")
            << 30000 << QString::fromUtf8("a\xF0\x9F\x98\x80" "b");
    }

    void streamMatchesTheTable()
    {
        QFETCH(int, rowsBefore);
        QFETCH(QString, late);
        // A semicolon delimiter makes the club cell, which holds ';' and quotes, need quoting in
        // both outputs.
        localeDelimiter = QLatin1Char(';');
        const QString club = QStringLiteral("Sporting; Lisbon \"B\"");
        const QString name = QStringLiteral("Jos\u00e9");

        Spreadsheet sheet;
        // The empty last header cell checks that an empty text cell is written the same way by
        // both paths.
        sheet.appendHeaderRow(QStringList{"Name", "Club", "Value", ""});
        const QString streamed = filePath(QStringLiteral("streamed.csv"));
        SpreadsheetStream stream;
        QVERIFY(stream.open(streamed));
        // The club text is registered once; the returned index stands for it in every row passed
        // to stream.shared.
        const int shared = stream.addShared(club);
        for (const QString &cell : sheet.headerRow(0))
            stream.text(cell);
        QVERIFY(stream.endRow());
        // Appends the same cells to the table and to the stream: the number goes in as text on one
        // side and as a number on the other, and empty() matches the table's empty QString.
        const auto row = [&](const QString &first, qint64 value) {
            sheet.appendDataRow(QStringList{first, club, QString::number(value), QString()});
            stream.text(first);
            stream.shared(shared);
            stream.number(value);
            stream.empty();
            return stream.endRow();
        };
        // Every number from 0 to 1000 among large and negative ones.
        for (int i = 0; i < rowsBefore; ++i)
            QVERIFY(row(name, i % 3 == 0 ? qint64(i % 1001) : qint64(i) * 7919 - 100000));
        // The smallest qint64 has no positive counterpart, so the stream must write its digits
        // without negating it.
        QVERIFY(row(late, std::numeric_limits<qint64>::min()));
        sheet.appendDataRow(QStringList{QStringLiteral("\u00e9t\u00e9"), club});
        // The stream gets this row as Latin-1 bytes and the table gets it as a QString; the row is
        // only two cells long.
        stream.text(QLatin1String("\xE9t\xE9"));
        stream.shared(shared);
        QVERIFY(stream.endRow());
        QVERIFY(stream.commit());
        QVERIFY(stream.errorString().isEmpty());

        const QString table = filePath(QStringLiteral("table.csv"));
        QVERIFY(sheet.writeFile(table));
        const QByteArray bytes = fileBytes(streamed);
        // Sizes are compared first so a mismatch reports two numbers instead of printing both
        // large byte arrays.
        QCOMPARE(bytes.size(), fileBytes(table).size());
        QVERIFY(bytes == fileBytes(table));
        // The mark appears exactly when the late row does not fit Latin-1.
        QCOMPARE(bytes.startsWith("\xEF\xBB\xBF"), !SpreadsheetStream::fitsLatin1(late));
    }

    // An encoding the caller chose that cannot hold a character fails the stream instead of
    // writing a "?"; the target is left as it was.
    void streamRefusesWhatItsEncodingCannotHold()
    {
        const QString name = filePath(QStringLiteral("chosen.csv"));
        // An existing file, so the test can confirm that a refused stream leaves it untouched.
        writeBytes(name, "kept\r\n");
        SpreadsheetStream stream;
        QVERIFY(stream.open(name, SpreadsheetStream::Encoding::Latin1));
        stream.text(QStringLiteral("Jos\u00e9"));
        // A letter that fits Latin-1 is accepted; only the next row fails.
        QVERIFY(stream.endRow());
        stream.text(QStringLiteral("\u0141\u00f3d\u017a"));
        QVERIFY(!stream.endRow());
        QVERIFY(!stream.commit());
        QVERIFY(!stream.errorString().isEmpty());
        // The rows accepted before the failure never reached the target either.
        QCOMPARE(fileBytes(name), QByteArray("kept\r\n"));
    }

    // A write that fails midway (a full disk), whether the file was already UTF-8 or turns to
    // UTF-8 after many Latin-1 rows were held, or only when the last bytes go out: the stream
    // says so at the row, takes no more, fails to commit with the system's reason (never
    // "Unknown error") and leaves the folder exactly as it was.
    void streamFailureLeavesTheFolderAsItWas_data()
    {
        QTest::addColumn<int>("wideRow");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("sizeLimit");
        QTest::newRow("UTF-8 from the first row") << 0 << 60000 << 100000;
        QTest::newRow("UTF-8 after many Latin-1 rows") << 30000 << 60000 << 100000;
        QTest::newRow("Latin-1 to the end") << -1 << 60000 << 100000;
        QTest::newRow("a few rows, written only at the end") << -1 << 3 << 16;
    }

    void streamFailureLeavesTheFolderAsItWas()
    {
        QFETCH(int, wideRow);
        QFETCH(int, rowCount);
        QFETCH(int, sizeLimit);
        QTemporaryDir target;
        QVERIFY(target.isValid());
        const QString name = target.filePath(QStringLiteral("staff.csv"));
        writeBytes(name, "First name,Club\r\nkept,intact\r\n");
        const QMap<QString, QByteArray> before = folderSnapshot(target.path());

        SpreadsheetStream stream;
        bool kept = true;
        int rows = 0;
        {
            // The cap covers everything from open to commit, so a failure may show up at any row
            // or only at commit.
            FileSizeLimit limit(static_cast<rlim_t>(sizeLimit));
            QVERIFY(stream.open(name));
            // The loop stops after the first endRow that returns false; rows then counts every
            // endRow call made, including the failing one.
            for (; rows < rowCount && kept; ++rows) {
                stream.text(rows == wideRow ? QStringLiteral("Dvo\u0159\u00e1k") : QStringLiteral("Novak"));
                stream.number(rows);
                kept = stream.endRow();
            }
            QVERIFY(!stream.commit());
        }
        // Only runs that turn to UTF-8 are required to fail at a row; Latin-1 runs may first fail
        // at commit, as the three-row, 16-byte case shows.
        if (wideRow >= 0) {
            QVERIFY(!kept);
            QVERIFY(rows < rowCount);
        }
        QVERIFY(stream.hasFailed());
        // EFBIG is the errno for going past the file-size limit; the stream must pass on that
        // system reason.
        QCOMPARE(stream.errorString(), QString::fromLocal8Bit(std::strerror(EFBIG))); // not "Unknown error"
        QCOMPARE(folderSnapshot(target.path()), before);
    }
};

QTEST_GUILESS_MAIN(SpreadsheetWriterTest)
#include "SpreadsheetWriterTest.moc"
