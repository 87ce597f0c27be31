// The lookup files of the working directory: defaults written when missing and used at once,
// alias tables applied to a map, the affix word list, and the files a user edits.

#include "support/TransferFixture.h"
#include "import/LookupTable.h"

#include "support/ScriptedPrompter.h"
#include "support/TestFiles.h"

#include <QtTest>

#include <sys/stat.h>

using namespace fixture;

namespace {

// The tables the tests build and read.
Tables db;

// Joins the cells with the locale delimiter and ends them with CR LF, the form the default files
// are expected to take; for example {"afc"} gives "afc" followed by "\r\n".
QString line(const QStringList &cells)
{
    return cells.join(localeDelimiter) + QStringLiteral("\r\n");
}

// Builds a one-row sheet for Tom Baker, matches it against the tables in db with the given
// settings, and returns row 0's result cells. Matching is where the lookup files of the working
// directory are read, and written when they are missing, so each call exercises those files.
QList<qint32> matchOneRow(const QMap<int, QString> &data, const ImportSettings &settings = {})
{
    QMap<int, QString> cells = data;
    // insert overwrites any BirthDate passed in, so every row carries this date.
    cells.insert(BirthDate, QStringLiteral("03.07.1985"));
    auto sheet = transferSheet(NameColumns::FirstAndSecond, {transferRow({"Tom", "Baker"}, cells)});
    TransferMatcher matcher(db, *sheet, settings);
    // Name columns are detected before the rows are matched, the order every test here follows.
    matcher.detectNameColumns();
    matcher.matchRows();
    return resultCells(*sheet, 0);
}

} // namespace

class LookupTableTest : public QObject
{
    Q_OBJECT

private slots:
    // Test mode points QStandardPaths at test locations. The text tables and the locale delimiter
    // are set once, before line() or any expected bytes use localeDelimiter.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        initTextTables();
        initLocaleDelimiter();
    }
    // Every test gets freshly filled tables and a new WorkingDirectory, released in cleanup.
    // firstRunWritesDefaultsAndUsesThem needs to start with no lookup files present.
    void init()
    {
        fillTables(db);
        workingDirectory = std::make_unique<WorkingDirectory>();
    }
    void cleanup() { workingDirectory.reset(); }

    // setKind changes the file name the table uses, and the kind reads back as a plain number,
    // here 3 for NationAliases.
    void kindSetsFileName()
    {
        LookupTable table(LookupTable::ClubAliases);
        QCOMPARE(table.fileName(), QStringLiteral("vlookup_clubs.csv"));
        table.setKind(LookupTable::ClubAffixes);
        QCOMPARE(table.fileName(), QStringLiteral("vlookup_clubs_prefix_suffix.csv"));
        table.setKind(LookupTable::NationAliases);
        QCOMPARE(table.fileName(), QStringLiteral("vlookup_nations.csv"));
        QCOMPARE(int(table.kind()), 3);
    }

    // No lookup file exists yet, so the match writes all the default files and resolves the nation
    // through the default aliases. The protected players file is written as well, because default
    // ImportSettings are used.
    void firstRunWritesDefaultsAndUsesThem()
    {
        // "Netherlands" is known only through the default nation aliases.
        const QList<qint32> result = matchOneRow({{Nation, "Netherlands"}, {SecondNation, "Monaco"}, {Club, "Rovers"}});
        QCOMPARE(result[Nation1Id], qint32(Holland));
        QCOMPARE(result[Nation2Id], -1);
        QCOMPARE(result[ClubId], qint32(Rovers));

        // The default club aliases hold only the header row.
        QCOMPARE(readLatin1(QStringLiteral("vlookup_clubs.csv")), line({"Find:", "Replace with:"}));
        QCOMPARE(readLatin1(QStringLiteral("vlookup_clubs_prefix_suffix.csv")),
                 line({"Prefix/Suffix name:"}) + line({"afc"}) + line({"fc"}));
        QCOMPARE(readLatin1(QStringLiteral("vlookup_protected_players.csv")),
                 line({"First Name", "Second Name", "Date of Birth", "Staff ID"}));

        QFile nations(QStringLiteral("vlookup_nations.csv"));
        QVERIFY(nations.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = nations.readAll().split('\n');
        // 1 header line plus 52 alias lines, plus the empty piece after the final '\n'.
        QCOMPARE(lines.size(), 1 + 52 + 1); // the last line end leaves an empty piece
        // split() drops the '\n', so each piece still ends in '\r'. chopped(1) takes the '\n' off
        // line()'s CR LF to compare like with like.
        QCOMPARE(lines[0], line({"Find:", "Replace with:"}).toLatin1().chopped(1));
        QCOMPARE(lines[1], line({"American Virgin Islands", "US Virgin Islands"}).toLatin1().chopped(1));
        // Letters outside ASCII are written as single bytes, so the default nation file is not
        // UTF-8.
        QCOMPARE(lines[35], QByteArray("Pal\xe4stina") + localeDelimiter.toLatin1() + "Palestine\r");
        QCOMPARE(lines[38], QByteArray("R\xe9union") + localeDelimiter.toLatin1() + "_none\r");
        QCOMPARE(lines[40], QByteArray("Sao Tome and Principe") + localeDelimiter.toLatin1() + "S\xe3o Tom\xe9 & Principe\r");
        QCOMPARE(lines[52], line({"Zanzibar", "_none"}).toLatin1().chopped(1));
    }

    // With protectedPlayers off, matching still writes the nation aliases but never creates the
    // protected players file.
    void protectedPlayersFileOnlyWhileEnabled()
    {
        ImportSettings settings;
        settings.protectedPlayers = false;
        matchOneRow({}, settings);
        QVERIFY(QFile::exists(QStringLiteral("vlookup_nations.csv")));
        QVERIFY(!QFile::exists(QStringLiteral("vlookup_protected_players.csv")));
    }

    // A file already present is read for the match but its bytes stay exactly as the user wrote
    // them.
    void editedFilesAreNotOverwritten()
    {
        const QString clubs = QStringLiteral("Find:,Replace with:\r\nLakeside Utd,Lakeside United\r\n");
        writeLatin1(QStringLiteral("vlookup_clubs.csv"), clubs);
        matchOneRow({{Club, "LAKESIDE UTD"}});
        QCOMPARE(readLatin1(QStringLiteral("vlookup_clubs.csv")), clubs);
    }

    // A lookup file that is there but cannot be read (a workbook saved under its name, a folder,
    // a named pipe) is left as it is, reported, and not used; the run goes on.
    void unreadableFilesAreLeftAloneAndReported_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("what");
        QTest::newRow("club aliases as a workbook") << "vlookup_clubs.csv" << "workbook";
        QTest::newRow("protected players as a workbook") << "vlookup_protected_players.csv" << "workbook";
        QTest::newRow("nation aliases as a folder") << "vlookup_nations.csv" << "folder";
        QTest::newRow("affix words as a named pipe") << "vlookup_clubs_prefix_suffix.csv" << "pipe";
    }

    // Each kind of unreadable file is created in place of one lookup file, then a match is run and
    // the file is checked afterwards.
    void unreadableFilesAreLeftAloneAndReported()
    {
        QFETCH(QString, file);
        QFETCH(QString, what);
        static const char signature[] = "PK\x03\x04\x14\0\x06\0 not a spreadsheet";
        // sizeof counts the terminating null, hence the -1. The explicit length keeps the embedded
        // zero bytes.
        const QByteArray workbook(signature, int(sizeof signature) - 1);
        if (what == QLatin1String("workbook")) {
            QFile book(file);
            QVERIFY(book.open(QIODevice::WriteOnly) && book.write(workbook) == workbook.size());
        } else if (what == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(file));
        } else {
            QVERIFY(::mkfifo(QFile::encodeName(file).constData(), 0600) == 0);
        }
        // The wait on a named pipe is cut to 100 ms so the fifo, which no one writes, does not
        // stall the match. The old value is put back afterwards.
        const int wait = Spreadsheet::namedPipeWaitMilliseconds;
        Spreadsheet::namedPipeWaitMilliseconds = 100;
        // The prompter collects the messages raised during the match. Exactly one is expected, and
        // it must name the file.
        ScriptedPrompter prompter;
        matchOneRow({{Club, "Rovers"}});
        Spreadsheet::namedPipeWaitMilliseconds = wait;

        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY2(prompter.messages.first().text.startsWith(file + QStringLiteral(" could not be read: it is ")),
                 qPrintable(prompter.messages.first().text));
        const QFileInfo info(file);
        // A workbook keeps its bytes. A folder stays a folder. A pipe still exists but is not a
        // regular file.
        if (what == QLatin1String("workbook"))
            QCOMPARE(fileBytes(file), workbook);
        else
            QVERIFY(what == QLatin1String("folder") ? info.isDir() : !info.isFile() && info.exists());
    }

    // The "file" column is the body placed under the header row of vlookup_clubs.csv, and clubId
    // is the result expected for the sheet's club text.
    void appliesAliases_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("club");
        QTest::addColumn<qint32>("clubId");
        QTest::newRow("alias to a short name") << "Lakeside Utd,Lakeside United" << "LAKESIDE UTD" << qint32(Lakeside);
        // A target is looked up among database names and the aliases above it, so "lu" finds
        // "lakeside utd" through the first row, case aside.
        QTest::newRow("alias chained on an earlier alias")
            << "Lakeside Utd,Lakeside United\r\nLU,lakeside utd" << "lu" << qint32(Lakeside);
        // In this order LU's target "Lakeside Utd" is not yet known when LU is read, so LU
        // resolves to nothing.
        QTest::newRow("chain in the wrong order") << "LU,Lakeside Utd\r\nLakeside Utd,Lakeside United" << "LU" << qint32(notFound);
        QTest::newRow("unknown target ignored") << "Nowhere,No Such Club" << "Nowhere" << qint32(notFound);
        QTest::newRow("alias replaces a database name") << "Bridgeton,Rovers FC" << "Bridgeton" << qint32(Rovers);
        // The special target "_free" gives -1 rather than notFound.
        QTest::newRow("alias to a special name") << "Unattached,_free" << "Unattached" << qint32(-1);
        // The file's cells are keyed as the sheet's: blanks at the ends and doubled blanks do not
        // count, and a letter the game cannot store stands for its base letter.
        QTest::newRow("blanks in the file's cells") << " Lakeside  Utd , Lakeside   United " << "Lakeside Utd" << qint32(Lakeside);
        QTest::newRow("letter outside the game's set") << QString::fromUtf8("Åakeside,Lakeside United")
                                                        << "Lakeside" << qint32(Lakeside);
    }
    void appliesAliases()
    {
        QFETCH(QString, file);
        QFETCH(QString, club);
        QFETCH(qint32, clubId);
        // The header here is always comma-separated, whatever the locale delimiter is.
        writeLatin1(QStringLiteral("vlookup_clubs.csv"), QStringLiteral("Find:,Replace with:\r\n") + file + "\r\n");
        QCOMPARE(matchOneRow({{Club, club}})[ClubId], clubId);
    }

    // The alias is written as raw UTF-8 bytes. Both the plain and the accented sheet text must
    // find it, in either case.
    void letterOutsideTheGamesSetStandsForItsBaseLetter()
    {
        // A UTF-8 file naming "Łakeside": the sheet's "Lakeside" and "Łakeside" both find the alias.
        QFile file(QStringLiteral("vlookup_clubs.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Find:,Replace with:\r\n\xc5\x81" "akeside,Lakeside United\r\n");
        file.close();
        QCOMPARE(matchOneRow({{Club, "Lakeside"}})[ClubId], qint32(Lakeside));
        QCOMPARE(matchOneRow({{Club, QString::fromUtf8("\xc5\x81" "AKESIDE")}})[ClubId], qint32(Lakeside));
    }

    // The same file and sheet text are matched with the club lookup switched off and then on. Only
    // the second match finds the club, so the setting alone decides whether aliases apply.
    void clubNameLookupDisabledSkipsTheAliases()
    {
        writeLatin1(QStringLiteral("vlookup_clubs.csv"), QStringLiteral("Find:,Replace with:\r\nLakeside Utd,Lakeside United\r\n"));
        ImportSettings settings;
        settings.clubNameLookup = false;
        QCOMPARE(matchOneRow({{Club, "Lakeside Utd"}}, settings)[ClubId], qint32(notFound));
        QCOMPARE(matchOneRow({{Club, "Lakeside Utd"}})[ClubId], qint32(Lakeside));
    }

    // "_none" gives -1 without marking the row as errored. An alias to an unknown nation,
    // "Nowhere", leaves the text not found.
    void nationAliases()
    {
        writeLatin1(QStringLiteral("vlookup_nations.csv"),
                    QStringLiteral("Find:,Replace with:\r\nNederland,Holland\r\nAtlantis,_none\r\nOz,Nowhere\r\n"));
        const QList<qint32> result = matchOneRow({{Nation, "NEDERLAND"}, {SecondNation, "Atlantis"}});
        QCOMPARE(result[Nation1Id], qint32(Holland));
        QCOMPARE(result[Nation2Id], -1);
        QCOMPARE(result[IsErrored], 0);
        QCOMPARE(matchOneRow({{Nation, "Oz"}})[Nation1Id], qint32(notFound));
        // The defaults are not added to an edited file.
        QCOMPARE(matchOneRow({{Nation, "Netherlands"}})[Nation1Id], qint32(notFound));
    }

    // readWords with Accents::Fold lower-cases and trims each word and skips the header. It keeps
    // the file's order and its duplicates.
    void affixWordsKeepOrderAndDuplicates()
    {
        writeLatin1(QStringLiteral("vlookup_clubs_prefix_suffix.csv"),
                    QStringLiteral("Prefix/Suffix name:\r\nFC\r\nSporting \r\nfc\r\n"));
        QCOMPARE(LookupTable(LookupTable::ClubAffixes).readWords(Accents::Fold), (QStringList{"fc", "sporting", "fc"}));
    }

    // "Rovers FC" is the database name. Without "fc" among the affix words, the sheet's "Rovers"
    // no longer reaches it.
    void withoutTheFcWordRoversIsNotFound()
    {
        writeLatin1(QStringLiteral("vlookup_clubs_prefix_suffix.csv"), QStringLiteral("Prefix/Suffix name:\r\nafc\r\n"));
        QCOMPARE(matchOneRow({{Club, "Rovers"}})[ClubId], qint32(notFound));
    }

    // A remembered alias is the file's last line, written as the file's own lines are, and
    // taking it out again gives back the file's bytes; no other byte changes.
    void rememberedAliasKeepsEveryOtherByte_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("replaceWith");
        QTest::addColumn<QByteArray>("after");

        // One byte of the locale delimiter, the delimiter a newly written default file uses.
        const QByteArray d = QByteArray(1, char(localeDelimiter.unicode()));
        QTest::newRow("missing file: the default, then the alias")
            << int(LookupTable::ClubAliases) << QByteArray() << "Glensyde Albion" << "Glenside Albion"
            << "Find:" + d + "Replace with:\r\nGlensyde Albion" + d + "Glenside Albion\r\n";
        // The file's own delimiter, line feeds and Windows-1252 bytes are kept. With no line end
        // at the end, the new line is joined with '\n' and gets none either.
        QTest::newRow("semicolons, line feeds, no line end at the end, Windows-1252")
            << int(LookupTable::NationAliases) << QByteArray("Find:;Replace with:\nR\xe9union;_none\nHolandia;Holland")
            << QString::fromUtf8("K\xc3\xb6ln") << "Holland"
            << QByteArray("Find:;Replace with:\nR\xe9union;_none\nHolandia;Holland\nK\xf6ln;Holland");
        // The text holds a comma and is quoted, even though the file is tab-separated.
        QTest::newRow("tabs and a text with a comma, quoted")
            << int(LookupTable::ClubAliases) << QByteArray("Find:\tReplace with:\r\nLakeside Utd\tLakeside United\r\n")
            << "Rovers, Hillford" << "Rovers FC"
            << QByteArray("Find:\tReplace with:\r\nLakeside Utd\tLakeside United\r\n\"Rovers, Hillford\"\tRovers FC\r\n");
        QTest::newRow("UTF-8 with a byte-order mark: letters beyond Latin-1")
            << int(LookupTable::ClubAliases) << QByteArray("\xef\xbb\xbf" "Find:,Replace with:\r\n")
            << QString::fromUtf8("P\xc5\x99ibram FK") << QString::fromUtf8("P\xc5\x99\xc3\xad" "bram")
            << QByteArray("\xef\xbb\xbf" "Find:,Replace with:\r\nP\xc5\x99ibram FK,P\xc5\x99\xc3\xad" "bram\r\n");
        // A plain ASCII file is given the letter as UTF-8 bytes, without a byte-order mark.
        QTest::newRow("plain ASCII takes a letter beyond Latin-1 as UTF-8")
            << int(LookupTable::ClubAliases) << QByteArray("Find:,Replace with:\r\n") << QString::fromUtf8("\xc4\x8c" "esk\xc3\xa9")
            << "Bridgeton" << QByteArray("Find:,Replace with:\r\n\xc4\x8c" "esk\xc3\xa9,Bridgeton\r\n");
    }
    void rememberedAliasKeepsEveryOtherByte()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, before);
        QFETCH(QString, find);
        QFETCH(QString, replaceWith);
        QFETCH(QByteArray, after);

        // Brace initialisation from quint8 picks the kind directly.
        const LookupTable table{quint8(kind)};
        if (!before.isEmpty())
            writeBytes(table.fileName(), before);
        QString error;
        QVERIFY2(table.addAlias(find, replaceWith, &error), qPrintable(error));
        QCOMPARE(readBytes(table.fileName()), after);
        QVERIFY2(table.removeAlias(find, replaceWith, &error), qPrintable(error));
        // Removal gives back the original bytes. For a file that was missing, the header line
        // written with it stays.
        QCOMPARE(readBytes(table.fileName()), before.isEmpty() ? after.left(after.indexOf('\n') + 1) : before);
        // A second removal finds no row, and the error says so.
        QVERIFY(!table.removeAlias(find, replaceWith, &error));
        QVERIFY2(error.contains("holds no row"), qPrintable(error));
    }

    // A file that cannot hold the texts, or cannot be read, is left as it is and says why.
    void anAliasThatCannotBeWrittenLeavesTheFile()
    {
        // A Windows-1252 file cannot hold the letter "Č", so addAlias fails, names the encoding
        // and leaves the bytes untouched.
        const LookupTable nations(LookupTable::NationAliases);
        const QByteArray windows("Find:,Replace with:\r\nR\xe9union,_none\r\n");
        writeBytes(nations.fileName(), windows);
        QString error;
        QVERIFY(!nations.addAlias(QString::fromUtf8("\xc4\x8c" "esko"), "Holland", &error));
        QVERIFY2(error.contains("Windows-1252"), qPrintable(error));
        QCOMPARE(readBytes(nations.fileName()), windows);

        const LookupTable clubs(LookupTable::ClubAliases);
        // A folder under the file's name makes addAlias fail with a "could not be read" message,
        // and the folder remains.
        QVERIFY(QDir().mkdir(clubs.fileName()));
        QVERIFY(!clubs.addAlias("Glensyde Albion", "Lakeside United", &error));
        QVERIFY2(error.startsWith("vlookup_clubs.csv could not be read"), qPrintable(error));
        QVERIFY(QFileInfo(clubs.fileName()).isDir());
    }

    // A remembered alias makes the next match of the same text succeed; taken out, it fails again.
    void aRememberedAliasMatchesNextTime()
    {
        // Before any alias is added, the row is errored by its club and nation.
        QCOMPARE(matchOneRow({{Club, "Lakesyde Utd"}, {Nation, "Hollande"}})[IsErrored], 1);
        QString error;
        QVERIFY2(LookupTable(LookupTable::ClubAliases).addAlias("Lakesyde Utd", "Lakeside United", &error), qPrintable(error));
        QVERIFY2(LookupTable(LookupTable::NationAliases).addAlias("Hollande", "Holland", &error), qPrintable(error));
        const QList<qint32> result = matchOneRow({{Club, "Lakesyde Utd"}, {Nation, "Hollande"}});
        QCOMPARE(result[ClubId], qint32(Lakeside));
        QCOMPARE(result[Nation1Id], qint32(Holland));
        QCOMPARE(result[IsErrored], 0);
        // Removing the club alias makes the same text fail again on the next match.
        QVERIFY(LookupTable(LookupTable::ClubAliases).removeAlias("Lakesyde Utd", "Lakeside United", &error));
        QCOMPARE(matchOneRow({{Club, "Lakesyde Utd"}})[ClubId], notFound);
    }

private:
    // Truncate replaces any earlier content, so a row's bytes are the whole file.
    static void writeBytes(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // A missing or unopenable file reads as empty bytes.
    static QByteArray readBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<WorkingDirectory> workingDirectory;
};

// Runs the tests without a GUI application. The .moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(LookupTableTest)
#include "LookupTableTest.moc"
