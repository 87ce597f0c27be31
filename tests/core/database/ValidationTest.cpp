/*
 * Tests roster placement by addToRoster and validate, the pass that rebuilds derived data in the
 * tables. RosterField lists the eight roster arrays of ClubRecord by byte offset and slot count,
 * so slotAt, setSlot and placesOf can read or fill any slot by field name, and placesOf reports
 * where a staff position ended up. addToRoster is checked job code by job code, validate on a
 * small world whose counts are worked out by hand, and then against calling addToRoster for every
 * staff member in order. init empties the shared Tables before every slot.
 */
#include "shell/ProgressWindow.h"
#include "sample/SampleDatabase.h"
#include "database/Tables.h"
#include "database/Text.h"
#include "database/Validation.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cstddef>
#include <cstring>

namespace {

// The tables the tests build and read.
Tables db;

// name is what placesOf prints, offset the field's byte offset in ClubRecord, and size the number
// of 4-byte slots it holds.
struct RosterField
{
    const char *name;
    size_t offset;
    int size;
};

// placesOf lists places in this order, so expected strings such as "squad jobSlots8" follow it;
// the sizes add up to 71 slots.
const RosterField rosterFields[] = {
    {"jobSlot1", offsetof(ClubRecord, jobSlot1), 1},     {"jobSlots2to4", offsetof(ClubRecord, jobSlots2to4), 3},
    {"jobSlot5", offsetof(ClubRecord, jobSlot5), 1},     {"jobSlot6", offsetof(ClubRecord, jobSlot6), 1},
    {"squad", offsetof(ClubRecord, squad), 50},          {"jobSlots8", offsetof(ClubRecord, jobSlots8), 5},
    {"jobSlots9", offsetof(ClubRecord, jobSlots9), 7},   {"jobSlots10", offsetof(ClubRecord, jobSlots10), 3},
};

// Slot i lies 4 times i bytes past the field's offset; callers keep i below field.size.
qint32 slotAt(const ClubRecord &club, const RosterField &field, int i)
{
    qint32 value;
    // Copying bytes reads the slot as a qint32 whatever type the field is declared with.
    memcpy(&value, reinterpret_cast<const char *>(&club) + field.offset + 4 * i, 4);
    return value;
}

void setSlot(ClubRecord &club, const RosterField &field, int i, qint32 value)
{
    memcpy(reinterpret_cast<char *>(&club) + field.offset + 4 * i, &value, 4);
}

// Looks a field up by its printed name; an unknown name ends the run through qFatal, so the return
// after it is never reached.
const RosterField &field(const QString &name)
{
    for (const RosterField &f : rosterFields) {
        if (name == QLatin1String(f.name))
            return f;
    }
    qFatal("no roster field %s", qPrintable(name));
    return rosterFields[0];
}

// The roster fields of a club that hold the staff position, with the slot index when it is
// not the first: e.g. "jobSlot5 squad[3]".
QString placesOf(const ClubRecord &club, qint32 position)
{
    // Checking every slot of every field catches a position written twice or in an unexpected
    // field.
    QStringList places;
    for (const RosterField &f : rosterFields) {
        for (int i = 0; i < f.size; ++i) {
            if (slotAt(club, f, i) == position)
                places << (i == 0 ? QString(f.name) : QStringLiteral("%1[%2]").arg(f.name).arg(i));
        }
    }
    return places.join(' ');
}

NameRecord makeName(const QString &text)
{
    // Only the text is set; the other fields keep a new record's values.
    NameRecord name;
    encodeRecordText(text, name.text, 51);
    return name;
}

} // namespace

class ValidationTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { db.clear(); }

    void addToRoster_data()
    {
        QTest::addColumn<int>("club");
        QTest::addColumn<int>("job");
        QTest::addColumn<QString>("taken"); // fields filled beforehand by other staff: "name" or "name:count"
        // placed is the return value, which can be false while the position still landed
        // somewhere, as in the job 14 and 15 rows.
        QTest::addColumn<bool>("placed");
        QTest::addColumn<QString>("places"); // where position 500 ends up, in the club given

        QTest::newRow("0 places nobody") << 0 << 0 << "" << false << "";
        QTest::newRow("1 single slot") << 0 << 1 << "" << true << "jobSlot1";
        QTest::newRow("1 slot taken") << 0 << 1 << "jobSlot1" << false << "";
        QTest::newRow("2 list") << 0 << 2 << "" << true << "jobSlots2to4";
        // A list fills from the front: with two slots taken the new position goes to index 2.
        QTest::newRow("3 next free in list") << 0 << 3 << "jobSlots2to4:2" << true << "jobSlots2to4[2]";
        QTest::newRow("4 list full") << 0 << 4 << "jobSlots2to4:3" << false << "";
        QTest::newRow("5") << 0 << 5 << "" << true << "jobSlot5";
        // Job 7 uses the same slot as job 5.
        QTest::newRow("7 shares slot 5") << 0 << 7 << "" << true << "jobSlot5";
        QTest::newRow("6") << 0 << 6 << "" << true << "jobSlot6";
        QTest::newRow("8 list of five") << 0 << 8 << "jobSlots8:4" << true << "jobSlots8[4]";
        QTest::newRow("9 list of seven full") << 0 << 9 << "jobSlots9:7" << false << "";
        QTest::newRow("10") << 0 << 10 << "" << true << "jobSlots10";
        QTest::newRow("11 squad") << 0 << 11 << "squad:49" << true << "squad[49]";
        QTest::newRow("11 squad of 50 full") << 0 << 11 << "squad:50" << false << "";
        // Some jobs take two places; when the first is taken the second is not tried, while a full
        // squad keeps the place already made and still reports false.
        QTest::newRow("12 slot 5 and squad") << 0 << 12 << "" << true << "jobSlot5 squad";
        QTest::newRow("12 slot 5 taken: no squad place") << 0 << 12 << "jobSlot5" << false << "";
        QTest::newRow("13 slot 6 and squad") << 0 << 13 << "" << true << "jobSlot6 squad";
        QTest::newRow("14 squad full keeps slot 5") << 0 << 14 << "squad:50" << false << "jobSlot5";
        // For job 15 the squad place is filled before the coach list.
        QTest::newRow("15 coach list and squad") << 0 << 15 << "" << true << "squad jobSlots8";
        QTest::newRow("15 coach list full still squad") << 0 << 15 << "jobSlots8:5" << false << "squad";
        // Codes 0, 16, 17 and -1 place nobody and report false.
        QTest::newRow("16 places nobody") << 0 << 16 << "" << false << "";
        QTest::newRow("17 places nobody") << 0 << 17 << "" << false << "";
        QTest::newRow("-1 places nobody") << 0 << -1 << "" << false << "";
        // Reference 2 is the first national club because two clubs precede it.
        QTest::newRow("club count is the first national club") << 2 << 1 << "" << true << "jobSlot1";
        QTest::newRow("beyond both tables") << 4 << 1 << "" << false << "";
        // A negative club reports success with nothing placed.
        QTest::newRow("no club") << -1 << 1 << "" << true << "";
    }
    void addToRoster()
    {
        QFETCH(int, club);
        QFETCH(int, job);
        QFETCH(QString, taken);
        QFETCH(bool, placed);
        QFETCH(QString, places);
        Tables &t = db;
        // Two clubs and two national clubs make references 0 to 3 valid.
        t.clubs.resize(2);
        t.natClubs.resize(2);
        // target is null for a reference outside both tables; those rows have nothing taken, so
        // the loop below never dereferences it.
        ClubRecord *target = resolveClub(db, club);
        for (const QString &entry : taken.split(' ')) {
            if (entry.isEmpty())
                continue;
            const QStringList parts = entry.split(':');
            const int count = parts.size() > 1 ? parts.at(1).toInt() : 1;
            for (int i = 0; i < count; ++i)
                setSlot(*target, field(parts.at(0)), i, 100 + i);
        }
        QCOMPARE(::addToRoster(db, club, 500, qint8(job)), placed);
        if (target)
            QCOMPARE(placesOf(*target, 500), places);
        // Position 500 must appear in no club other than the target.
        for (const ClubRecord *other : {&t.clubs[0], &t.clubs[1], &t.natClubs[0], &t.natClubs[1]}) {
            if (other != target)
                QCOMPARE(placesOf(*other, 500), QString());
        }
    }

    // The whole pass on a small world: rosters by staff order, name use counts, nation counts,
    // years of birth.
    void validateRecomputesDerivedData()
    {
        Tables &t = db;
        t.nations.resize(3);
        // Stale counts on nation 2 show validate replaces them with what it counts.
        t.nations[2].clubCount = 55;
        t.nations[2].staffCount = 66;
        t.clubs.resize(2);
        t.clubs[0].nation = 0;
        t.clubs[1].nation = 0;
        t.natClubs.resize(1);
        t.natClubs[0].nation = 1; // national clubs are not counted
        t.clubs[1].jobSlot1 = 77;  // stale roster entry
        t.firstNames << makeName("Jan") << makeName("Petr");
        t.secondNames << makeName("Novák");
        t.commonNames << makeName("Zero") << makeName("Pepe");
        // A stale use count shows counts are reset before counting.
        t.firstNames[1].useCount = 90;

        const auto addStaff = [&](int club, int job, int nationalClub, int nationalJob) {
            StaffRecord s;
            s.firstName = 0;
            s.secondName = 0;
            s.commonName = 0;
            s.nation = 1;
            s.secondNation = 2;
            s.club = club;
            s.clubJob = qint8(job);
            s.nationalClub = nationalClub;
            s.nationalClubJob = qint8(nationalJob);
            t.staff.append(s);
        };
        addStaff(0, 1, -1, -1);   // 0: manager of club 0
        addStaff(0, 1, -1, -1);   // 1: second manager, left out
        for (int i = 0; i < 51; ++i)
            addStaff(1, 11, -1, -1); // 2..52: 51 players, the last one left out
        addStaff(2, 1, 2, 11);    // 53: club and national club the same: placed twice
        addStaff(5, 1, -1, -1);   // 54: club beyond both tables
        // The results show a date year is copied into yearOfBirth for staff 0, while a date year
        // of 1900, like 0, leaves yearOfBirth as it was.
        t.staff[0].dateOfBirth.year = 1985;
        t.staff[0].yearOfBirth = 1984;
        t.staff[1].dateOfBirth.year = 1900;
        t.staff[1].yearOfBirth = 1899;
        t.staff[2].dateOfBirth.year = 0;
        t.staff[2].yearOfBirth = 1970;
        // Staff 3 moves from common name 0 to 1, staff 4 to first name 1 and nation 2, staff 5 to
        // no nation; these give the counts checked below.
        t.staff[3].commonName = 1;
        t.staff[4].firstName = 1;
        t.staff[4].nation = 2;
        t.staff[5].nation = -1;
        t.staff[6].firstName = 9; // out of range: not counted

        OfficialRecord official;
        official.firstName = 1;
        official.secondName = 0;
        official.dateOfBirth.year = 1960;
        official.yearOfBirth = 0;
        // Two officials use first name 1, the other 148 none; all 150 use second name 0.
        t.officials << official << official;
        official.firstName = -1;
        for (int i = 0; i < 148; ++i)
            t.officials << official;

        ProgressWindow progress("Progress Dialog Window", 100);
        // The pass widens the range by ten and advances eight steps, both checked below.
        const quint32 maximum = progress.maximum();
        validate(db, progress);
        QCOMPARE(progress.maximum(), maximum + 8 + 2);
        QCOMPARE(progress.value(), 8u);

        // Club 0 gets staff 0 as manager; staff 1 with the same job finds the slot taken and
        // appears nowhere.
        QCOMPARE(t.clubs[0].jobSlot1, 0);
        QCOMPARE(placesOf(t.clubs[0], 1), QString());
        // The stale 77 is gone and the slot reads -1, so rosters are cleared before placing.
        QCOMPARE(t.clubs[1].jobSlot1, -1);
        // Players 2 to 51 fill the 50 squad slots in staff order, and 52 is left out.
        QCOMPARE(t.clubs[1].squad[0], 2);
        QCOMPARE(t.clubs[1].squad[49], 51);
        QCOMPARE(placesOf(t.clubs[1], 52), QString());
        // Staff 53 has club 2 and national club 2, both the first national club, so jobs 1 and 11
        // place it in jobSlot1 and squad of the same record.
        QCOMPARE(placesOf(t.natClubs[0], 53), QStringLiteral("jobSlot1 squad"));

        QCOMPARE(int(t.secondNames[0].useCount), 127); // 55 staff + 150 officials, capped
        QCOMPARE(int(t.firstNames[0].useCount), 53);   // 55 staff, one moved away, one out of range
        QCOMPARE(int(t.firstNames[1].useCount), 3);    // reset first: 1 staff + 2 officials
        QCOMPARE(int(t.commonNames[0].useCount), 54);
        QCOMPARE(int(t.commonNames[1].useCount), 1);
        QCOMPARE(t.firstNames[1].cachedText, QStringLiteral("Petr"));

        QCOMPARE(int(t.nations[0].clubCount), 2);
        QCOMPARE(int(t.nations[1].clubCount), 0);
        // Staff count: 55 with nation 1 by default, less staff 4 and staff 5, gives 53.
        QCOMPARE(int(t.nations[1].staffCount), 53);
        QCOMPARE(int(t.nations[2].staffCount), 1); // second nationalities not counted
        QCOMPARE(int(t.nations[2].clubCount), 0);

        QCOMPARE(int(t.staff[0].yearOfBirth), 1985);
        QCOMPARE(int(t.staff[1].yearOfBirth), 1899);
        QCOMPARE(int(t.staff[2].yearOfBirth), 1970);
        QCOMPARE(int(t.officials[0].yearOfBirth), 1960);

        // A second pass gives the same result.
        const QVector<ClubRecord> clubs = t.clubs;
        const QVector<NationRecord> nations = t.nations;
        ProgressWindow again("Progress Dialog Window", 100);
        validate(db, again);
        // Comparing raw bytes shows the second pass changes nothing in rosters or counts, not only
        // the fields checked above.
        QCOMPARE(memcmp(clubs.constData(), t.clubs.constData(), sizeof(ClubRecord) * 2), 0);
        QCOMPARE(memcmp(nations.constData(), t.nations.constData(), sizeof(NationRecord) * 3), 0);
    }

    // The pass places people exactly as addToRoster does, staff member by staff member, for
    // every job code and crowded clubs alike.
    void validatePlacesAsAddToRoster()
    {
        // The sample tables provide clubs to crowd; the random staff are appended after any staff
        // they already hold.
        buildSampleTables(db, true);
        Tables &t = db;
        const int clubs = t.clubs.size() + t.natClubs.size();
        QRandomGenerator random(7);
        for (int i = 0; i < 2000; ++i) {
            StaffRecord s;
            s.club = random.bounded(-1, 4); // crowd the first clubs
            // Job codes from -1 to 18 include invalid ones on both sides of the valid range.
            s.clubJob = qint8(random.bounded(-1, 19));
            // National club references run from -2 to clubs + 1, so negative and out-of-range
            // references both occur.
            s.nationalClub = random.bounded(-2, clubs + 2);
            s.nationalClubJob = qint8(random.bounded(-1, 19));
            t.staff.append(s);
        }
        ProgressWindow progress("Progress Dialog Window", 100);
        validate(db, progress);
        // The validated rosters are kept before they are rebuilt by hand below.
        const QVector<ClubRecord> validated = t.clubs + t.natClubs;

        for (QVector<ClubRecord> *table : {&t.clubs, &t.natClubs}) {
            for (ClubRecord &club : *table)
                memset(reinterpret_cast<char *>(&club) + offsetof(ClubRecord, jobSlot1), 0xFF, 71 * 4);
        }
        // Placing each staff member's club, then national club, in staff order must give rosters
        // identical byte for byte.
        for (int p = 0; p < t.staff.size(); ++p) {
            ::addToRoster(db, t.staff[p].club, p, t.staff[p].clubJob);
            ::addToRoster(db, t.staff[p].nationalClub, p, t.staff[p].nationalClubJob);
        }
        const QVector<ClubRecord> expected = t.clubs + t.natClubs;
        for (int c = 0; c < clubs; ++c)
            QVERIFY2(memcmp(&validated[c], &expected[c], sizeof(ClubRecord)) == 0, qPrintable(QString::number(c)));
    }
};

// QTEST_GUILESS_MAIN runs the slots with a core application object and no GUI.
QTEST_GUILESS_MAIN(ValidationTest)
#include "ValidationTest.moc"
