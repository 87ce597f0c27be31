#include "import/TransferReview.h"

#include "database/GameDate.h"
#include "database/Tables.h"
#include "database/Text.h"
#include "import/TransferMatcher.h"
#include "spreadsheet/Spreadsheet.h"

#include <QDate>
#include <QVarLengthArray>

#include <algorithm>

using namespace transfer;

namespace {

const QLatin1Char blank(' ');

// The edit distance of a and b, or limit + 1 once it is certain to exceed limit. Only the band
// of cells within limit of the diagonal can stay within limit, so only that band is worked out.
int editDistance(const QString &a, const QString &b, int limit)
{
    const int n = a.size();
    const int m = b.size();
    if (qAbs(n - m) > limit)
        return limit + 1;
    const int over = limit + 1;
    QVarLengthArray<int, 128> previous(m + 1);
    QVarLengthArray<int, 128> current(m + 1);
    for (int j = 0; j <= m; ++j)
        previous[j] = qMin(j, over);
    const QChar *x = a.constData();
    const QChar *y = b.constData();
    for (int i = 1; i <= n; ++i) {
        const int from = qMax(1, i - limit);
        const int to = qMin(m, i + limit);
        current[from - 1] = from == 1 ? qMin(i, over) : over;
        int best = current[from - 1];
        for (int j = from; j <= to; ++j) {
            const int substitution = previous[j - 1] + (x[i - 1] == y[j - 1] ? 0 : 1);
            const int step = qMin(j < i + limit ? previous[j] : over, current[j - 1]) + 1;
            current[j] = qMin(qMin(substitution, step), over);
            best = qMin(best, current[j]);
        }
        if (to < m)
            current[to + 1] = over;
        if (best > limit)
            return over;
        std::swap(previous, current);
    }
    return qMin(previous[m], over);
}

// How far apart two names may be and still be worth naming: a typing slip or two, more for
// longer names.
int nearnessLimit(const QString &key)
{
    return qBound(1, key.size() / 4, 4);
}

QString foldedKey(const QString &text)
{
    return TransferMatcher::textKey(text, Accents::Fold);
}

QString lastWord(const QString &key)
{
    return key.section(blank, -1);
}

// Two names that may belong to one person: a slip of a letter or two, or the same family name
// with the same first letter ("tom baker", "thomas baker").
bool similarNames(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    if (editDistance(a, b, nearnessLimit(a)) <= nearnessLimit(a))
        return true;
    return a.contains(blank) && b.contains(blank) && a.at(0) == b.at(0) && lastWord(a) == lastWord(b);
}

// A birth date a typing slip away: up to a month apart, the same day one year apart, or day and
// month swapped.
bool nearDates(const QDate &a, const QDate &b)
{
    if (!a.isValid() || !b.isValid())
        return false;
    if (qAbs(a.daysTo(b)) <= 31)
        return true;
    if (a.day() == b.day() && a.month() == b.month() && qAbs(a.year() - b.year()) == 1)
        return true;
    return a.year() == b.year() && a.day() == b.month() && a.month() == b.day();
}

QString quoted(const QString &text)
{
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// "A?", "A or B?", "A or B or C?"
QString asQuestion(const QStringList &texts)
{
    if (texts.isEmpty())
        return QString();
    return texts.join(QStringLiteral(" or ")) + QLatin1Char('?');
}

bool isWholeNumber(const QString &text)
{
    bool ok = false;
    text.toLongLong(&ok);
    return ok;
}

} // namespace

// The look-up lists of the words, built on first use.
struct TransferReview::Indexes
{
    bool clubsBuilt = false;
    QStringList clubTexts;
    QStringList clubKeys; // folded, in the order of clubTexts
    QHash<QString, QStringList> nearestClub;
    bool nationsBuilt = false;
    QStringList nationTexts;
    QStringList nationKeys;
    QHash<QString, QStringList> nearestNation;
    bool staffBuilt = false;
    // Staff positions.
    QHash<QString, QVector<qint32>> playersByBirthDate; // "dd.mm.yyyy" as the file writes it
    QHash<QString, QVector<qint32>> playersByName;      // folded name key
    QHash<qint32, QStringList> nameKeysOfPlayer;
    QHash<QString, QVector<qint32>> staffWithoutPlayerData; // folded name key, blank, "dd.mm.yyyy"
};

// The parts of a row's text are joined with a sign no name uses, so that one cell of the review
// (in the window or in a spreadsheet) reads as a list.
const QString RowReview::separator = QStringLiteral(" | ");

QString RowReview::description() const
{
    QStringList parts;
    if (!problems.isEmpty())
        parts << problems.join(separator);
    if (!who.isEmpty())
        parts << who;
    return parts.join(separator);
}

QString RowReview::suggestions() const
{
    QStringList parts;
    for (const QString &candidate : possibleDuplicates)
        parts << QStringLiteral("Possible duplicate: ") + candidate;
    return parts.join(separator);
}

TransferReview::TransferReview(const Tables &tables, const Spreadsheet &sheet, NameColumns names, const ImportSettings &settings)
    : tables(tables)
    , sheet(sheet)
    , names(names)
    , settings(settings)
    , staffIds(tables)
    , matchedStaffCount(tables.staff.size())
{
}

int TransferReview::sheetRowNumber(int row) const
{
    return sheetRowNumber(sheet, row);
}

int TransferReview::sheetRowNumber(const Spreadsheet &sheet, int row)
{
    return sheet.dataRowAsRead(row) + 2;
}

TransferReview::~TransferReview() = default;

int TransferReview::rowCount() const
{
    return sheet.dataRowCount();
}

namespace {
qint32 resultValue(const Spreadsheet &sheet, int row, ResultColumn column)
{
    const int n = sheet.cellCount(row);
    if (n < resultColumnCount)
        return 0;
    const int cell = resultCell(n, column);
    return sheet.isNumberCell(row, cell) ? sheet.cellNumber(row, cell) : sheet.cell(row, cell).toInt();
}
} // namespace

qint32 TransferReview::staffId(int row) const
{
    return resultValue(sheet, row, StaffId);
}

bool TransferReview::countsIn(int row, Counter counter) const
{
    switch (counter) {
    case PlayersMatched:
        return resultValue(sheet, row, IsNewPlayer) == 0;
    case PlayersToBeCreated:
        return resultValue(sheet, row, IsNewPlayer) != 0;
    case ProtectedPlayers:
        return resultValue(sheet, row, IsProtected) != 0;
    case RowsWithErrors:
        return resultValue(sheet, row, IsErrored) != 0;
    }
    return false;
}

ReviewStatus TransferReview::status(int row) const
{
    if (countsIn(row, RowsWithErrors))
        return ReviewStatus::Error;
    if (countsIn(row, ProtectedPlayers))
        return ReviewStatus::Protected;
    if (countsIn(row, PlayersToBeCreated))
        return ReviewStatus::NewPlayer;
    return ReviewStatus::Matched;
}

QString TransferReview::statusText(ReviewStatus status)
{
    switch (status) {
    case ReviewStatus::Matched:
        return QStringLiteral("Matched");
    case ReviewStatus::NewPlayer:
        return QStringLiteral("New player");
    case ReviewStatus::Protected:
        return QStringLiteral("Protected");
    case ReviewStatus::Error:
        return QStringLiteral("Error");
    }
    return QString();
}

QString TransferReview::rowName(int row) const
{
    QStringList parts;
    for (int column = 0; column < nameColumnCount(names); ++column) {
        const QString text = sheet.cell(row, column).simplified();
        if (!text.isEmpty())
            parts << text;
    }
    return parts.join(blank);
}

QString TransferReview::describeStaff(const Tables &t, qint32 position)
{
    if (!isValidReference(t.staff, position))
        return QStringLiteral("staff ID %1").arg(position);
    return describePerson(t, position) + QStringLiteral(" (staff ID %1)").arg(qint32(t.staff.at(position).id));
}

QString TransferReview::describePerson(const Tables &t, qint32 position)
{
    const StaffRecord &staff = t.staff.at(position);
    QString text = staffDisplayName(t, position).simplified();
    const GameDate born = staff.dateOfBirth;
    if (toCalendarDate(born).isValid())
        text += QStringLiteral(" born ") + formatDate(born, 0, true);
    const QString club = staff.club >= 0 ? clubName(t, staff.club) : QString();
    text += club.isEmpty() ? QStringLiteral(" without a club") : QStringLiteral(" at ") + club;
    return text;
}

QStringList TransferReview::nearestTexts(const QString &text, const QStringList &candidates, int limit)
{
    QStringList keys;
    keys.reserve(candidates.size());
    for (const QString &candidate : candidates)
        keys << foldedKey(candidate);
    return nearestOf(text, candidates, keys, limit);
}

QStringList TransferReview::nearestOf(const QString &text, const QStringList &candidates, const QStringList &keys, int limit)
{
    const QString key = foldedKey(text);
    if (key.isEmpty())
        return {};
    const int most = nearnessLimit(key);
    QVector<QPair<int, int>> found; // distance, candidate
    for (int i = 0; i < candidates.size(); ++i) {
        const int distance = editDistance(key, keys.at(i), most);
        if (distance <= most)
            found.append({distance, i});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const QPair<int, int> &a, const QPair<int, int> &b) { return a.first < b.first; });
    QStringList nearest;
    for (const auto &hit : found) {
        if (nearest.size() == limit)
            break;
        if (!nearest.contains(candidates.at(hit.second)))
            nearest << candidates.at(hit.second);
    }
    return nearest;
}

TransferReview::Indexes &TransferReview::indexes() const
{
    if (!lookup)
        lookup = std::make_unique<Indexes>();
    return *lookup;
}

QStringList TransferReview::nearestClubs(const QString &text) const
{
    Indexes &index = indexes();
    if (!index.clubsBuilt) {
        index.clubsBuilt = true;
        QSet<QString> seen;
        for (const ClubRecord &club : tables.clubs) {
            QStringList texts{decodeRecordText(club.shortName, sizeof(club.shortName))};
            if (settings.shortAndLongClubNames)
                texts << decodeRecordText(club.name, sizeof(club.name));
            for (const QString &name : texts) {
                const QString shown = name.simplified();
                if (!shown.isEmpty() && !seen.contains(shown)) {
                    seen.insert(shown);
                    index.clubTexts << shown;
                    index.clubKeys << foldedKey(shown);
                }
            }
        }
    }
    auto known = index.nearestClub.constFind(text);
    if (known == index.nearestClub.constEnd())
        known = index.nearestClub.insert(text, nearestOf(text, index.clubTexts, index.clubKeys));
    return known.value();
}

QStringList TransferReview::nearestNations(const QString &text) const
{
    Indexes &index = indexes();
    if (!index.nationsBuilt) {
        index.nationsBuilt = true;
        for (const NationRecord &nation : tables.nations) {
            index.nationTexts << decodeRecordText(nation.name, sizeof(nation.name)).simplified();
            index.nationKeys << foldedKey(index.nationTexts.last());
        }
    }
    auto known = index.nearestNation.constFind(text);
    if (known == index.nearestNation.constEnd())
        known = index.nearestNation.insert(text, nearestOf(text, index.nationTexts, index.nationKeys));
    return known.value();
}

QString TransferReview::cellName(int column) const
{
    const QString header = sheet.headerCell(0, column).simplified();
    return header.isEmpty() ? QStringLiteral("Column %1").arg(column + 1) : header;
}

QStringList TransferReview::unreadableCells(int row) const
{
    QStringList warnings;
    const auto text = [this, row](int j) { return sheet.cell(row, transfer::sheetColumn(names, j)).trimmed(); };
    const auto name = [this](int j) { return cellName(transfer::sheetColumn(names, j)); };

    const QString born = text(BirthDate);
    TransferMatcher::BirthDateForm form = TransferMatcher::BirthDateForm::Written;
    const QString bornKey = TransferMatcher::birthDateKey(born, &form);
    if (born.isEmpty())
        warnings << QStringLiteral("%1 is empty: the row is not imported").arg(name(BirthDate));
    else if (countsIn(row, PlayersToBeCreated) && !TransferMatcher::readsAsBirthDate(born))
        warnings << QStringLiteral("%1 %2 could not be read: the new player gets no birth date")
                        .arg(name(BirthDate), quoted(born));
    else if (form == TransferMatcher::BirthDateForm::TwoDigitYear)
        warnings << QStringLiteral("%1 %2 has a two-digit year: read as %3 (00 to %4 as 2000 to 20%4 and %5 to 99 as 19%5 to 1999)")
                        .arg(name(BirthDate), quoted(born), bornKey)
                        .arg(TransferMatcher::twoDigitYearPivot - 1, 2, 10, QLatin1Char('0'))
                        .arg(TransferMatcher::twoDigitYearPivot, 2, 10, QLatin1Char('0'));
    else if (form == TransferMatcher::BirthDateForm::SerialNumber)
        warnings << QStringLiteral("%1 %2 is a spreadsheet program's day number: read as %3").arg(name(BirthDate), quoted(born), bornKey);

    for (int j : {int(ContractStart), int(ContractEnd)}) {
        const QString date = text(j);
        if (!date.isEmpty() && !TransferMatcher::readsAsDate(date))
            warnings << QStringLiteral("%1 %2 could not be read as a date: left unchanged").arg(name(j), quoted(date));
    }

    const QString value = text(Value);
    if (!value.isEmpty() && !value.contains(QLatin1Char('-'))) {
        bool ok = false;
        value.toFloat(&ok);
        if (!ok)
            warnings << QStringLiteral("%1 %2 could not be read as a number: stored as 0 and world reputation 1")
                            .arg(name(Value), quoted(value));
        else if (!isWholeNumber(value))
            warnings << QStringLiteral("%1 %2 is not a whole number: world reputation 1").arg(name(Value), quoted(value));
    }

    // Whole-number cells: a text that is no number is stored as 0. The ability cells take a
    // lone "-" as a number too (0); the others leave the field alone when the cell holds a "-".
    for (int j = Goalkeeper; j <= SquadNumber; ++j) {
        const QString number = text(j);
        const bool ability = j == CurrentAbility || j == PotentialAbility;
        if (number.isEmpty() || (!ability && number.contains(QLatin1Char('-'))) || isWholeNumber(number))
            continue;
        warnings << QStringLiteral("%1 %2 is not a whole number: stored as 0").arg(name(j), quoted(number));
    }
    return warnings;
}

QStringList TransferReview::duplicatesOf(int row, TransferMatcher::BirthDateForm form) const
{
    Indexes &index = indexes();
    const Tables &t = tables;
    // Everything below is kept by position: the ids the records carry may differ from it.
    const auto adjustedBirthDate = [this](const StaffRecord &staff) {
        QDate date = toCalendarDate(staff.dateOfBirth);
        if (date.isValid() && date.year() > 1900)
            date = date.addYears(settings.yearAdjustment);
        return date;
    };
    if (!index.staffBuilt) {
        index.staffBuilt = true;
        for (int position = 0; position < qMin(matchedStaffCount, t.staff.size()); ++position) {
            const StaffRecord &staff = t.staff.at(position);
            QStringList keys;
            if (staff.commonName >= 0)
                keys << foldedKey(nameText(t.commonNames, staff.commonName));
            if (staff.firstName >= 0 && staff.secondName >= 0)
                keys << foldedKey(nameText(t.firstNames, staff.firstName)) + blank
                            + foldedKey(nameText(t.secondNames, staff.secondName));
            const QDate date = adjustedBirthDate(staff);
            const QString dateText = date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
            if (!staff.isPlayer() || !isValidReference(t.players, staff.playerData)) {
                // Never matched, so never updated: a new player of the same name and birth date
                // is most likely this staff member.
                if (!staff.isPlayer() && !dateText.isEmpty()) {
                    for (const QString &key : qAsConst(keys))
                        index.staffWithoutPlayerData[key + blank + dateText].append(position);
                }
                if (!staff.isPlayer())
                    continue;
            }
            if (!dateText.isEmpty())
                index.playersByBirthDate[dateText].append(position);
            for (const QString &key : qAsConst(keys))
                index.playersByName[key].append(position);
            index.nameKeysOfPlayer.insert(position, keys);
        }
    }

    const QString bornText = sheet.cell(row, sheetColumn(names, BirthDate)).trimmed();
    const QString bornKey = TransferMatcher::birthDateKey(bornText);
    const QDate born = QDate::fromString(bornKey, QStringLiteral("dd.MM.yyyy"));
    // A date read from a short form, or not at all, may be wrong: then the same name is enough.
    const bool uncertainDate = !bornText.isEmpty() && (!born.isValid() || form != TransferMatcher::BirthDateForm::Written);
    QStringList rowKeys;
    if (names == NameColumns::FirstSecondCommon) {
        const QString common = foldedKey(sheet.cell(row, CommonName));
        if (!common.isEmpty())
            rowKeys << common;
    }
    if (names == NameColumns::One)
        rowKeys << foldedKey(sheet.cell(row, FirstName));
    else
        rowKeys << foldedKey(sheet.cell(row, FirstName)) + blank + foldedKey(sheet.cell(row, SecondName));
    rowKeys.removeAll(QString(blank));
    rowKeys.removeAll(QString());

    QVector<qint32> found;
    // The same birth date and a similar name.
    for (qint32 position : index.playersByBirthDate.value(bornKey)) {
        const QStringList keys = index.nameKeysOfPlayer.value(position);
        for (const QString &rowKey : qAsConst(rowKeys)) {
            if (std::any_of(keys.cbegin(), keys.cend(), [&rowKey](const QString &key) { return similarNames(rowKey, key); })
                && !found.contains(position)) {
                found.append(position);
            }
        }
    }
    // The same name and a birth date a slip away, or any birth date when the row's is uncertain.
    for (const QString &rowKey : qAsConst(rowKeys)) {
        for (qint32 position : index.playersByName.value(rowKey)) {
            if (!found.contains(position) && (uncertainDate || nearDates(born, adjustedBirthDate(t.staff.at(position)))))
                found.append(position);
        }
    }
    // First the same name and birth date as a staff member the matching does not look at: the
    // likeliest to be the same person.
    QStringList texts;
    QVector<qint32> staffFound;
    for (const QString &rowKey : qAsConst(rowKeys)) {
        for (qint32 position : index.staffWithoutPlayerData.value(rowKey + blank + bornKey)) {
            if (!staffFound.contains(position)) {
                staffFound.append(position);
                texts << QStringLiteral("staff member without player data: staff ID %1 (%2)")
                             .arg(qint32(t.staff.at(position).id))
                             .arg(describePerson(tables, position));
            }
        }
    }
    for (qint32 position : qAsConst(found))
        texts << describeStaff(tables, position);
    return texts;
}

// What storing the row's names does to them: letters of other scripts written in Latin ones,
// and a name the game can only hold with "?" in it.
QStringList TransferReview::nameWarnings(int row) const
{
    QStringList warnings;
    for (int column = 0; column < nameColumnCount(names); ++column) {
        const QString text = sheet.cell(row, column).simplified();
        const QString stored = storableText(text);
        if (stored.contains(QLatin1Char('?'))) {
            warnings << QStringLiteral("%1 %2 would be stored as %3: the game cannot hold some of its letters")
                            .arg(cellName(column), quoted(text), quoted(stored));
        } else if (stored != text && staffId(row) == notFound) {
            warnings << QStringLiteral("%1 %2 is stored as %3").arg(cellName(column), quoted(text), quoted(stored));
        }
    }
    return warnings;
}

RowReview TransferReview::review(int row) const
{
    RowReview result;
    result.status = status(row);
    const qint32 id = staffId(row);
    const QString born = sheet.cell(row, sheetColumn(names, BirthDate)).trimmed();
    TransferMatcher::BirthDateForm form = TransferMatcher::BirthDateForm::Written;
    const QString bornKey = TransferMatcher::birthDateKey(born, &form);
    if (id >= 0) {
        const qint32 position = staffIds.position(id);
        result.who = position >= 0 ? describeStaff(tables, position) : QStringLiteral("staff ID %1, which no staff member carries").arg(id);
    } else if (id == notFound) {
        result.who = QStringLiteral("New player: %1").arg(rowName(row));
        if (!born.isEmpty())
            result.who += QStringLiteral(" born ") + (form == TransferMatcher::BirthDateForm::Written ? born : bornKey);
        result.possibleDuplicates = duplicatesOf(row, form);
    } else if (!countsIn(row, RowsWithErrors)) {
        result.who = QStringLiteral("No name given");
    } else {
        // The matching errs a row that names nobody for one of two reasons: a name the game
        // cannot store, or a row that ends before its birth date.
        const QString name = rowName(row);
        bool otherProblem = false;
        for (ResultColumn column : {Nation1Id, Nation2Id, ClubId, LoanClubId})
            otherProblem = otherProblem || resultValue(sheet, row, column) == notFound;
        if (storableText(name).contains(QLatin1Char('?'))) {
            result.problems << QStringLiteral("The name %1 cannot be stored by the game (it would read %2): "
                                              "the row names nobody and is not imported")
                                   .arg(quoted(name), quoted(storableText(name)));
        } else if (!otherProblem && born.isEmpty()) {
            result.problems << QStringLiteral("The row ends before its %1 column: it holds no player and is not imported")
                                   .arg(cellName(sheetColumn(names, BirthDate)));
        } else {
            result.who = QStringLiteral("No name given");
        }
    }
    if (id < 0 && !sheet.cell(row, sheetColumn(names, BirthDate)).trimmed().isEmpty()) {
        bool named = false;
        for (int column = 0; column < nameColumnCount(names); ++column)
            named = named || !sheet.cell(row, column).trimmed().isEmpty();
        if (!named)
            result.warnings << QStringLiteral("No name: no player is created");
    }

    if (countsIn(row, RowsWithErrors)) {
        const struct { int column; ResultColumn result; bool club; } cells[] = {
            {Nation, Nation1Id, false},
            {SecondNation, Nation2Id, false},
            {Club, ClubId, true},
            {LoanClub, LoanClubId, true},
        };
        for (const auto &c : cells) {
            if (resultValue(sheet, row, c.result) != notFound)
                continue;
            const int column = sheetColumn(names, c.column);
            const QString text = sheet.cell(row, column).simplified();
            QString problem = QStringLiteral("%1 %2 not found").arg(cellName(column), quoted(text));
            const QStringList nearest = c.club ? nearestClubs(text) : nearestNations(text);
            if (!nearest.isEmpty())
                problem += QStringLiteral(": ") + asQuestion(nearest);
            result.problems << problem;
        }
    }
    result.warnings << nameWarnings(row);
    result.warnings << unreadableCells(row);
    return result;
}
