#include "import/TransferMatcher.h"

#include "shell/ProgressWindow.h"
#include "database/GameDate.h"
#include "database/StaffIdIndex.h"
#include "database/Tables.h"
#include "database/Text.h"
#include "export/ExportCatalogue.h"
#include "export/ExportSink.h"
#include "import/WorldReputation.h"
#include "spreadsheet/Spreadsheet.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

const QLatin1Char blank(' ');

// The matcher and the import work without a window too (corvane-cli, tests).
TransferObserver &observerOrSilent(TransferObserver *observer)
{
    static TransferObserver silent;
    return observer ? *observer : silent;
}

// A text of one to nine ASCII digits as its number; -1 for any other text. Nearly every cell of a
// transfer file is such a short run of digits, read here without the general conversions.
int digitsValue(const QString &text)
{
    const int size = text.size();
    if (size == 0 || size > 9)
        return -1;
    int value = 0;
    const QChar *c = text.constData();
    for (int i = 0; i < size; ++i) {
        const ushort digit = ushort(c[i].unicode() - '0');
        if (digit > 9)
            return -1;
        value = value * 10 + digit;
    }
    return value;
}

// The integer value of a cell: its text as a decimal integer, 0 when it is not one.
int integerValue(const QString &text)
{
    const int digits = digitsValue(text);
    return digits >= 0 ? digits : text.toInt();
}

// QVariant's truth value of a text: false for empty, "0" and "false".
bool truthValue(const QString &text)
{
    return !(text.isEmpty() || text == QLatin1String("0") || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
}

// The rules that take only non-negative numbers refuse a cell with a "-" anywhere.
bool isPlainNumberCell(const QString &text)
{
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
    return isPlainNumberCell(text) ? qint8(qBound(0, integerValue(text), 20)) : current;
}

quint8 byteRule(quint8 current, const QString &text)
{
    return isPlainNumberCell(text) ? quint8(integerValue(text) & 0xff) : current;
}

qint16 reputationRule(qint16 current, const QString &text)
{
    if (!isPlainNumberCell(text))
        return current;
    const qint16 value = qint16(integerValue(text) & 0xffff);
    return value <= 0 ? qint16(1) : value > 200 ? qint16(200) : value;
}

qint16 currentAbilityRule(qint16 current, const QString &text)
{
    if (text.isEmpty())
        return current;
    return qBound(qint16(0), qint16(integerValue(text) & 0xffff), qint16(200));
}

qint16 potentialAbilityRule(qint16 current, const QString &text)
{
    if (text.isEmpty())
        return current;
    return qBound(qint16(-2), qint16(integerValue(text) & 0xffff), qint16(200));
}

// A value in the file's currency converted with the exchange rate. Products beyond the 32-bit
// range are held at its ends rather than wrapped into nonsense.
qint32 valueRule(qint32 current, const QString &text, double exchangeRate)
{
    if (!isPlainNumberCell(text))
        return current;
    // A run of digits is the single-precision number of its value, as reading the text gives.
    const int digits = digitsValue(text);
    const double product = double(digits >= 0 ? float(digits) : text.toFloat()) * exchangeRate;
    if (std::isnan(product))
        return 0;
    if (product >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (product <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(product); // truncated toward zero
}

// A run of blanks counts as one, and blanks at either end count as none.
// Whether the text holds two blanks in a row.
bool hasDoubleBlank(const QString &text)
{
    const QChar *c = text.constData();
    for (int i = 1; i < text.size(); ++i) {
        if (c[i] == blank && c[i - 1] == blank)
            return true;
    }
    return false;
}

QString collapsedBlanks(const QString &text)
{
    if (text.isEmpty() || (text.front() != blank && text.back() != blank && !hasDoubleBlank(text)))
        return text;
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c == blank && (result.isEmpty() || result.back() == blank))
            continue;
        result.append(c);
    }
    if (!result.isEmpty() && result.back() == blank)
        result.chop(1);
    return result;
}

// "yyyy-mm-dd" as "dd.mm.yyyy"; any other text unchanged.
QString fromIsoDate(const QString &text)
{
    if (text.size() != 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return text;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!text.at(i).isDigit())
            return text;
    }
    return text.mid(8, 2) + QLatin1Char('.') + text.mid(5, 2) + QLatin1Char('.') + text.left(4);
}

bool namesNoDay(const GameDate &date)
{
    return date.dayOfYear == -1 && date.year == 0 && date.isLeapYear == 0;
}

// Two digits of a "dd.mm.yyyy" text, or -1.
int twoDigits(const QChar *c)
{
    const ushort a = ushort(c[0].unicode() - '0');
    const ushort b = ushort(c[1].unicode() - '0');
    return a <= 9 && b <= 9 ? a * 10 + b : -1;
}

// A date that names no real day (31.02.2003) leaves the field as it was: storing the invalid
// marker would put a date the game cannot read into its database.
void applyDateCell(GameDate &field, const QString &isoOrOther, int yearAdjustment)
{
    const QString cell = fromIsoDate(isoOrOther);
    GameDate parsed = field;
    // The common "dd.mm.yyyy" directly; everything else through the general cell rule.
    const QChar *c = cell.constData();
    if (cell.size() == 10 && c[2] == QLatin1Char('.') && c[5] == QLatin1Char('.') && twoDigits(c) >= 0
        && twoDigits(c + 3) >= 0 && twoDigits(c + 6) >= 0 && twoDigits(c + 8) >= 0) {
        const int year = twoDigits(c + 6) * 100 + twoDigits(c + 8);
        parsed = fromCalendarDate(QDate(year - yearAdjustment, twoDigits(c + 3), twoDigits(c)));
    } else {
        parseDateCell(parsed, QVariant(cell), yearAdjustment);
    }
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
    if (text.isEmpty() || integerValue(text) < 0)
        return;
    const int digits = digitsValue(text);
    const int reputation = WorldReputation::forValue(digits >= 0 ? uint(digits) : text.toUInt());
    if (reputation < 1) {
        player.worldReputation = 1;
        return;
    }
    player.worldReputation = qint16(reputation);
    staff.reputationAmount = WorldReputation::amountFor(reputation);
}

// Adds to changes each field the import changed in a staff record and its player record.
void recordChanges(ImportChanges &changes, int row, qint32 staffPosition, const StaffRecord &before, const StaffRecord &after,
                   const PlayerRecord *playerBefore, const PlayerRecord *playerAfter)
{
    const auto add = [&](ImportChange::Field field, qint32 old, qint32 now) {
        if (old != now)
            changes.items.append({row, staffPosition, old, now, field});
    };
    const auto date = [](const GameDate &d) { return ImportChanges::dateValue(d.dayOfYear, d.year, d.isLeapYear); };
    add(ImportChange::Nation, qint32(before.nation), qint32(after.nation));
    add(ImportChange::SecondNation, qint32(before.secondNation), qint32(after.secondNation));
    add(ImportChange::Club, qint32(before.club), qint32(after.club));
    add(ImportChange::ContractStart, date(before.clubDateJoined), date(after.clubDateJoined));
    add(ImportChange::ContractEnd, date(before.clubContractEnd), date(after.clubContractEnd));
    add(ImportChange::Caps, before.internationalCaps, after.internationalCaps);
    add(ImportChange::Goals, before.internationalGoals, after.internationalGoals);
    add(ImportChange::Value, qint32(before.estimatedValue), qint32(after.estimatedValue));
    add(ImportChange::ReputationAmount, qint32(before.reputationAmount), qint32(after.reputationAmount));
    if (!playerBefore || !playerAfter)
        return;
    const PlayerRecord &b = *playerBefore;
    const PlayerRecord &a = *playerAfter;
    add(ImportChange::Goalkeeper, b.goalkeeper, a.goalkeeper);
    add(ImportChange::Sweeper, b.sweeper, a.sweeper);
    add(ImportChange::Defender, b.defender, a.defender);
    add(ImportChange::DefensiveMidfielder, b.defensiveMidfielder, a.defensiveMidfielder);
    add(ImportChange::Midfielder, b.midfielder, a.midfielder);
    add(ImportChange::AttackingMidfielder, b.attackingMidfielder, a.attackingMidfielder);
    add(ImportChange::Striker, b.striker, a.striker);
    add(ImportChange::WingBack, b.wingBack, a.wingBack);
    add(ImportChange::FreeRole, b.freeRole, a.freeRole);
    add(ImportChange::RightSide, b.rightSide, a.rightSide);
    add(ImportChange::LeftSide, b.leftSide, a.leftSide);
    add(ImportChange::CentralSide, b.centralSide, a.centralSide);
    add(ImportChange::RightFoot, b.rightFoot, a.rightFoot);
    add(ImportChange::LeftFoot, b.leftFoot, a.leftFoot);
    add(ImportChange::CurrentAbility, qint16(b.currentAbility), qint16(a.currentAbility));
    add(ImportChange::PotentialAbility, qint16(b.potentialAbility), qint16(a.potentialAbility));
    add(ImportChange::HomeReputation, qint16(b.homeReputation), qint16(a.homeReputation));
    add(ImportChange::CurrentReputation, qint16(b.currentReputation), qint16(a.currentReputation));
    add(ImportChange::WorldReputation, qint16(b.worldReputation), qint16(a.worldReputation));
    add(ImportChange::SquadNumber, b.squadNumber, a.squadNumber);
}

} // namespace

using namespace transfer;

bool TransferMatcher::readsAsDate(const QString &cell)
{
    // A field no import could leave behind: the cell reads as a date when it changes it.
    GameDate field;
    field.dayOfYear = -7;
    field.year = -7;
    applyDateCell(field, cell, 0);
    return field.year != -7;
}

bool TransferMatcher::readsAsBirthDate(const QString &cell)
{
    GameDate field;
    field.dayOfYear = -7;
    field.year = -7;
    applyDateText(field, birthDateKey(cell), 0);
    return field.year != -7;
}

QString TransferMatcher::textKey(const QString &text, Accents accents)
{
    return matchKey(collapsedBlanks(storableText(text)), accents);
}

QString TransferMatcher::birthDateKey(const QString &text, BirthDateForm *form)
{
    if (form)
        *form = BirthDateForm::Written;
    // Most cells are written out in full: only a short cell can be one of the other forms.
    if (text.size() <= 8) {
        const QString cell = text.trimmed();
        const auto digits = [](QStringView part, int least, int most) {
            return part.size() >= least && part.size() <= most
                   && std::all_of(part.cbegin(), part.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
        };
        // "d.m.yy", "dd/mm/yy", "d\m\yy": the year by the pivot.
        QString separated = cell;
        separated.replace(QLatin1Char('/'), QLatin1Char('.')).replace(QLatin1Char('\\'), QLatin1Char('.'));
        const QStringList parts = separated.split(QLatin1Char('.'));
        if (parts.size() == 3 && digits(parts[0], 1, 2) && digits(parts[1], 1, 2) && digits(parts[2], 2, 2)) {
            if (form)
                *form = BirthDateForm::TwoDigitYear;
            const int shortYear = parts[2].toInt();
            return QStringLiteral("%1.%2.%3")
                .arg(parts[0].toInt(), 2, 10, QLatin1Char('0'))
                .arg(parts[1].toInt(), 2, 10, QLatin1Char('0'))
                .arg(shortYear < twoDigitYearPivot ? 2000 + shortYear : 1900 + shortYear);
        }
        // Five digits: the day number a spreadsheet program keeps a date as, counted from
        // 30 December 1899 (four digits stay a year of birth).
        if (digits(cell, 5, 5)) {
            if (form)
                *form = BirthDateForm::SerialNumber;
            return QDate(1899, 12, 30).addDays(cell.toInt()).toString(QStringLiteral("dd.MM.yyyy"));
        }
    }
    return dateKey(fromIsoDate(text));
}

QString TransferMatcher::rowNameKey(int row) const
{
    const auto key = [this, row](int column) { return textKey(sheet.cell(row, column), settings.accents); };
    if (names == NameColumns::One)
        return key(FirstName);
    QString name;
    if (names == NameColumns::FirstSecondCommon)
        name = key(CommonName);
    if (name.isEmpty())
        name = key(FirstName) + blank + key(SecondName);
    return name;
}

bool TransferMatcher::rowHasUnstorableName(int row) const
{
    QString scratch;
    for (int column = 0; column < nameColumnCount(names); ++column) {
        // Nearly every name is Latin-1 without a "?": stored as it is.
        const QStringView text = sheet.cellText(row, column, scratch);
        if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x100 || c == QLatin1Char('?'); }))
            continue;
        if (storableText(text.toString()).contains(QLatin1Char('?')))
            return true;
    }
    return false;
}

bool TransferMatcher::rowHasNameText(int row) const
{
    for (int column = 0; column < nameColumnCount(names); ++column) {
        if (!sheet.cell(row, column).trimmed().isEmpty())
            return true;
    }
    return false;
}

TransferMatcher::TransferMatcher(Tables &tables, Spreadsheet &sheet, const ImportSettings &settings)
    : tables(tables)
    , sheet(sheet)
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
    const QString second = sheet.headerCell(0, SecondName).toLower();
    const QString third = sheet.headerCell(0, CommonName).toLower();
    const QLatin1String name("name");
    if (third.contains(name))
        names = NameColumns::FirstSecondCommon;
    else if (second.contains(name))
        names = NameColumns::FirstAndSecond;
    else
        names = NameColumns::One;
}

namespace {

// The header rows of Corvane's exports that are not in the transfer layout.
const QVector<QPair<QString, QStringList>> &otherExportHeaders()
{
    static const QVector<QPair<QString, QStringList>> headers = [] {
        QVector<QPair<QString, QStringList>> found;
        const Tables none;
        for (const ExportEntry &entry : exportCatalogue()) {
            ExportTable table;
            if (!entry.transferLayout && entry.run(none, table, Accents::Fold) && !table.headerRows.isEmpty())
                found.append({entry.title, table.headerRows.first()});
        }
        return found;
    }();
    return headers;
}

} // namespace

QString TransferMatcher::sheetProblem() const
{
    const QStringList header = sheet.headerRow(0);
    for (const auto &other : otherExportHeaders()) {
        const QStringList &expected = other.second;
        bool same = header.size() >= expected.size();
        for (int i = 0; same && i < expected.size(); ++i)
            same = header.at(i).trimmed().compare(expected.at(i), Qt::CaseInsensitive) == 0;
        if (same) {
            return QStringLiteral("This is Corvane's \"%1\" export, not a transfer spreadsheet: its columns would be "
                                  "read as names, birth dates and ratings they do not hold. A transfer spreadsheet is "
                                  "laid out as the staff lists in the Transfer Importer format.")
                .arg(other.first);
        }
    }

    const int needed = sheetColumn(names, dataColumnCount) + 1;
    const int birthDateColumn = dataColumn(BirthDate);
    int rows = 0;
    int shortRows = 0;
    int dates = 0;
    QString scratch;
    for (int row = 0; row < sheet.dataRowCount(); ++row) {
        if (sheet.isBlankDataRow(row))
            continue;
        ++rows;
        if (sheet.cellCount(row) < needed)
            ++shortRows;
        // A year alone is matched by, and "dd.mm.yyyy" is the form of nearly every cell: both
        // are told from their characters; the rest is read as the import reads it.
        const QStringView born = sheet.cellText(row, birthDateColumn, scratch).trimmed();
        const auto digitsAt = [&born](std::initializer_list<int> positions) {
            return std::all_of(positions.begin(), positions.end(), [&born](int i) { return born.at(i).isDigit(); });
        };
        const bool year = born.size() == 4 && digitsAt({0, 1, 2, 3});
        const bool written = born.size() == 10 && born.at(2) == QLatin1Char('.') && born.at(5) == QLatin1Char('.')
                             && digitsAt({0, 1, 3, 4, 6, 7, 8, 9});
        if (year || written || readsAsBirthDate(born.toString()))
            ++dates;
    }
    const int nameColumns = nameColumnCount(names);
    if (sheet.headerCellCount(0) < needed && shortRows * 2 > rows) {
        return QStringLiteral("This does not look like a transfer spreadsheet: its header has %1 column(s) and %2 of its "
                              "%3 row(s) have fewer than %4 cells, while a transfer spreadsheet with %5 name column(s) has "
                              "%4 columns (the names, then the birth date, the nations, the contract, value and clubs, "
                              "the ratings and the squad number).")
            .arg(sheet.headerCellCount(0)).arg(shortRows).arg(rows).arg(needed).arg(nameColumns);
    }
    if (dates * 2 < rows) {
        return QStringLiteral("This does not look like a transfer spreadsheet: the birth-date column (column %1, \"%2\", "
                              "after %3 name column(s)) holds a date in only %4 of its %5 row(s).")
            .arg(birthDateColumn + 1).arg(sheet.headerCell(0, birthDateColumn).trimmed()).arg(nameColumns).arg(dates).arg(rows);
    }
    return QString();
}

void TransferMatcher::buildClubIds(const Tables &tables, KeyMap &clubIds, bool longNames, Accents accents)
{
    if (clubIds.isEmpty()) {
        for (const char *special : {"-", "_none", "_fa", "_free", "_free_agent", "_free_transfer"})
            clubIds.insert(QString::fromLatin1(special), noneMarker);
    }
    const QVector<ClubRecord> &clubs = tables.clubs;
    clubIds.reserve(clubIds.size() + clubs.size());
    for (const ClubRecord &club : clubs) {
        const QString text = longNames ? decodeRecordText(club.name, sizeof(club.name))
                                       : decodeRecordText(club.shortName, sizeof(club.shortName));
        clubIds.insert(textKey(text, accents), qint32(club.id)); // a copy: the field is unaligned
    }
}

void TransferMatcher::buildNationIds(const Tables &tables, KeyMap &nationIds, Accents accents)
{
    for (const NationRecord &nation : tables.nations)
        nationIds.insert(textKey(decodeRecordText(nation.name, sizeof(nation.name)), accents), qint32(nation.id));
    nationIds.insert(QString(), noneMarker);
    nationIds.insert(QStringLiteral("-"), noneMarker);
    nationIds.insert(QStringLiteral("_none"), noneMarker);
}

namespace {

// The match key of each name a staff member uses, computed once however many people share it.
class NameKeys
{
public:
    NameKeys(const QVector<NameRecord> &table, Accents accents)
        : table(table)
        , accents(accents)
        , keys(table.size())
        , known(table.size(), false)
    {
    }
    QString key(qint32 ref)
    {
        if (!isValidReference(table, ref))
            return nameKey(table, ref, accents);
        if (!known[ref]) {
            keys[ref] = TransferMatcher::textKey(table.at(ref).cachedText, accents);
            known[ref] = true;
        }
        return keys[ref];
    }

private:
    const QVector<NameRecord> &table;
    Accents accents;
    QVector<QString> keys;
    QVector<bool> known;
};

} // namespace

void TransferMatcher::buildStaffKeys(const Tables &t, StaffKeyIndex &index, int yearAdjustment, Accents accents, EventPacer *pacer)
{
    index.reserve(t.players.size());
    int sinceCheck = 0;
    NameKeys firstKeys(t.firstNames, accents);
    NameKeys secondKeys(t.secondNames, accents);
    NameKeys commonKeys(t.commonNames, accents);
    // Many players share a birth date and year: each date and year is written out once.
    QHash<quint64, QString> dateTexts;
    QHash<int, QString> yearTexts;
    for (const StaffRecord &staff : t.staff) {
        if (pacer && ++sinceCheck == 256) {
            sinceCheck = 0;
            pacer->maybeProcess();
        }
        if (!staff.isPlayer())
            continue;
        const GameDate born = staff.dateOfBirth;
        const quint64 dateId = quint64(quint16(born.dayOfYear)) | quint64(quint16(born.year)) << 16
                               | quint64(quint32(born.isLeapYear)) << 32;
        auto dateText = dateTexts.find(dateId);
        if (dateText == dateTexts.end())
            dateText = dateTexts.insert(dateId, formatDate(born, yearAdjustment, true));
        const QString &date = dateText.value();
        const qint16 storedYear = staff.yearOfBirth;
        const int shownYear = storedYear > 1900 ? storedYear + yearAdjustment : 1900;
        auto yearText = yearTexts.find(shownYear);
        if (yearText == yearTexts.end())
            yearText = yearTexts.insert(shownYear, QString::number(shownYear));
        const QString &year = yearText.value();
        const qint32 id = staff.id;
        if (staff.commonName >= 0)
            index.insert(commonKeys.key(staff.commonName), date, year, id);
        if (staff.firstName >= 0 && staff.secondName >= 0)
            index.insert(firstKeys.key(staff.firstName) + blank + secondKeys.key(staff.secondName), date, year, id);
    }
}

void TransferMatcher::loadProtectedStaff(const StaffKeyIndex &staffKeys)
{
    protectedStaffIds.clear();
    if (!settings.protectedPlayers)
        return;

    Spreadsheet file(false);
    const LookupRead read = readLookupFile(file, protectedPlayersFileName);
    if (read == LookupRead::Unreadable)
        return;
    if (read == LookupRead::Missing) {
        Spreadsheet template_(false);
        template_.appendHeaderRow(protectedPlayersHeader());
        if (!template_.writeFile(protectedPlayersFileName)) {
            reportLookupFileProblem(protectedPlayersFileName, QStringLiteral("written"), template_.errorString(),
                                    QStringLiteral("No player is protected in this run."));
        }
        return;
    }
    for (int row = 0; row < file.dataRowCount(); ++row) {
        const QString name = textKey(file.cell(row, 0), settings.accents) + blank + textKey(file.cell(row, 1), settings.accents);
        const qint32 id = staffKeys.byBirthDate(name, birthDateKey(file.cell(row, 2)), notFound);
        file.setNumberCell(row, 3, id);
        if (id >= 0)
            protectedStaffIds.append(id);
    }
    // Shows the user which of the listed players were found.
    if (!file.writeFile(protectedPlayersFileName)) {
        reportLookupFileProblem(protectedPlayersFileName, QStringLiteral("written"), file.errorString(),
                                QStringLiteral("The players it lists are protected in this run; the staff IDs found "
                                               "are not written into it."));
    }
}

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

MatchCounts TransferMatcher::matchRows(TransferObserver *observerPointer)
{
    TransferObserver &observer = observerOrSilent(observerPointer);
    EventPacer pacer([&observer] { observer.processEvents(); });
    int progress = 0;
    const auto prepare = [&](const QString &label) {
        observer.setSummary(label);
        observer.setProgressValue(++progress);
        pacer.processNow();
    };

    // A line without any cell text (an empty line, or one of delimiters and blanks, as many
    // programs end a file) names nobody: it is no data row.
    sheet.removeBlankDataRows();
    const int rowCount = sheet.dataRowCount();
    observer.setProgressRange(rowCount + 4);
    observer.setProgressValue(0);

    KeyMap clubIds;
    QStringList clubAffixes;
    prepare(QStringLiteral("Creating club list"));
    {
        if (settings.shortAndLongClubNames)
            buildClubIds(tables, clubIds, true, settings.accents);
        buildClubIds(tables, clubIds, false, settings.accents);
        LookupTable lookup(LookupTable::ClubAliases);
        if (settings.clubNameLookup)
            lookup.applyTo(clubIds, settings.accents);
        lookup.setKind(LookupTable::ClubAffixes);
        clubAffixes = lookup.readWords(settings.accents);
    }

    KeyMap nationIds;
    prepare(QStringLiteral("Creating nation list"));
    buildNationIds(tables, nationIds, settings.accents);
    LookupTable(LookupTable::NationAliases).applyTo(nationIds, settings.accents);

    StaffKeyIndex staffKeys;
    prepare(QStringLiteral("Creating staff list"));
    buildStaffKeys(tables, staffKeys, settings.yearAdjustment, settings.accents, &pacer);

    prepare(QStringLiteral("Creating protected staff list"));
    loadProtectedStaff(staffKeys);
    const QSet<qint32> protectedSet(protectedStaffIds.cbegin(), protectedStaffIds.cend());

    // The result columns stand after the layout's data columns (or after the header's own
    // columns, when it has more) in every row: a shorter row is filled up with empty cells first,
    // so that its results never land in its data columns. A longer row keeps its cells and gets
    // its results at its end, where the import reads them.
    const int resultStart = qMax(sheet.headerCellCount(0), sheetColumn(names, dataColumnCount) + 1);
    sheet.padHeaderRow(0, resultStart);
    for (const QString &header : resultHeaders())
        sheet.appendHeaderCell(header, 0);
    observer.setSummary(QStringLiteral("Processing spreadsheet"));

    // A file names the same clubs and nations over and over: each distinct cell text is
    // resolved once per run.
    QHash<QString, qint32> clubOfText;
    QHash<QString, qint32> nationOfText;
    const auto clubId = [&](int row, int column) {
        const QString text = sheet.cell(row, column);
        const auto known = clubOfText.constFind(text);
        if (known != clubOfText.constEnd())
            return known.value();
        const QString key = textKey(text, settings.accents);
        qint32 id = notGiven;
        if (!key.isEmpty()) {
            const auto hit = clubIds.constFind(key);
            id = hit != clubIds.constEnd() ? hit.value() : resolveClubVariant(key, clubAffixes, clubIds);
        }
        clubOfText.insert(text, id);
        return id;
    };
    const auto nationId = [&](int row, int column) {
        const QString text = sheet.cell(row, column);
        const auto known = nationOfText.constFind(text);
        if (known != nationOfText.constEnd())
            return known.value();
        const qint32 id = nationIds.value(textKey(text, settings.accents), notFound);
        nationOfText.insert(text, id);
        return id;
    };
    MatchCounts counts;
    const int birthDateColumn = dataColumn(BirthDate);
    for (int row = 0; row < rowCount; ++row) {
        observer.setProgressValue(++progress);
        pacer.maybeProcess();
        if (observer.cancelRequested())
            return counts;

        // A row that ends before its birth date holds no player, and a name the game could
        // only store with "?" in it would be found, or merged with another row's, by that
        // sign alone: both are errors and name nobody.
        const bool tooShort = sheet.cellCount(row) <= birthDateColumn;
        sheet.padDataRow(row, resultStart);
        const bool unusable = tooShort || rowHasUnstorableName(row);
        const QString name = unusable ? QString() : rowNameKey(row);

        qint32 staffId = notGiven;
        if (!name.isEmpty()) {
            const QString born = birthDateKey(sheet.cell(row, birthDateColumn));
            staffId = staffKeys.byBirthDate(name, born, notFound);
            if (staffId == notFound)
                staffId = staffKeys.byBirthYear(name, born.right(4), notFound);
        }
        const bool isProtected = staffId >= 0 && protectedSet.contains(staffId);
        const qint32 club = clubId(row, dataColumn(Club));
        const qint32 loanClub = clubId(row, dataColumn(LoanClub));
        const qint32 nation1 = nationId(row, dataColumn(Nation));
        const qint32 nation2 = nationId(row, dataColumn(SecondNation));
        const bool errored = unusable || club == notFound || loanClub == notFound || nation1 == notFound || nation2 == notFound;
        const bool isNew = staffId == notFound;

        // In the order of transfer::ResultColumn.
        for (qint32 value : {staffId, nation1, nation2, club, loanClub, qint32(isProtected), qint32(errored), qint32(isNew)})
            sheet.appendNumberCell(row, value);

        if (isNew)
            ++counts.toBeCreated;
        else
            ++counts.matched;
        if (isProtected)
            ++counts.protectedPlayers;
        if (errored)
            ++counts.errored;
    }
    staffKeys.clear();
    pacer.processNow();

    const QElapsedTimer loadTimer = sheet.loadTimer();
    loadMilliseconds = loadTimer.isValid() ? loadTimer.elapsed() : -1;
    observer.setSummary(QStringLiteral("Complete"));
    observer.setProgressValue(rowCount + 4);
    return counts;
}

void TransferMatcher::writeNames(int row, StaffRecord &staff) const
{
    Tables &t = tables;
    const qint32 nation = staff.nation;
    // Stored as the game holds them, so that the next import finds them again.
    const auto nameText = [this, row](int column) { return storableText(sheet.cell(row, column)).simplified(); };
    const QString first = nameText(FirstName);
    switch (names) {
    case NameColumns::FirstSecondCommon:
        staff.firstName = findOrAddName(t.firstNames, first, nation, t.nations);
        staff.secondName = findOrAddName(t.secondNames, nameText(SecondName), nation, t.nations);
        staff.commonName = findOrAddName(t.commonNames, nameText(CommonName), nation, t.nations);
        break;
    case NameColumns::FirstAndSecond: {
        const QString second = nameText(SecondName);
        if (!first.isEmpty() && !second.isEmpty()) {
            staff.firstName = findOrAddName(t.firstNames, first, nation, t.nations);
            staff.secondName = findOrAddName(t.secondNames, second, nation, t.nations);
        } else {
            staff.commonName = findOrAddName(t.commonNames, first + second, nation, t.nations);
        }
        break;
    }
    case NameColumns::One: {
        const int space = first.indexOf(blank);
        if (space >= 0) {
            staff.firstName = findOrAddName(t.firstNames, first.left(space), nation, t.nations);
            staff.secondName = findOrAddName(t.secondNames, first.mid(space + 1), nation, t.nations);
        } else {
            staff.commonName = findOrAddName(t.commonNames, first, nation, t.nations);
        }
        break;
    }
    }
}

void TransferMatcher::importRows(TransferObserver *observerPointer, ImportChanges *changes)
{
    QElapsedTimer timer;
    timer.start();
    TransferObserver &observer = observerOrSilent(observerPointer);
    EventPacer pacer([&observer] { observer.processEvents(); });

    const int rowCount = sheet.dataRowCount();
    observer.setSummary(QString());
    observer.setProgressValue(0);
    observer.setProgressRange(rowCount);
    observer.setSummary(QStringLiteral("Importing Data"));

    Tables &t = tables;
    const int adjustment = settings.yearAdjustment;
    // A row changes at most every field it writes and creates at most one player: room for all
    // of them at once, so the list is never copied to a larger one in the middle of the run (the
    // pages no row reaches are never touched).
    if (changes)
        changes->items.reserve(changes->items.size() + rowCount * (ImportChange::SquadNumber + 1));
    // Rows naming the same new player (name key and birth date) create one; later rows update it.
    QHash<QString, qint32> createdByKey;
    QVector<QString> cells;
    StaffIdIndex staffIds(t);

    for (int row = 0; row < rowCount; ++row) {
        observer.setProgressValue(row + 1);
        pacer.maybeProcess();
        if (observer.cancelRequested())
            return;

        // The row's cells are read once, into the same strings every row: an import reads some
        // thirty of them per row.
        sheet.readDataRow(row, cells);
        const int n = cells.size();
        const auto cell = [&cells, n](int column) -> const QString & {
            static const QString missing;
            return uint(column) < uint(n) ? cells.at(column) : missing;
        };
        if (cell(dataColumn(BirthDate)).isEmpty())
            continue;
        qint32 staffId = sheet.cellNumber(row, resultCell(n, StaffId));
        // No Staff ID, or a row that names nobody the game can store.
        if (staffId == noNumber || staffId == notGiven)
            continue;
        // The Staff ID is the id the record carries; a Staff ID no record carries (the file was
        // edited, or carries results from another database) would write into a record that
        // does not exist.
        if (staffId >= 0) {
            staffId = staffIds.position(staffId);
            if (staffId < 0)
                continue;
        }
        // A loan club, when there is one, is where the player plays.
        const QString &loanClubCell = cell(resultCell(n, LoanClubId));
        const QString &clubCell = integerValue(loanClubCell) >= 0 ? loanClubCell : cell(resultCell(n, ClubId));
        const bool isProtected = truthValue(cell(resultCell(n, IsProtected)));

        bool isNew = staffId < 0;
        QString newKey;
        if (isNew) {
            // A row without any name text names nobody.
            if (!rowHasNameText(row))
                continue;
            newKey = rowNameKey(row) + blank + birthDateKey(cell(dataColumn(BirthDate)));
            const auto earlier = createdByKey.constFind(newKey);
            if (earlier != createdByKey.constEnd()) {
                staffId = earlier.value();
                isNew = false;
            }
        }
        if (isNew) {
            StaffRecord created;
            applyDateText(created.dateOfBirth, birthDateKey(cell(dataColumn(BirthDate))), adjustment);
            qint16 yearOfBirth = created.yearOfBirth;
            setYearIfAfter1900(yearOfBirth, created.dateOfBirth.year);
            created.yearOfBirth = yearOfBirth;
            created.id = qint32(t.staff.size());
            PlayerRecord player;
            player.id = qint32(t.players.size());
            created.playerData = player.id;
            StaffLinkRecord link;
            link.id = qint32(t.staffLinks.size());
            created.linkData = link.id;
            t.players.append(player);
            t.staffLinks.append(link);
            t.staff.append(created);
            staffId = t.staff.size() - 1;
            staffIds.appended(staffId);
        }
        if (isNew)
            createdByKey.insert(newKey, staffId);

        StaffRecord &staff = t.staff[staffId];
        // What the row changes is told from copies taken before it is applied.
        std::optional<StaffRecord> staffBefore;
        std::optional<PlayerRecord> playerBefore;
        if (changes) {
            if (isNew)
                changes->items.append({row, staffId, 0, 0, ImportChange::Created});
            staffBefore.emplace(staff);
            if (isValidReference(t.players, staff.playerData))
                playerBefore.emplace(t.players.at(staff.playerData));
        }
        staff.nation = idRule(staff.nation, cell(resultCell(n, Nation1Id)));
        staff.secondNation = idRule(staff.secondNation, cell(resultCell(n, Nation2Id)));
        staff.club = idRule(staff.club, clubCell);
        applyDateCell(staff.clubDateJoined, cell(dataColumn(ContractStart)), adjustment);
        applyDateCell(staff.clubContractEnd, cell(dataColumn(ContractEnd)), adjustment);
        staff.internationalCaps = byteRule(staff.internationalCaps, cell(dataColumn(Caps)));
        staff.internationalGoals = byteRule(staff.internationalGoals, cell(dataColumn(Goals)));
        const QString &value = cell(dataColumn(Value));
        staff.estimatedValue = valueRule(staff.estimatedValue, value, settings.exchangeRate);

        if (isValidReference(t.players, staff.playerData)) {
            PlayerRecord &player = t.players[staff.playerData];
            if (!isProtected) {
                // In the order of the rating columns, Goalkeeper to LeftFoot.
                qint8 *const positions[ratingColumnCount] = {&player.goalkeeper, &player.sweeper, &player.defender,
                                            &player.defensiveMidfielder, &player.midfielder,
                                            &player.attackingMidfielder, &player.striker, &player.wingBack,
                                            &player.freeRole, &player.rightSide, &player.leftSide,
                                            &player.centralSide, &player.rightFoot, &player.leftFoot};
                for (int i = 0; i < ratingColumnCount; ++i)
                    *positions[i] = ratingRule(*positions[i], cell(dataColumn(firstRatingColumn + i)));
                player.currentAbility = currentAbilityRule(player.currentAbility, cell(dataColumn(CurrentAbility)));
                player.potentialAbility = potentialAbilityRule(player.potentialAbility, cell(dataColumn(PotentialAbility)));
                player.homeReputation = reputationRule(player.homeReputation, cell(dataColumn(HomeReputation)));
                player.currentReputation = reputationRule(player.currentReputation, cell(dataColumn(CurrentReputation)));
            }
            applyWorldReputation(player, staff, value);
            const QString &squad = cell(dataColumn(SquadNumber));
            if (isPlainNumberCell(squad))
                player.setSquadNumber(integerValue(squad));
        }

        if (changes) {
            const PlayerRecord *playerAfter = playerBefore ? &t.players.at(staff.playerData) : nullptr;
            recordChanges(*changes, row, staffId, *staffBefore, staff, playerBefore ? &*playerBefore : nullptr, playerAfter);
        }
        if (isNew)
            writeNames(row, staff);
    }
    pacer.processNow();

    observer.setProgressValue(rowCount);
    observer.setSummary(QStringLiteral("Import Complete"));
    importMilliseconds = timer.elapsed();
}
