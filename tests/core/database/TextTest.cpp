/*
 * Tests the record text layer: decoding and encoding fixed-width name fields, the matching and
 * date normalisers, lookups by reference into the tables, the staff display name, the name use
 * counter and findOrAddName. Every slot works on the shared Tables object db, which init empties
 * before each slot so rows never see another test's records. Records are built with makeName,
 * which encodes the text into the stored field, so lookups read the same bytes a loaded table
 * holds. findOrAddName is checked on hand-picked cases and then against linearFindOrAdd, a plain
 * scan fed the same random sequence of appends, edits, reloads and searches.
 */
#include "database/Tables.h"
#include "database/Text.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// The tables the tests build and read.
Tables db;

// A name as a loaded database holds it: read back from its stored bytes.
NameRecord makeName(const QString &text, qint32 nation, qint32 id = 0)
{
    // The record is filled field by field and cachedText is not set here, yet
    // nameTextReadsStoredBytesOrGivenText shows such a record reads back its decoded stored bytes.
    NameRecord name;
    // sizeof keeps the encoder within the record's own field width.
    encodeRecordText(text, name.text, int(sizeof(name.text)));
    name.id = id;
    name.nation = nation;
    return name;
}

// The behaviour findOrAddName must match: a first-match linear scan.
qint32 linearFindOrAdd(QVector<NameRecord> &table, const QString &text, qint32 nation)
{
    // An empty text never matches or creates a record, and -1 is the result the real function must
    // also give for it.
    if (text.isEmpty())
        return -1;
    // The first record with equal text and nation wins, so later duplicates are never returned;
    // comparing cachedText means a text given to a record after load counts until the table is
    // refreshed.
    for (int i = 0; i < table.size(); ++i) {
        if (table.at(i).cachedText == text && table.at(i).nation == nation)
            return i;
    }
    NameRecord name;
    // Width 51 holds the 50 kept characters plus the zero after them, as the encode rows show.
    encodeRecordText(text, name.text, 51);
    // The new id is the record's position, so ids stay equal to indices while records are only
    // appended.
    name.id = table.size();
    // A nation that is not a valid index into db.nations is stored as -1, but the scan above
    // compares the nation as given, so a search with the invalid value never finds this record
    // again.
    name.nation = isValidReference(db.nations, nation) ? nation : -1;
    // cachedText keeps the whole text given, not the 50-character stored form, until
    // refreshCachedText reads the bytes again.
    name.cachedText = text;
    table.append(name);
    return table.size() - 1;
}

} // namespace

// QtTest runs each private slot; a slot named X_data supplies the rows that QFETCH reads in slot
// X, one run per row.
class TextTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // db is global and every slot appends to its tables, so clearing here keeps tests
        // independent of their order.
        db.clear();
    }

    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("special letters and Latin-1 accent") << QByteArray::fromHex("44766fa7e16b00") << QString::fromUtf8("Dvořák");
        QTest::newRow("no-break space is c caron") << QByteArray::fromHex("41a04200") << QString::fromUtf8("AčB");
        // The hex is written with a space for reading, and replace removes it before the bytes are
        // used.
        QTest::newRow("all seventeen")
            << QByteArray::fromHex("bca0bebb8690b18fb3a78abd9a87 9f8e9e00").replace(' ', "")
            << QString::fromUtf8("ČčĎďĚěŇňŘřʥŠšŮůŽž");
        // Decoding stops at the first zero byte, so the bytes after it are never read.
        QTest::newRow("stops at first zero") << QByteArray("ab\0cd", 5) << "ab";
        QTest::newRow("no zero within width") << QByteArray("abcdef", 6) << "abcd"; // width 4 below
    }
    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        // Only the row without any zero needs a shorter width: at width 4, "abcdef" gives "abcd",
        // showing the width bounds the read; the other rows read their whole buffer.
        const int width = QByteArray(QTest::currentDataTag()) == "no zero within width" ? 4 : bytes.size();
        QCOMPARE(decodeRecordText(bytes.constData(), width), text);
    }

    void encode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("stored"); // the bytes before the zero fill
        QTest::addColumn<QString>("readBack");
        // Each row gives the input, the bytes expected before the zero fill and what decoding
        // those bytes yields, which differs where a character has no byte of its own.
        QTest::newRow("Dvořák") << QString::fromUtf8("Dvořák") << QByteArray::fromHex("44766fa7e16b") << QString::fromUtf8("Dvořák");
        // These inputs are stored as a byte that decodes as a special letter, so they read back as
        // that letter rather than as what was given.
        QTest::newRow("no-break space read back as c caron")
            << QString::fromUtf8("A\u00a0B") << QByteArray::fromHex("41a042") << QString::fromUtf8("AčB");
        QTest::newRow("section sign read back as r caron")
            << QString::fromUtf8("§1") << QByteArray::fromHex("a731") << QString::fromUtf8("ř1");
        // A letter outside the byte set is reduced to its base letter.
        QTest::newRow("outside the set: base letter") << QString::fromUtf8("Łukasz Fabiański") << QByteArray("Lukasz Fabianski") << "Lukasz Fabianski";
        // The read-back is written with the c already plain and then has Ş replaced by S, while ü
        // has a byte of its own and comes back unchanged.
        QTest::newRow("outside the set: c acute, S cedilla") << QString::fromUtf8("Modrić Şükür") << QByteArray("Modric S\xfck\xfcr") << QString::fromUtf8("Modric Şükür").replace(QChar(0x015E), QLatin1Char('S'));
        // The typographic apostrophe is stored as one byte, and the read-back has no apostrophe at
        // all.
        QTest::newRow("a spreadsheet's apostrophe stored as the game's")
            << QString::fromUtf8("O’Neil") << QByteArray("O\x92Neil") << QString::fromUtf8("ONeil");
        // A character with no base letter becomes "?".
        QTest::newRow("no base letter stored as ?") << QString::fromUtf8("€") << QByteArray("?") << "?";
        QTest::newRow("oe ligature as its two letters") << QString::fromUtf8("Cœur") << QByteArray("Coeur") << "Coeur";
        QTest::newRow("OE ligature as its two letters, beside a special letter")
            << QString::fromUtf8("ŒUVRE Dvořák") << QByteArray::fromHex("4f4555565245204476") + QByteArray::fromHex("6fa7e16b")
            << QString::fromUtf8("OEUVRE Dvořák");
        // 26 ligatures would give 52 letters; only 50, that is 25 pairs, are kept, so the cut
        // counts stored bytes, not input characters.
        QTest::newRow("a ligature lengthens the name: still 50 kept") << QString(26, QChar(0x0153)) << QByteArray("oe").repeated(25)
                                                                     << QString("oe").repeated(25);
        // Cyrillic and Greek are romanised letter by letter before encoding.
        QTest::newRow("Cyrillic in Latin letters") << QString::fromUtf8("Иван Петров") << QByteArray("Ivan Petrov") << "Ivan Petrov";
        QTest::newRow("Greek in Latin letters") << QString::fromUtf8("Γιώργος") << QByteArray("Giorgos") << "Giorgos";
        // Serbian Cyrillic is romanised by its own rules, and a resulting letter that has a byte
        // of its own, as the read-back shows, is stored as that byte.
        QTest::newRow("Serbian Cyrillic by its own system")
            << QString::fromUtf8("Ђорђе Милошевић") << QByteArray("Dorde Milo\x9a" "evic") << QString::fromUtf8("Dorde Miloševic");
        QTest::newRow("Ukrainian by its own system") << QString::fromUtf8("Андрій Шевченко") << QByteArray("Andriy Shevchenko") << "Andriy Shevchenko";
        // The soft sign has no Latin form and is dropped.
        QTest::newRow("soft sign left out") << QString::fromUtf8("Игорь") << QByteArray("Igor") << "Igor";
        // Latin letters in a mixed name keep their own bytes while only the Cyrillic part is
        // romanised.
        QTest::newRow("Latin letters kept beside Cyrillic ones") << QString::fromUtf8("Jörg Жуков") << QByteArray("J\xf6rg Zhukov") << QString::fromUtf8("Jörg Zhukov");
        // A base letter followed by a combining accent is composed first, so it is stored as one
        // accented byte.
        QTest::newRow("letter and accent written apart") << QString::fromUtf8("Jose\u0301 Nin\u0303o") << QByteArray("Jos\xe9 Ni\xf1o") << QString::fromUtf8("José Niño");
        // 30 letters romanise to four characters each, 120 in all; the cut at 50 falls inside a
        // group, giving 12 whole groups plus "SH".
        QTest::newRow("a romanised name keeps 50") << QString(30, QChar(0x0429)) << QByteArray("SHCH").repeated(13).left(50) << QString("SHCH").repeated(13).left(50);
        // Plain text is cut at 50 characters, and exactly 50 fits with its zero in the 51st byte.
        QTest::newRow("60 characters keep 50") << QString(60, 'x') << QByteArray(50, 'x') << QString(50, 'x');
        QTest::newRow("51 characters keep 50") << QString(51, 'x') << QByteArray(50, 'x') << QString(50, 'x');
        QTest::newRow("50 characters whole") << QString(50, 'x') << QByteArray(50, 'x') << QString(50, 'x');
    }
    void encode()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, stored);
        QFETCH(QString, readBack);
        char field[51];
        // Filling with 'Z' first shows that each byte after the stored text is written as zero,
        // not left as it was.
        memset(field, 'Z', sizeof field);
        encodeRecordText(text, field, 51);
        // Only the stored bytes are compared here; the loop below checks the zero fill up to the
        // field's end.
        QCOMPARE(QByteArray(field, stored.size()), stored);
        for (int i = stored.size(); i < 51; ++i)
            QCOMPARE(int(field[i]), 0);
        // Decoding the whole field checks the read-back through the same width records use.
        QCOMPARE(decodeRecordText(field, 51), readBack);
    }

    void normalisers_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<bool>("ignore");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // ignore selects Accents::Fold; matchKey lowers the text, turns ',' and ';' into '_' and,
        // only when folding, strips accents.
        QTest::newRow("matchKey folds") << "matchKey" << true << QString::fromUtf8("Müller, Jr;") << "muller_ jr_";
        QTest::newRow("matchKey keeps accents") << "matchKey" << false << QString::fromUtf8("Müller, Jr;") << QString::fromUtf8("müller_ jr_");
        // Capitals are lowered before folding, so Ř gives ř and then r, and Æ folds to a.
        QTest::newRow("matchKey folds upper case after lowering") << "matchKey" << true << QString::fromUtf8("ŘÍHA Ædouard") << "riha adouard";
        // Both U+0092 and the typographic apostrophe become ' when folding; with accents kept the
        // typographic one is removed instead.
        QTest::newRow("matchKey folds U+0092 to apostrophe") << "matchKey" << true << QString::fromUtf8("O\u0092Neil") << "o'neil";
        QTest::newRow("matchKey: a spreadsheet's apostrophe is the game's") << "matchKey" << true << QString::fromUtf8("O’Neil") << "o'neil";
        QTest::newRow("matchKey keeps accents: the same apostrophe") << "matchKey" << false << QString::fromUtf8("O’Neil") << QString::fromUtf8("oneil");
        // ß folds to one s, not two.
        QTest::newRow("matchKey sharp s") << "matchKey" << true << QString::fromUtf8("Strauß") << "straus";
        // A capital that lowers to two characters keeps both, and folding leaves the combining dot
        // in place.
        QTest::newRow("matchKey: a capital that lowers to two characters") << "matchKey" << true << QString::fromUtf8("İNCE, A") << QString::fromUtf8("i\u0307nce_ a");
        QTest::newRow("matchKey: Ÿ lowered then folded") << "matchKey" << true << QString::fromUtf8("ŸVES") << "yves";
        QTest::newRow("matchKey: Ÿ lowered, accents kept") << "matchKey" << false << QString::fromUtf8("ŸVES") << QString::fromUtf8("ÿves");
        // A letter with no folding entry is only lowered.
        QTest::newRow("matchKey: a letter with no folding") << "matchKey" << true << QString::fromUtf8("ĂRAD") << QString::fromUtf8("ărad");
        // Letters beyond Latin are lowered and kept, each Σ to σ, the last one too.
        QTest::newRow("matchKey: a letter beyond Latin, after Latin ones") << "matchKey" << true << QString::fromUtf8("Čech ΣΤΑΣ;") << QString::fromUtf8("cech στασ_");
        QTest::newRow("matchKey: empty") << "matchKey" << true << QString() << QString();
        // foldedText leaves case alone and folds only lower-case letters, so Æ, Č and Ž stay while
        // ř and á change; ',' and ';' still become '_'.
        QTest::newRow("foldedText keeps capitals") << "foldedText" << true << QString::fromUtf8("Ædouard Čech") << QString::fromUtf8("Ædouard Čech");
        QTest::newRow("foldedText folds lower case") << "foldedText" << true << QString::fromUtf8("Dvořák; Žižka") << QString::fromUtf8("Dvorak_ Žizka");
        QTest::newRow("foldedText without folding") << "foldedText" << false << QString::fromUtf8("Dvořák, a") << QString::fromUtf8("Dvořák_ a");
        // dateKey turns '/' and '\' into '.' and pads a one-digit day or month to two digits, yet
        // a short text such as "5/7/99" only gets its dots.
        QTest::newRow("dateKey pads day and month") << "dateKey" << true << "5/7/1999" << "05.07.1999";
        QTest::newRow("dateKey short text not padded") << "dateKey" << true << "5/7/99" << "5.7.99";
        QTest::newRow("dateKey backslash") << "dateKey" << true << "1\\2\\1985" << "01.02.1985";
        QTest::newRow("dateKey one-digit day") << "dateKey" << true << "1.12.1985" << "01.12.1985";
        QTest::newRow("dateKey one-digit month") << "dateKey" << true << "12.3.1985" << "12.03.1985";
        QTest::newRow("dateKey already padded") << "dateKey" << true << "01.02.1985" << "01.02.1985";
    }
    void normalisers()
    {
        QFETCH(QString, function);
        QFETCH(bool, ignore);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The bool only matters for matchKey and foldedText; dateKey takes no accent mode.
        const Accents accents = ignore ? Accents::Fold : Accents::Keep;
        const QString result = function == "matchKey"     ? matchKey(text, accents)
                               : function == "foldedText" ? foldedText(text, accents)
                                                          : dateKey(text);
        QCOMPARE(result, expected);
    }

    void lookupsCheckTheReference()
    {
        Tables &t = db;
        // A comma in the name shows the export form, which drops it, against the key and folded
        // forms, which turn it into '_'.
        t.firstNames << makeName("Jan", -1) << makeName("Jiří, Jr", -1);
        NationRecord nation;
        // Nation and club name fields are 52 bytes wide and competition names 89, unlike the 51 of
        // name records.
        encodeRecordText(QStringLiteral("Czech, Rep"), nation.name, 52);
        t.nations << nation;
        ClubRecord club;
        encodeRecordText(QStringLiteral("Sparta"), club.name, 52);
        t.clubs << club;
        // club is reused with a new name, so the natClubs record differs from the clubs one only
        // in its name.
        encodeRecordText(QStringLiteral("Česko"), club.name, 52);
        t.natClubs << club;
        ClubCompRecord comp;
        encodeRecordText(QStringLiteral("First League"), comp.name, 89);
        t.clubComps << comp;

        // Every lookup gives an empty string for a negative reference and outOfRangeText past the
        // end of its table.
        QCOMPARE(nameText(t.firstNames, -5), QString());
        QCOMPARE(nameText(t.firstNames, 2), outOfRangeText);
        QCOMPARE(outOfRangeText, QStringLiteral("[Error: Out of range]"));
        QCOMPARE(nameText(t.firstNames, 1), QString::fromUtf8("Jiří, Jr"));
        // nameKey lowers and folds, while nameFolded keeps case.
        QCOMPARE(nameKey(t.firstNames, 1, Accents::Fold), QStringLiteral("jiri_ jr"));
        QCOMPARE(nameFolded(t.firstNames, 1, Accents::Fold), QStringLiteral("Jiri_ Jr"));
        QCOMPARE(nameForExport(t.firstNames, 1), QString::fromUtf8("Jiří Jr"));
        QCOMPARE(nameForExport(t.firstNames, 9), outOfRangeText);
        QCOMPARE(clubName(db, 0), QStringLiteral("Sparta"));
        // With one club, reference 1 is natClubs[0] and 2 is past both tables.
        QCOMPARE(clubName(db, 1), QString::fromUtf8("Česko")); // club count resolves to nat_club.dat
        QCOMPARE(clubNameFolded(db, 1, Accents::Fold), QString::fromUtf8("Česko"));
        QCOMPARE(clubName(db, 2), outOfRangeText);
        QCOMPARE(clubName(db, -1), QString());
        QCOMPARE(nationName(db, 0), QStringLiteral("Czech, Rep"));
        QCOMPARE(nationNameForExport(db, 0), QStringLiteral("Czech Rep"));
        QCOMPARE(nationNameForExport(db, 1), outOfRangeText);
        QCOMPARE(competitionName(db, 0), QStringLiteral("First League"));
        QCOMPARE(competitionName(db, -2), QString());
    }

    void staffDisplayName_data()
    {
        // Only the common-name reference varies; the staff member always has first name 0 and
        // second name 0.
        QTest::addColumn<int>("commonName");
        QTest::addColumn<QString>("expected");
        // Reference 0 counts as no common name although commonNames[0] holds a text, so the name
        // is built from first name, a space and second name.
        QTest::newRow("common name 0 is none even with a text") << 0 << "Pavel Nedvěd";
        QTest::newRow("negative common name") << -1 << "Pavel Nedvěd";
        QTest::newRow("common name with text") << 1 << "Nedy";
        // An empty common-name text falls back to the full name as well.
        QTest::newRow("common name with empty text") << 2 << "Pavel Nedvěd";
        // Reference 3 is past the three common names and gives the out-of-range text, not a
        // fallback.
        QTest::newRow("common name out of range") << 3 << "[Error: Out of range]";
    }
    void staffDisplayName()
    {
        QFETCH(int, commonName);
        QFETCH(QString, expected);
        Tables &t = db;
        t.firstNames << makeName("Pavel", -1);
        t.secondNames << makeName(QString::fromUtf8("Nedvěd"), -1);
        t.commonNames << makeName("Zero", -1) << makeName("Nedy", -1) << makeName("", -1);
        StaffRecord s;
        s.firstName = 0;
        s.secondName = 0;
        s.commonName = commonName;
        t.staff << s;
        // The global function is called with :: because this slot has the same name.
        QCOMPARE(::staffDisplayName(db, 0), expected);
        QCOMPARE(::staffDisplayName(db, -1), QString());
        QCOMPARE(::staffDisplayName(db, 1), outOfRangeText);
    }

    // A name reads as its stored bytes, decoded with the special letters, or as a text given
    // to it until the next refresh; a copy of the record reads the same.
    void nameTextReadsStoredBytesOrGivenText()
    {
        QVector<NameRecord> names{makeName(QString::fromUtf8("Dvořák"), -1), makeName(QString(), -1)};
        // NameText compares with QString in both directions and reports size and emptiness like
        // one.
        const NameText &stored = names.at(0).cachedText;
        QCOMPARE(QString(stored), QString::fromUtf8("Dvořák"));
        QVERIFY(stored == QString::fromUtf8("Dvořák"));
        QVERIFY(stored != QString::fromUtf8("Dvorák"));
        QVERIFY(stored != QString::fromUtf8("Dvořá"));
        QVERIFY(QString::fromUtf8("Dvořák") == stored);
        // The size counts characters, 6, not the bytes of a UTF-8 form.
        QCOMPARE(stored.size(), 6);
        QVERIFY(!stored.isEmpty());
        QVERIFY(names.at(1).cachedText.isEmpty());
        QVERIFY(names.at(1).cachedText == QString());

        // Assigning a text changes what nameText reads without touching the stored bytes.
        names[0].cachedText = QStringLiteral("Łukasz");
        QCOMPARE(nameText(names, 0), QStringLiteral("Łukasz"));
        QVERIFY(names.at(0).cachedText != QString::fromUtf8("Dvořák"));
        // The copy holds names as they are now plus a third record copied from names[0], so
        // positions 0 and 2 both carry the given text.
        const QVector<NameRecord> copy = QVector<NameRecord>(names) << names.at(0);
        QCOMPARE(nameText(copy, 2), QStringLiteral("Łukasz"));
        // refreshCachedText rereads the stored bytes of the table passed to it only, so names
        // loses the given text while the copy keeps it.
        refreshCachedText(names);
        QCOMPARE(nameText(names, 0), QString::fromUtf8("Dvořák"));
        QCOMPARE(nameText(copy, 0), QStringLiteral("Łukasz"));
        QCOMPARE(nameText(copy, 2), QStringLiteral("Łukasz"));
    }

    void countNameUseIsCapped()
    {
        QVector<NameRecord> names{makeName("a", -1), makeName("b", -1)};
        // The count rises by one up to 127 and then stays there; references outside the table
        // change nothing.
        names[0].useCount = 126;
        countNameUse(names, 0);
        QCOMPARE(int(names[0].useCount), 127);
        countNameUse(names, 0);
        QCOMPARE(int(names[0].useCount), 127);
        countNameUse(names, 2);  // ignored
        countNameUse(names, -1); // ignored
        QCOMPARE(int(names[1].useCount), 0);
    }

    void findOrAddName()
    {
        Tables &t = db;
        // Three nations make 0 to 2 valid nation references, so 7 is invalid.
        t.nations.resize(3);
        QVector<NameRecord> &names = t.secondNames;
        names << makeName("Novák", 1, 0);

        QCOMPARE(::findOrAddName(names, QString(), 1, t.nations), -1);
        QCOMPARE(names.size(), 1);
        QCOMPARE(::findOrAddName(names, QStringLiteral("Novák"), 1, t.nations), 0);
        QCOMPARE(::findOrAddName(names, QStringLiteral("novák"), 1, t.nations), 1); // case significant
        QCOMPARE(::findOrAddName(names, QStringLiteral("Novák"), 2, t.nations), 2); // another nation
        // The second call finds the record the first one added.
        QCOMPARE(::findOrAddName(names, QStringLiteral("Novák"), 2, t.nations), 2);
        // A nation beyond nation.dat is stored as -1, and the search compares the reference as
        // given, so each call creates another record.
        QCOMPARE(::findOrAddName(names, QStringLiteral("Svoboda"), 7, t.nations), 3);
        QCOMPARE(::findOrAddName(names, QStringLiteral("Svoboda"), 7, t.nations), 4);
        QCOMPARE(names.at(3).nation, -1);
        // Searching with -1 matches the record stored with -1, the first of the two at 3.
        QCOMPARE(::findOrAddName(names, QStringLiteral("Svoboda"), -1, t.nations), 3);

        const NameRecord &created = names.at(2);
        // A created record takes its position as id and starts with no uses.
        QCOMPARE(created.id, 2);
        QCOMPARE(created.nation, 2);
        QCOMPARE(int(created.useCount), 0);
        QCOMPARE(created.cachedText, QStringLiteral("Novák"));
        QCOMPARE(decodeRecordText(created.text, 51), QStringLiteral("Novák"));

        // A new name keeps the text it was created with until the table is refreshed.
        const QString longName(60, QChar(0x20AC)); // "€": no base letter
        // Sixty '€' exceed the 50-character field and have no base letter, so the bytes hold 50
        // '?' while cachedText keeps all sixty until a refresh.
        const int longPosition = ::findOrAddName(names, longName, 1, t.nations);
        QCOMPARE(names.at(longPosition).cachedText, longName);
        // Until the refresh the search matches the long text it was created with.
        QCOMPARE(::findOrAddName(names, longName, 1, t.nations), longPosition);
        refreshCachedText(names);
        QCOMPARE(names.at(longPosition).cachedText, QString(50, '?'));
        // After the refresh only the stored form matches.
        QCOMPARE(::findOrAddName(names, QString(50, '?'), 1, t.nations), longPosition);
    }

    // Random calls, with names appended, changed and the table reloaded by other code in
    // between, give exactly the positions of a first-match linear scan.
    void findOrAddNameMatchesLinearScan()
    {
        // Nations 0 to 3 are valid, and nations are drawn from -1 up to 5 so invalid references
        // occur too.
        db.nations.resize(4);
        QVector<NameRecord> &indexed = db.firstNames;
        QVector<NameRecord> linear;
        // A fixed seed gives the same sequence of actions on every run.
        QRandomGenerator random(42);
        // Only 40 distinct texts, so searches often hit existing names and duplicates build up.
        const auto randomText = [&] { return QStringLiteral("n%1").arg(random.bounded(40)); };
        for (int round = 0; round < 3000; ++round) {
            const int action = random.bounded(100);
            // About 3 rounds in 100 append a record whose id is its position, as a load would.
            if (action < 3) {
                const NameRecord name = makeName(randomText(), random.bounded(-1, 5), indexed.size());
                indexed.append(name);
                linear.append(name);
            } else if (action < 4 && !indexed.isEmpty()) {
                const int at = random.bounded(indexed.size());
                const NameRecord name = makeName(randomText(), random.bounded(-1, 5));
                indexed[at] = name;
                linear[at] = name;
                invalidateNameIndex(indexed);
            } else if (action < 5) {
                // About 1 in 100 cuts both tables to their first half and refreshes them, as a
                // reload does; nothing invalidates the index here, so findOrAddName must cope with
                // the replaced vector by itself.
                QVector<NameRecord> reloaded = linear.mid(0, linear.size() / 2);
                indexed = reloaded;
                linear = reloaded;
                refreshCachedText(indexed);
                refreshCachedText(linear);
            } else {
                // The remaining rounds search, one time in 30 with an empty text, and the
                // positions must agree.
                const QString text = random.bounded(30) == 0 ? QString() : randomText();
                const qint32 nation = random.bounded(-1, 6);
                QCOMPARE(::findOrAddName(indexed, text, nation, db.nations), linearFindOrAdd(linear, text, nation));
            }
            // Equal sizes after each round show both added a record or neither did.
            QCOMPARE(indexed.size(), linear.size());
        }
    }
};

// QTEST_APPLESS_MAIN runs the slots without creating an application object.
QTEST_APPLESS_MAIN(TextTest)
#include "TextTest.moc"
