/*
 * Matches the rows of a transfer spreadsheet to staff, clubs and nations, then writes the matched
 * rows into the database tables. detectNameColumns must run first: it decides from the header
 * whether names take one, two or three leading columns and shifts every later data column by that
 * many. matchRows builds key maps from the tables and lookup files, resolves each row, and appends
 * eight result cells to it. importRows reads those cells back from the end of each row, creates
 * staff for unmatched rows and applies the per-field rules. Both report through an optional
 * observer and let events run through a pacer.
 */
#include "import/TransferMatcher.h"

#include "app/ProgressWindow.h"
#include "database/GameDate.h"
#include "database/Tables.h"
#include "database/Text.h"
#include "import/WorldReputation.h"
#include "spreadsheet/Spreadsheet.h"

#include <QElapsedTimer>

#include <cmath>
#include <limits>

namespace {

// The separator inside every composite key: staff keys, club affix variants and protected player
// keys all join their parts with one space.
const QLatin1Char blank(' ');

// The matcher and the import work without a window too (corvane-cli, tests).
TransferObserver &observerOrSilent(TransferObserver *observer)
{
    // One default-constructed observer stands in for every null pointer, so the matching code
    // calls the observer without checking.
    static TransferObserver silent;
    return observer ? *observer : silent;
}

// The integer value of a cell: its text as a decimal integer, 0 when it is not one.
int integerValue(const QString &text)
{
    // toInt also gives 0 for a value beyond the int range, so 0 stands for both a zero cell and an
    // unusable one.
    return text.toInt();
}

// The rules that take only non-negative numbers refuse a cell with a "-" anywhere.
bool isPlainNumberCell(const QString &text)
{
    // So "-5" and "1990-01-01" both keep the current value, and so does an empty cell.
    return !text.isEmpty() && !text.contains(QLatin1Char('-'));
}

// Each rule returns the field's new value, the current one when the rule does not apply.
// (The records are packed: their multi-byte fields are read and written by value.)
qint32 idRule(qint32 current, const QString &text)
{
    return isPlainNumberCell(text) ? integerValue(text) : current;
}

qint8 ratingRule(qint8 current, const QString &text)
{
    // "25" gives 20. "abc" has no dash and reads as 0, so it stores 0 rather than keeping the
    // current rating.
    return isPlainNumberCell(text) ? qint8(qBound(0, integerValue(text), 20)) : current;
}

quint8 byteRule(quint8 current, const QString &text)
{
    // Only the low byte is kept: "300" stores 44.
    return isPlainNumberCell(text) ? quint8(integerValue(text) & 0xff) : current;
}

qint16 reputationRule(qint16 current, const QString &text)
{
    if (!isPlainNumberCell(text))
        return current;
    // Masks to 16 bits and then clamps to 1..200: "0" gives 1, "500" gives 200, and "40000" masks
    // to -25536 and so gives 1.
    const qint16 value = qint16(integerValue(text) & 0xffff);
    return value <= 0 ? qint16(1) : value > 200 ? qint16(200) : value;
}

qint16 currentAbilityRule(qint16 current, const QString &text)
{
    if (text.isEmpty())
        return current;
    // Unlike the rules above, a cell with a dash is accepted: "-5" clamps to 0, and a non-number
    // also gives 0.
    return qBound<qint16>(0, qint16(integerValue(text) & 0xffff), 200);
}

qint16 potentialAbilityRule(qint16 current, const QString &text)
{
    if (text.isEmpty())
        return current;
    // The lower bound is -2, so "-1" and "-2" are stored as given and "-9" becomes -2.
    return qBound<qint16>(-2, qint16(integerValue(text) & 0xffff), 200);
}

// A value in the file's currency converted with the exchange rate. Products beyond the 32-bit
// range are held at its ends rather than wrapped into nonsense.
qint32 valueRule(qint32 current, const QString &text, double exchangeRate)
{
    if (!isPlainNumberCell(text))
        return current;
    // toFloat works in single precision before the rate is applied. "1000" at a rate of 1.5 gives
    // 1500, while "1.9" at a rate of 1 gives 1 after truncation.
    const double product = double(text.toFloat()) * exchangeRate;
    // A NaN product stores 0 instead of going through a conversion to an integer, which has no
    // defined result.
    if (std::isnan(product))
        return 0;
    if (product >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (product <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(product); // truncated toward zero
}

bool namesNoDay(const GameDate &date)
{
    // True only for the exact combination of dayOfYear -1, year 0 and no leap year; any other
    // field values count as a real day.
    return date.dayOfYear == -1 && date.year == 0 && date.isLeapYear == 0;
}

// A date that names no real day (31.02.2003) leaves the field as it was: storing the invalid
// marker would put a date the game cannot read into its database.
void applyDateCell(GameDate &field, const QVariant &cell, int yearAdjustment)
{
    // Parsing into a copy that starts as the field means a rejected date is dropped without the
    // field ever holding the marker.
    GameDate parsed = field;
    parseDateCell(parsed, cell, yearAdjustment);
    if (!namesNoDay(parsed))
        field = parsed;
}

void applyDateText(GameDate &field, const QString &text, int yearAdjustment)
{
    GameDate parsed = field;
    parseDateText(parsed, text, yearAdjustment);
    if (!namesNoDay(parsed))
        field = parsed;
}

void applyWorldReputation(PlayerRecord &player, StaffRecord &staff, const QString &text)
{
    // An empty or negative cell leaves both reputations alone. Non-numeric text reads as 0 here
    // and still goes on.
    if (text.isEmpty() || integerValue(text) < 0)
        return;
    const int reputation = WorldReputation::forValue(text.toUInt());
    // A result below 1 stores 1 in the player and leaves the staff's reputationAmount as it was.
    if (reputation < 1) {
        player.worldReputation = 1;
        return;
    }
    player.worldReputation = qint16(reputation);
    staff.reputationAmount = WorldReputation::amountFor(reputation);
}

} // namespace

TransferMatcher::TransferMatcher(Spreadsheet &sheet, const ImportSettings &settings)
    : sheet(sheet)
    , settings(settings)
{
}

const QStringList &TransferMatcher::resultHeaders()
{
    static const QStringList headers = {
        QStringLiteral("Staff ID"),     QStringLiteral("Nation1 ID"), QStringLiteral("Nation2 ID"),
        QStringLiteral("Club ID"),      QStringLiteral("Loan Club ID"), QStringLiteral("Protected?"),
        QStringLiteral("Errored"),      QStringLiteral("New Player"),
    };
    return headers;
}

void TransferMatcher::detectNameColumns()
{
    // Headers are lowered, so "NAME" counts too. columns[0] stays 0 and each later columns[j]
    // becomes j + nameMode, so with nameMode 2, columns[1] is 3.
    const QString second = sheet.headerCell(0, 1).toLower();
    const QString third = sheet.headerCell(0, 2).toLower();
    const QLatin1String name("name");
    // The third header is checked first, so a sheet with "name" in both the second and third
    // headers takes three name columns.
    if (third.contains(name))
        nameMode = 2;
    else if (second.contains(name))
        nameMode = 1;
    else
        nameMode = 0;
    columns[0] = 0;
    for (int j = 1; j < int(columns.size()); ++j)
        columns[j] = nameMode + j;
}

void TransferMatcher::buildClubIds(KeyMap &clubIds, bool longNames)
{
    // The free-agent spellings go only into an empty map, so the second call of a matching run
    // does not insert them again. A club whose key equals one of them replaces its noneMarker.
    if (clubIds.isEmpty()) {
        for (const char *special : {"-", "_none", "_fa", "_free", "_free_agent", "_free_transfer"})
            clubIds.insert(QString::fromLatin1(special), noneMarker);
    }
    const QVector<ClubRecord> &clubs = tables().clubs;
    clubIds.reserve(clubIds.size() + clubs.size());
    // insert replaces an existing key, so among clubs sharing a key the later one in the table
    // wins.
    for (const ClubRecord &club : clubs) {
        const QString text = longNames ? decodeRecordText(club.name, sizeof(club.name))
                                       : decodeRecordText(club.shortName, sizeof(club.shortName));
        clubIds.insert(matchKey(text), club.id);
    }
}

void TransferMatcher::buildNationIds(KeyMap &nationIds)
{
    for (const NationRecord &nation : tables().nations)
        nationIds.insert(matchKey(decodeRecordText(nation.name, sizeof(nation.name))), nation.id);
    // The empty key lets a blank nation cell resolve to noneMarker instead of notFound, so a blank
    // nation never marks a row errored.
    nationIds.insert(QString(), noneMarker);
    nationIds.insert(QStringLiteral("-"), noneMarker);
    nationIds.insert(QStringLiteral("_none"), noneMarker);
}

void TransferMatcher::buildStaffKeys(KeyMap &byBirthDate, KeyMap &byBirthYear, int yearAdjustment,
                                     EventPacer *pacer)
{
    const Tables &t = tables();
    // Each player can add up to two keys to each map: one by common name and one by first and
    // second name.
    byBirthDate.reserve(t.staff.size() * 2);
    byBirthYear.reserve(t.staff.size() * 2);
    int sinceCheck = 0;
    for (const StaffRecord &staff : t.staff) {
        // The pacer is consulted every 256 records, so a large staff table does not hold up the
        // window's events while the keys are built.
        if (pacer && ++sinceCheck == 256) {
            sinceCheck = 0;
            pacer->maybeProcess();
        }
        if (!staff.isPlayer())
            continue;
        const QString date = formatDate(staff.dateOfBirth, yearAdjustment, true);
        const qint16 storedYear = staff.yearOfBirth;
        // A stored year of 1900 or earlier is keyed as "1900" without the adjustment; 1985 with an
        // adjustment of 3 is keyed as "1988".
        const QString year = storedYear > 1900 ? QString::number(storedYear + yearAdjustment) : QStringLiteral("1900");
        const qint32 id = staff.id;
        if (staff.commonName >= 0) {
            const QString common = nameKey(t.commonNames, staff.commonName);
            // Keys have the shape "<name> <date>", the same shape matchRows builds from a row's
            // name cells and birth date cell.
            byBirthDate.insert(common + blank + date, id);
            byBirthYear.insert(common + blank + year, id);
        }
        if (staff.firstName >= 0 && staff.secondName >= 0) {
            const QString names = nameKey(t.firstNames, staff.firstName) + blank + nameKey(t.secondNames, staff.secondName);
            byBirthDate.insert(names + blank + date, id);
            byBirthYear.insert(names + blank + year, id);
        }
    }
}

void TransferMatcher::loadProtectedStaff(const KeyMap &byBirthDate)
{
    // Cleared first, so a repeated call never keeps ids from an earlier run.
    protectedStaffIds.clear();
    if (!settings.protectedPlayers)
        return;

    Spreadsheet file(false);
    file.setQuiet(true);
    // When the file cannot be read, a file holding only the header row is written in its place for
    // the user to fill in, and no player is protected in this run.
    if (!file.readFile(protectedPlayersFileName, 1, false)) {
        Spreadsheet template_(false);
        template_.appendHeaderRow(protectedPlayersHeader());
        template_.writeFile(protectedPlayersFileName);
        return;
    }
    for (int row = 0; row < file.dataRows.size(); ++row) {
        // The file's columns are first name, second name and birth date; column 3 receives the
        // matched staff id, or notFound.
        const QString key = file.cellMatchKey(row, 0) + blank + file.cellMatchKey(row, 1) + blank + file.cellDateKey(row, 2);
        const qint32 id = byBirthDate.value(key, notFound);
        file.setNumberCell(row, 3, id);
        if (id >= 0)
            protectedStaffIds.append(id);
    }
    // Shows the user which of the listed players were found.
    file.writeFile(protectedPlayersFileName);
}

// For each affix word in order, tries the key with the word appended, then prepended, then the key
// with the word cut from either end; the first hit wins. With key "north town" and word "fc", it
// looks up "north town fc" and then "fc north town". With key "north town fc", it also tries
// "north town".
qint32 TransferMatcher::resolveClubVariant(const QString &key, const QStringList &clubAffixes, const KeyMap &clubIds)
{
    for (const QString &word : clubAffixes) {
        auto hit = clubIds.constFind(key + blank + word);
        if (hit != clubIds.constEnd())
            return hit.value();
        hit = clubIds.constFind(word + blank + key);
        if (hit != clubIds.constEnd())
            return hit.value();
        const int cut = word.size() + 1;
        QString stripped;
        // Requiring the blank keeps a word from matching inside another: "afc" does not lose a
        // trailing "fc". key.size() > word.size() keeps the index of that blank in range.
        if (key.size() > word.size() && key.endsWith(word) && key.at(key.size() - cut) == blank)
            stripped = key.left(key.size() - cut);
        else if (key.size() > word.size() && key.startsWith(word) && key.at(word.size()) == blank)
            stripped = key.mid(cut);
        else
            continue;
        hit = clubIds.constFind(stripped);
        if (hit != clubIds.constEnd())
            return hit.value();
    }
    return notFound;
}

// Empties a key map a piece at a time: freeing the staff keys of a full database in one go
// would keep the window from processing its events for longer than it may.
namespace {
void releasePaced(KeyMap &map, EventPacer &pacer)
{
    int sinceCheck = 0;
    for (auto it = map.begin(); it != map.end();) {
        // Erasing one entry at a time lets the pacer run every 1024 entries.
        it = map.erase(it);
        if (++sinceCheck == 1024) {
            sinceCheck = 0;
            pacer.maybeProcess();
        }
    }
    // Assigning a fresh map afterwards also gives up the capacity that buildStaffKeys reserved.
    map = KeyMap();
}
} // namespace

MatchCounts TransferMatcher::matchRows(TransferObserver *observerPointer)
{
    TransferObserver &observer = observerOrSilent(observerPointer);
    EventPacer pacer([&observer] { observer.processEvents(); });
    int progress = 0;
    // Each preparation step advances progress by one. The four steps plus one per row fill the
    // range of rowCount + 4.
    const auto prepare = [&](const QString &label) {
        observer.setSummary(label);
        observer.setProgressValue(++progress);
        pacer.processNow();
    };

    ignoreAccents = settings.ignoreAccents;
    const int rowCount = sheet.dataRows.size();
    observer.setProgressRange(rowCount + 4);
    observer.setProgressValue(0);

    KeyMap clubIds;
    QStringList clubAffixes;
    prepare(QStringLiteral("Creating club list"));
    {
        if (settings.shortAndLongClubNames)
            buildClubIds(clubIds, true);
        // Short names are built after the optional long names, so on a shared key the club found
        // by short name is kept.
        buildClubIds(clubIds, false);
        LookupTable lookup(LookupTable::ClubAliases);
        if (settings.clubNameLookup)
            lookup.applyTo(clubIds);
        lookup.setKind(LookupTable::ClubAffixes);
        // The affix words are read whatever the club lookup setting, so the affix fallback in
        // clubId always has its list.
        clubAffixes = lookup.readWords();
    }

    KeyMap nationIds;
    prepare(QStringLiteral("Creating nation list"));
    buildNationIds(nationIds);
    // Nation aliases always apply, while club aliases depend on clubNameLookup.
    LookupTable(LookupTable::NationAliases).applyTo(nationIds);

    KeyMap byBirthDate;
    KeyMap byBirthYear;
    prepare(QStringLiteral("Creating staff list"));
    buildStaffKeys(byBirthDate, byBirthYear, settings.yearAdjustment, &pacer);

    prepare(QStringLiteral("Creating protected staff list"));
    loadProtectedStaff(byBirthDate);
    // A set makes the protected check on each row a hash lookup.
    const QSet<qint32> protectedSet(protectedStaffIds.cbegin(), protectedStaffIds.cend());

    // The eight result headers are appended to header row 0, and the row cells below follow the
    // same order, which importRows relies on when it counts back from the end of a row.
    for (const QString &header : resultHeaders())
        sheet.appendHeaderCell(header, 0);
    observer.setSummary(QStringLiteral("Processing spreadsheet"));

    // An empty cell gives notGiven without a lookup, and the errored flag tests only for notFound.
    const auto clubId = [&](int row, int column) {
        const QString key = sheet.cellMatchKey(row, column);
        if (key.isEmpty())
            return notGiven;
        const auto hit = clubIds.constFind(key);
        return hit != clubIds.constEnd() ? hit.value() : resolveClubVariant(key, clubAffixes, clubIds);
    };
    // Nation cells have no affix fallback; a blank cell finds the empty key inserted by
    // buildNationIds.
    const auto nationId = [&](int row, int column) {
        return nationIds.value(sheet.cellMatchKey(row, column), notFound);
    };

    MatchCounts counts;
    const int birthDateColumn = dataColumn(1);
    for (int row = 0; row < rowCount; ++row) {
        observer.setProgressValue(++progress);
        pacer.maybeProcess();

        QString name;
        // With one name column the whole name comes from column 0. With three, an empty common
        // name falls back to the first and second names joined by a space, the shape
        // buildStaffKeys stores for that pair.
        if (nameMode == 0) {
            name = sheet.cellMatchKey(row, 0);
        } else {
            if (nameMode == 2)
                name = sheet.cellMatchKey(row, 2);
            if (name.isEmpty())
                name = sheet.cellMatchKey(row, 0) + blank + sheet.cellMatchKey(row, 1);
        }

        qint32 staffId = notGiven;
        if (!name.isEmpty()) {
            // The exact birth date is tried first. Failing that, the last four characters of the
            // raw cell serve as the year, so "12/03/1988" looks up "<name> 1988" in byBirthYear.
            auto hit = byBirthDate.constFind(name + blank + sheet.cellDateKey(row, birthDateColumn));
            if (hit != byBirthDate.constEnd()) {
                staffId = hit.value();
            } else {
                hit = byBirthYear.constFind(name + blank + sheet.cell(row, birthDateColumn).right(4));
                staffId = hit != byBirthYear.constEnd() ? hit.value() : notFound;
            }
        }
        const bool isProtected = staffId >= 0 && protectedSet.contains(staffId);
        const qint32 club = clubId(row, dataColumn(7));
        const qint32 loanClub = clubId(row, dataColumn(8));
        const qint32 nation1 = nationId(row, dataColumn(2));
        const qint32 nation2 = nationId(row, dataColumn(3));
        const bool errored = club == notFound || loanClub == notFound || nation1 == notFound || nation2 == notFound;
        const bool isNew = staffId == notFound;

        SpreadsheetRow &cells = sheet.dataRows[row];
        cells.reserve(cells.size() + 8);
        // This order fixes the positions importRows reads: Staff ID at n - 8, then the nations,
        // club, loan club and flags, up to New Player at n - 1.
        for (qint32 value : {staffId, nation1, nation2, club, loanClub, qint32(isProtected), qint32(errored), qint32(isNew)})
            cells.append(QString::number(value));

        if (isNew)
            ++counts.toBeCreated;
        else
            ++counts.matched;
        if (isProtected)
            ++counts.protectedPlayers;
        if (errored)
            ++counts.errored;
    }
    // The staff keys are released here rather than at return so that freeing them is paced too.
    releasePaced(byBirthDate, pacer);
    releasePaced(byBirthYear, pacer);
    pacer.processNow();

    const QElapsedTimer loadTimer = sheet.loadTimer();
    // Stored as -1 when the sheet's timer was never started.
    loadMilliseconds = loadTimer.isValid() ? loadTimer.elapsed() : -1;
    observer.setSummary(QStringLiteral("Complete"));
    observer.setProgressValue(rowCount + 4);
    return counts;
}

void TransferMatcher::writeNames(int row, StaffRecord &staff) const
{
    Tables &t = tables();
    const qint32 nation = staff.nation;
    // Names come from the raw cells with whitespace simplified. In the one-column layout "Ana
    // Maria Silva" splits at the first space into first name "Ana" and second name "Maria Silva",
    // and a single word becomes the common name.
    const QString first = sheet.cell(row, 0).simplified();
    switch (nameMode) {
    case 2:
        staff.firstName = findOrAddName(t.firstNames, first, nation);
        staff.secondName = findOrAddName(t.secondNames, sheet.cell(row, 1).simplified(), nation);
        staff.commonName = findOrAddName(t.commonNames, sheet.cell(row, 2).simplified(), nation);
        break;
    case 1: {
        const QString second = sheet.cell(row, 1).simplified();
        // In the two-column layout a first and second name are written only when both parts are
        // present; otherwise the joined text becomes the common name.
        if (!first.isEmpty() && !second.isEmpty()) {
            staff.firstName = findOrAddName(t.firstNames, first, nation);
            staff.secondName = findOrAddName(t.secondNames, second, nation);
        } else {
            staff.commonName = findOrAddName(t.commonNames, first + second, nation);
        }
        break;
    }
    default: {
        const int space = first.indexOf(blank);
        if (space >= 0) {
            staff.firstName = findOrAddName(t.firstNames, first.left(space), nation);
            staff.secondName = findOrAddName(t.secondNames, first.mid(space + 1), nation);
        } else {
            staff.commonName = findOrAddName(t.commonNames, first, nation);
        }
        break;
    }
    }
}

void TransferMatcher::importRows(TransferObserver *observerPointer)
{
    QElapsedTimer timer;
    timer.start();
    TransferObserver &observer = observerOrSilent(observerPointer);
    EventPacer pacer([&observer] { observer.processEvents(); });

    const int rowCount = sheet.dataRows.size();
    observer.setSummary(QString());
    observer.setProgressValue(0);
    observer.setProgressRange(rowCount);
    observer.setSummary(QStringLiteral("Importing Data"));

    Tables &t = tables();
    const int adjustment = settings.yearAdjustment;

    for (int row = 0; row < rowCount; ++row) {
        observer.setProgressValue(row + 1);
        pacer.maybeProcess();

        const QString birthDate = sheet.cell(row, dataColumn(1));
        // Rows without a birth date are skipped before any result cell is read.
        if (birthDate.isEmpty())
            continue;
        const int n = sheet.dataRows[row].size();
        // n is taken for each row, so the Staff ID is found eight cells from the end of whatever
        // width that row has.
        qint32 staffId = sheet.cellNumber(row, n - 8);
        if (staffId == noNumber)
            continue;
        // A Staff ID beyond the staff table (the file was edited, or carries results from another
        // database) would write into a record that does not exist.
        if (staffId >= t.staff.size())
            continue;
        // A loan club cell that reads as a non-negative integer takes precedence: a loan club of 7
        // beside a club of 12 stores 7, and a negative loan club cell falls back to the club.
        const QString clubCell = integerValue(sheet.cell(row, n - 4)) >= 0 ? sheet.cell(row, n - 4) : sheet.cell(row, n - 5);
        const bool isProtected = sheet.cellVariant(row, n - 3).toBool();

        const bool isNew = staffId < 0;
        // A new record starts from the record defaults and gets its birth date and year from the
        // row. Its player and link records are appended with it and referenced by their ids.
        if (isNew) {
            StaffRecord created;
            applyDateText(created.dateOfBirth, sheet.cellDateKey(row, dataColumn(1)), adjustment);
            // The packed field is copied to a local so that it can be passed by reference.
            qint16 yearOfBirth = created.yearOfBirth;
            setYearIfAfter1900(yearOfBirth, created.dateOfBirth.year);
            created.yearOfBirth = yearOfBirth;
            PlayerRecord player;
            created.playerData = player.id;
            StaffLinkRecord link;
            created.linkData = link.id;
            t.players.append(player);
            t.staffLinks.append(link);
            t.staff.append(created);
            staffId = created.id;
        }

        StaffRecord &staff = t.staff[staffId];
        // Result cells go through idRule too, so a cell containing a dash keeps the current nation
        // or club.
        staff.nation = idRule(staff.nation, sheet.cell(row, n - 7));
        staff.secondNation = idRule(staff.secondNation, sheet.cell(row, n - 6));
        staff.club = idRule(staff.club, clubCell);
        applyDateCell(staff.clubDateJoined, sheet.cellVariant(row, dataColumn(4)), adjustment);
        applyDateCell(staff.clubContractEnd, sheet.cellVariant(row, dataColumn(5)), adjustment);
        staff.internationalCaps = byteRule(staff.internationalCaps, sheet.cell(row, dataColumn(23)));
        staff.internationalGoals = byteRule(staff.internationalGoals, sheet.cell(row, dataColumn(24)));
        const QString value = sheet.cell(row, dataColumn(6));
        staff.estimatedValue = valueRule(staff.estimatedValue, value, settings.exchangeRate);

        // Only staff with a valid player reference get player fields. A protected player keeps
        // ratings, abilities and reputations but still gets world reputation and squad number.
        if (isValidReference(t.players, staff.playerData)) {
            PlayerRecord &player = t.players[staff.playerData];
            if (!isProtected) {
                qint8 *const positions[] = {&player.goalkeeper, &player.sweeper, &player.defender,
                                            &player.defensiveMidfielder, &player.midfielder,
                                            &player.attackingMidfielder, &player.striker, &player.wingBack,
                                            &player.freeRole, &player.rightSide, &player.leftSide,
                                            &player.centralSide, &player.rightFoot, &player.leftFoot};
                // Data columns 9 to 22 feed the fourteen ratings in the order of the array above.
                for (int i = 0; i < 14; ++i)
                    *positions[i] = ratingRule(*positions[i], sheet.cell(row, dataColumn(9 + i)));
                player.currentAbility = currentAbilityRule(player.currentAbility, sheet.cell(row, dataColumn(25)));
                player.potentialAbility = potentialAbilityRule(player.potentialAbility, sheet.cell(row, dataColumn(26)));
                player.homeReputation = reputationRule(player.homeReputation, sheet.cell(row, dataColumn(27)));
                player.currentReputation = reputationRule(player.currentReputation, sheet.cell(row, dataColumn(28)));
            }
            // World reputation comes from the same value cell as the estimated value, not from a
            // column of its own.
            applyWorldReputation(player, staff, value);
            const QString squad = sheet.cell(row, dataColumn(29));
            if (isPlainNumberCell(squad))
                player.setSquadNumber(integerValue(squad));
        }

        // Names are written last, after staff.nation is set from the row, so names added by
        // findOrAddName carry that nation.
        if (isNew)
            writeNames(row, staff);
    }
    pacer.processNow();

    observer.setProgressValue(rowCount);
    observer.setSummary(QStringLiteral("Import Complete"));
    importMilliseconds = timer.elapsed();
}
