#include "import/TransferReview.h"

#include "database/GameDate.h"
#include "database/Tables.h"
#include "database/Text.h"
#include "import/LookupTable.h"
#include "import/NumberCell.h"
#include "import/StaffKeyIndex.h"
#include "import/TransferMatcher.h"
#include "shell/ProgressWindow.h"
#include "spreadsheet/Spreadsheet.h"

#include <QDate>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <limits>
#include <tuple>

using namespace transfer;

namespace {

const QLatin1Char blank(' ');

// The edit distance of a and b, or limit + 1 once it is certain to exceed limit. Only the band
// of cells within limit of the diagonal can stay within limit, so only that band is worked out.
int editDistance(QStringView a, QStringView b, int limit)
{
    const int n = int(a.size());
    const int m = int(b.size());
    if (qAbs(n - m) > limit)
        return limit + 1;
    const int over = limit + 1;
    // Two rows of the table, swapped by pointer: a name fits in the stack's room.
    QVarLengthArray<int, 256> room(2 * (m + 1));
    int *previous = room.data();
    int *current = previous + m + 1;
    for (int j = 0; j <= m; ++j)
        previous[j] = qMin(j, over);
    const QChar *x = a.data();
    const QChar *y = b.data();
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
int nearnessLimit(QStringView key)
{
    return qBound(1, int(key.size()) / 4, 4);
}

QString foldedKey(const QString &text)
{
    return TransferMatcher::textKey(text, Accents::Fold);
}

// Which letters and which pairs of neighbouring letters a key holds, one bit each (those
// sharing a bit count as one). An edit changes at most one letter and two pairs: two keys
// whose letters differ in more than limit bits, or whose pairs differ in more than twice limit
// bits, are more than limit edits apart. Most names are told far from each other by this
// alone, without the edit distance.
struct Sketch
{
    quint64 letters = 0;
    quint64 pairs[4] = {0, 0, 0, 0};

    static Sketch of(QStringView key)
    {
        Sketch sketch;
        for (qsizetype i = 0; i < key.size(); ++i) {
            const uint c = key[i].unicode();
            sketch.letters |= quint64(1) << (c & 63);
            if (i > 0) {
                const uint pair = (key[i - 1].unicode() * 31u + c) & 255u;
                sketch.pairs[pair >> 6] |= quint64(1) << (pair & 63);
            }
        }
        return sketch;
    }
    static uint missing(quint64 a, quint64 b) { return qPopulationCount(a & ~b); }
    // Whether b may be within limit edits of a, as far as the sketches tell.
    bool mayBeWithin(const Sketch &b, int limit) const
    {
        if (missing(letters, b.letters) > uint(limit) || missing(b.letters, letters) > uint(limit))
            return false;
        uint pairsMissing = 0, pairsExtra = 0;
        for (int i = 0; i < 4; ++i) {
            pairsMissing += missing(pairs[i], b.pairs[i]);
            pairsExtra += missing(b.pairs[i], pairs[i]);
        }
        return pairsMissing <= uint(2 * limit) && pairsExtra <= uint(2 * limit);
    }
};

// A name key with what the similarity test looks at.
struct NameKey
{
    QStringView key;
    Sketch sketch;
    QStringView lastWord; // after the last blank, or the whole key

    static NameKey of(QStringView key)
    {
        NameKey k;
        k.key = key;
        k.sketch = Sketch::of(key);
        const qsizetype space = key.lastIndexOf(blank);
        k.lastWord = space >= 0 ? key.mid(space + 1) : key;
        return k;
    }
    bool hasBlank() const { return lastWord.size() != key.size(); }
};

// Two names that may belong to one person: a slip of a letter or two, or the same family name
// with the same first letter ("tom baker", "thomas baker").
bool similarNames(const NameKey &a, const NameKey &b)
{
    if (a.key.isEmpty() || b.key.isEmpty())
        return false;
    const int limit = nearnessLimit(a.key);
    if (qAbs(int(a.key.size()) - int(b.key.size())) <= limit && a.sketch.mayBeWithin(b.sketch, limit)
        && editDistance(a.key, b.key, limit) <= limit)
        return true;
    return a.hasBlank() && b.hasBlank() && a.key.front() == b.key.front() && a.lastWord == b.lastWord;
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

constexpr qint64 noDay = std::numeric_limits<qint64>::min();

// The date of a "dd.MM.yyyy" text of digits; invalid for any other text.
QDate dateOfDigits(const QString &text)
{
    if (text.size() != 10 || text.at(2) != QLatin1Char('.') || text.at(5) != QLatin1Char('.'))
        return QDate();
    int value[8];
    int k = 0;
    for (int i : {0, 1, 3, 4, 6, 7, 8, 9}) {
        const ushort d = ushort(text.at(i).unicode() - '0');
        if (d > 9)
            return QDate();
        value[k++] = d;
    }
    return QDate(value[4] * 1000 + value[5] * 100 + value[6] * 10 + value[7], value[2] * 10 + value[3],
                 value[0] * 10 + value[1]);
}

// The date of a "dd.MM.yyyy" text as QDate::fromString reads that format, without its general
// parser (which looks up the system's time zone every time): it also takes a sign before a number.
QDate writtenDate(const QString &text)
{
    const QDate date = dateOfDigits(text);
    if (date.isValid() || !text.contains(QLatin1Char('+')))
        return date;
    return QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
}

// The day a "dd.MM.yyyy" text names (as the database's dates are written), or noDay.
qint64 dayOfText(const QString &text)
{
    const QDate date = dateOfDigits(text);
    return date.isValid() ? date.toJulianDay() : noDay;
}

// Names to suggest for a text that named nothing, each with its folded key. They are looked
// through by the length of their keys and by their letters, so that the edit distance is
// worked out only for the few that can be near.
class NearNames
{
public:
    void add(const QString &text)
    {
        texts << text;
        keys << foldedKey(text);
        sketches.push_back(Sketch::of(keys.last()));
        const int length = int(keys.last().size());
        if (size_t(length) >= byLength.size())
            byLength.resize(size_t(length) + 1);
        byLength[size_t(length)].push_back(int(texts.size()) - 1);
    }
    bool isEmpty() const { return texts.isEmpty(); }

    QStringList nearest(const QString &text, int limit) const
    {
        const QString key = foldedKey(text);
        if (key.isEmpty())
            return {};
        const int most = nearnessLimit(key);
        const Sketch sketch = Sketch::of(key);
        QVector<QPair<int, int>> found; // distance, candidate
        const int from = qMax(0, int(key.size()) - most);
        const int to = qMin(int(byLength.size()) - 1, int(key.size()) + most);
        for (int length = from; length <= to; ++length) {
            for (const int i : byLength[size_t(length)]) {
                if (!sketch.mayBeWithin(sketches[size_t(i)], most))
                    continue;
                const int distance = editDistance(key, keys.at(i), most);
                if (distance <= most)
                    found.append({distance, i});
            }
        }
        // Nearest first, and in the order the names were added among equally near ones.
        std::sort(found.begin(), found.end());
        QStringList nearest;
        for (const auto &hit : qAsConst(found)) {
            if (nearest.size() == limit)
                break;
            if (!nearest.contains(texts.at(hit.second)))
                nearest << texts.at(hit.second);
        }
        return nearest;
    }

private:
    QStringList texts;
    QStringList keys;
    std::vector<Sketch> sketches;
    std::vector<std::vector<int>> byLength; // candidates by the length of their keys, in order
};

} // namespace

// The look-up lists of the words, built on first use.
struct TransferReview::Indexes
{
    bool clubsBuilt = false;
    NearNames clubs;
    QHash<QString, QStringList> nearestClub;
    bool nationsBuilt = false;
    NearNames nations;
    QHash<QString, QStringList> nearestNation;

    // The staff the matching looked at, by name and birth date, for the possible duplicates.
    // Everything is kept by position: the ids the records carry may differ from it.
    bool staffBuilt = false;
    TextIds nameKeys; // folded name keys, numbered
    struct Person
    {
        qint32 commonKey = -1;
        qint32 fullKey = -1; // first name, blank, second name
    };
    std::vector<Person> people;                              // by position
    std::vector<std::pair<qint64, qint32>> playersByDay;     // birth day (year adjusted), position
    std::vector<std::pair<qint32, qint32>> playersByKey;     // name key, position
    // Staff without player data (never matched, so never updated), by name key and birth day.
    std::vector<std::tuple<qint32, qint64, qint32>> staffByKeyAndDay;

    std::vector<NameKey> keyOf; // by name key number, filled once the keys are all added

    const NameKey &nameKey(qint32 id) const { return keyOf[size_t(id)]; }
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

MatchCounts TransferReview::matchCounts() const
{
    MatchCounts result;
    for (int row = 0; row < rowCount(); ++row) {
        if (countsIn(row, PlayersToBeCreated))
            ++result.toBeCreated;
        else
            ++result.matched;
        result.protectedPlayers += countsIn(row, ProtectedPlayers) ? 1 : 0;
        result.errored += countsIn(row, RowsWithErrors) ? 1 : 0;
    }
    return result;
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

bool TransferReview::importsByDefault(int row) const
{
    // The rows importRows passes over: no birth date, no Staff ID, a row naming nobody, a
    // Staff ID no record carries.
    if (row < 0 || row >= rowCount() || sheet.cell(row, sheetColumn(names, BirthDate)).isEmpty())
        return false;
    const int n = sheet.cellCount(row);
    const qint32 id = sheet.cellNumber(row, resultCell(n, StaffId));
    if (id == noNumber || id == notGiven)
        return false;
    if (id >= 0)
        return staffIds.position(id) >= 0;
    return TransferMatcher::hasNameText(sheet, names, row);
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

QString TransferReview::facetText(ReviewFacet facet)
{
    switch (facet) {
    case ReviewFacet::Matched:
        return QStringLiteral("Matched");
    case ReviewFacet::MatchedWithWarnings:
        return QStringLiteral("Matched with warnings");
    case ReviewFacet::NewPlayer:
        return QStringLiteral("New player");
    case ReviewFacet::PossibleDuplicate:
        return QStringLiteral("Possible duplicate");
    case ReviewFacet::Protected:
        return QStringLiteral("Protected");
    case ReviewFacet::Error:
        return QStringLiteral("Error");
    }
    return QString();
}

ReviewFacet TransferReview::workOutFacet(int row) const
{
    switch (status(row)) {
    case ReviewStatus::Error:
        return ReviewFacet::Error;
    case ReviewStatus::Protected:
        return ReviewFacet::Protected;
    case ReviewStatus::NewPlayer: {
        TransferMatcher::BirthDateForm form = TransferMatcher::BirthDateForm::Written;
        TransferMatcher::birthDateKey(sheet.cell(row, sheetColumn(names, BirthDate)).trimmed(), &form);
        return duplicatesOf(row, form, nullptr) ? ReviewFacet::PossibleDuplicate : ReviewFacet::NewPlayer;
    }
    case ReviewStatus::Matched:
        break;
    }
    return collectWarnings(row, nullptr) ? ReviewFacet::MatchedWithWarnings : ReviewFacet::Matched;
}

ReviewFacet TransferReview::facet(int row) const
{
    if (facets.size() != size_t(rowCount()))
        facets.assign(size_t(rowCount()), -1);
    qint8 &known = facets[size_t(row)];
    if (known < 0)
        known = qint8(workOutFacet(row));
    return ReviewFacet(known);
}

bool TransferReview::prepareFacets(TransferObserver *observer)
{
    if (!counts.isEmpty())
        return true;
    EventPacer pacer([observer] {
        if (observer)
            observer->processEvents();
    });
    buildStaffIndex(&pacer);
    QVector<int> tally(reviewFacetCount, 0);
    for (int row = 0; row < rowCount(); ++row) {
        if ((row & 255) == 0) {
            pacer.maybeProcess();
            if (observer && observer->cancelRequested())
                return false;
        }
        ++tally[int(facet(row))];
    }
    counts = tally;
    return true;
}

QVector<int> TransferReview::facetCounts() const
{
    if (counts.isEmpty()) {
        QVector<int> tally(reviewFacetCount, 0);
        for (int row = 0; row < rowCount(); ++row)
            ++tally[int(facet(row))];
        counts = tally;
    }
    return counts;
}

void TransferReview::rowChanged(int row)
{
    if (row < 0 || row >= rowCount() || facets.size() != size_t(rowCount()))
        return;
    qint8 &known = facets[size_t(row)];
    const qint8 before = known;
    known = qint8(workOutFacet(row));
    // The counts are complete only once every row's facet is known.
    if (!counts.isEmpty()) {
        --counts[before];
        ++counts[known];
    }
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
    NearNames near;
    for (const QString &candidate : candidates)
        near.add(candidate);
    return near.nearest(text, limit);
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
                    index.clubs.add(shown);
                }
            }
        }
    }
    auto known = index.nearestClub.constFind(text);
    if (known == index.nearestClub.constEnd())
        known = index.nearestClub.insert(text, index.clubs.nearest(text, 3));
    return known.value();
}

QStringList TransferReview::nearestNations(const QString &text) const
{
    Indexes &index = indexes();
    if (!index.nationsBuilt) {
        index.nationsBuilt = true;
        for (const NationRecord &nation : tables.nations)
            index.nations.add(decodeRecordText(nation.name, sizeof(nation.name)).simplified());
    }
    auto known = index.nearestNation.constFind(text);
    if (known == index.nearestNation.constEnd())
        known = index.nearestNation.insert(text, index.nations.nearest(text, 3));
    return known.value();
}

QString TransferReview::cellName(int column) const
{
    const QString header = sheet.headerCell(0, column).simplified();
    return header.isEmpty() ? QStringLiteral("Column %1").arg(column + 1) : header;
}

namespace {

// A "dd.mm.yyyy" text of a real day: what nearly every date cell holds, told without the
// general date rules.
bool isWrittenDay(QStringView text)
{
    if (text.size() != 10 || text[2] != QLatin1Char('.') || text[5] != QLatin1Char('.'))
        return false;
    int digits[8];
    int k = 0;
    for (int i : {0, 1, 3, 4, 6, 7, 8, 9}) {
        const ushort d = ushort(text[i].unicode() - '0');
        if (d > 9)
            return false;
        digits[k++] = d;
    }
    return QDate(digits[4] * 1000 + digits[5] * 100 + digits[6] * 10 + digits[7], digits[2] * 10 + digits[3],
                 digits[0] * 10 + digits[1])
        .isValid();
}

} // namespace

bool TransferReview::unreadableCells(int row, QStringList *out) const
{
    bool any = false;
    const auto warn = [&](const QString &warning) {
        any = true;
        if (out)
            *out << warning;
        return out == nullptr; // true: one is enough
    };
    QString scratch;
    const auto view = [&](int j) { return sheet.cellText(row, sheetColumn(names, j), scratch).trimmed(); };
    const auto text = [&](int j) { return view(j).toString(); };
    const auto name = [this](int j) { return cellName(sheetColumn(names, j)); };

    const QString born = text(BirthDate);
    TransferMatcher::BirthDateForm form = TransferMatcher::BirthDateForm::Written;
    // Only a short cell can be written in another form.
    const QString bornKey = born.size() <= 8 ? TransferMatcher::birthDateKey(born, &form) : QString();
    bool stop = false;
    if (born.isEmpty())
        stop = warn(QStringLiteral("%1 is empty: the row is not imported").arg(name(BirthDate)));
    else if (countsIn(row, PlayersToBeCreated) && !TransferMatcher::readsAsBirthDate(born))
        stop = warn(QStringLiteral("%1 %2 could not be read: the new player gets no birth date").arg(name(BirthDate), quoted(born)));
    else if (form == TransferMatcher::BirthDateForm::TwoDigitYear)
        stop = warn(QStringLiteral("%1 %2 has a two-digit year: read as %3 (00 to %4 as 2000 to 20%4 and %5 to 99 as 19%5 to 1999)")
                        .arg(name(BirthDate), quoted(born), bornKey)
                        .arg(TransferMatcher::twoDigitYearPivot - 1, 2, 10, QLatin1Char('0'))
                        .arg(TransferMatcher::twoDigitYearPivot, 2, 10, QLatin1Char('0')));
    else if (form == TransferMatcher::BirthDateForm::SerialNumber)
        stop = warn(QStringLiteral("%1 %2 is a spreadsheet program's day number: read as %3").arg(name(BirthDate), quoted(born), bornKey));
    if (stop)
        return true;

    for (int j : {int(ContractStart), int(ContractEnd)}) {
        const QStringView date = view(j);
        if (date.isEmpty() || isWrittenDay(date))
            continue;
        const QString dateText = date.toString();
        if (!TransferMatcher::readsAsDate(dateText)
            && warn(QStringLiteral("%1 %2 could not be read as a date: left unchanged").arg(name(j), quoted(dateText))))
            return true;
    }

    const ValueCell value = readValueCell(view(Value));
    if (value.reading == NumberReading::Unreadable
        && warn(QStringLiteral("%1 %2 could not be read as a number: the value and the world reputation are "
                               "left unchanged")
                    .arg(name(Value), quoted(text(Value)))))
        return true;
    if (value.reading == NumberReading::Grouped
        && warn(QStringLiteral("%1 %2 read as %3").arg(name(Value), quoted(text(Value))).arg(groupedDigits(view(Value)))))
        return true;

    // Whole-number cells. The ability cells take a lone "-" as a number (0).
    for (int j = Goalkeeper; j <= SquadNumber; ++j) {
        const QStringView number = view(j);
        if (plainDigits(number) >= 0 || number.isEmpty())
            continue;
        const bool ability = j == CurrentAbility || j == PotentialAbility;
        const WholeNumberCell cell = readWholeNumberCell(number, ability ? DashRule::Ability : DashRule::Refused);
        QString warning;
        if (cell.reading == NumberReading::Unreadable)
            warning = QStringLiteral("%1 %2 is not a whole number: left unchanged").arg(name(j), quoted(text(j)));
        else if (cell.reading == NumberReading::Grouped)
            warning = QStringLiteral("%1 %2 read as %3").arg(name(j), quoted(text(j))).arg(cell.value);
        else if (ability && number == QLatin1String("-"))
            warning = QStringLiteral("%1 %2 is not a whole number: stored as 0").arg(name(j), quoted(text(j)));
        if (!warning.isEmpty() && warn(warning))
            return true;
    }
    return any;
}

void TransferReview::buildStaffIndex(EventPacer *pacer) const
{
    Indexes &index = indexes();
    if (index.staffBuilt)
        return;
    index.staffBuilt = true;
    const Tables &t = tables;
    const int count = qMin(matchedStaffCount, t.staff.size());
    // Each name's key is worked out once, however many people share it.
    struct NameKeys
    {
        const QVector<NameRecord> &table;
        std::vector<QString> keys;
        std::vector<bool> known;
        explicit NameKeys(const QVector<NameRecord> &table)
            : table(table)
            , keys(size_t(table.size()))
            , known(size_t(table.size()), false)
        {
        }
        QString key(qint32 ref)
        {
            if (!isValidReference(table, ref))
                return foldedKey(nameText(table, ref));
            if (!known[size_t(ref)]) {
                keys[size_t(ref)] = foldedKey(nameText(table, ref));
                known[size_t(ref)] = true;
            }
            return keys[size_t(ref)];
        }
    };
    NameKeys firstKeys(t.firstNames);
    NameKeys secondKeys(t.secondNames);
    NameKeys commonKeys(t.commonNames);
    index.people.resize(size_t(count));
    index.nameKeys.reserve(count, qint64(count) * 16);
    index.playersByDay.reserve(size_t(count));
    index.playersByKey.reserve(size_t(count) * 2);
    QString full;
    for (int position = 0; position < count; ++position) {
        if (pacer && (position & 1023) == 0)
            pacer->maybeProcess();
        const StaffRecord &staff = t.staff.at(position);
        Indexes::Person &person = index.people[size_t(position)];
        if (staff.commonName >= 0)
            person.commonKey = index.nameKeys.add(commonKeys.key(staff.commonName));
        if (staff.firstName >= 0 && staff.secondName >= 0) {
            full.clear();
            full += firstKeys.key(staff.firstName);
            full += blank;
            full += secondKeys.key(staff.secondName);
            person.fullKey = index.nameKeys.add(full);
        }
        QDate date = toCalendarDate(staff.dateOfBirth);
        if (date.isValid() && date.year() > 1900)
            date = date.addYears(settings.yearAdjustment);
        const qint64 day = date.isValid() ? date.toJulianDay() : noDay;
        if (!staff.isPlayer()) {
            // Never matched, so never updated: a new player of the same name and birth date is
            // most likely this staff member.
            if (day != noDay) {
                for (const qint32 key : {person.commonKey, person.fullKey}) {
                    if (key >= 0)
                        index.staffByKeyAndDay.emplace_back(key, day, position);
                }
            }
            continue;
        }
        if (day != noDay)
            index.playersByDay.emplace_back(day, position);
        for (const qint32 key : {person.commonKey, person.fullKey}) {
            if (key >= 0)
                index.playersByKey.emplace_back(key, position);
        }
    }
    index.keyOf.reserve(size_t(index.nameKeys.size()));
    for (qint32 id = 0; id < index.nameKeys.size(); ++id)
        index.keyOf.push_back(NameKey::of(index.nameKeys.text(id)));
    std::sort(index.playersByDay.begin(), index.playersByDay.end());
    std::sort(index.playersByKey.begin(), index.playersByKey.end());
    std::sort(index.staffByKeyAndDay.begin(), index.staffByKeyAndDay.end());
}

bool TransferReview::duplicatesOf(int row, TransferMatcher::BirthDateForm form, QVector<DuplicateCandidate> *out) const
{
    buildStaffIndex(nullptr);
    const Indexes &index = indexes();
    const Tables &t = tables;
    const auto adjustedBirthDate = [this](const StaffRecord &staff) {
        QDate date = toCalendarDate(staff.dateOfBirth);
        if (date.isValid() && date.year() > 1900)
            date = date.addYears(settings.yearAdjustment);
        return date;
    };

    const QString bornText = sheet.cell(row, sheetColumn(names, BirthDate)).trimmed();
    const QString bornKey = TransferMatcher::birthDateKey(bornText);
    const QDate born = writtenDate(bornKey);
    const qint64 bornDay = dayOfText(bornKey);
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
    QVarLengthArray<NameKey, 2> rowNameKeys;
    for (const QString &key : qAsConst(rowKeys))
        rowNameKeys.append(NameKey::of(key));

    // First the same name and birth date as a staff member the matching does not look at: the
    // likeliest to be the same person.
    QVector<qint32> staffFound;
    if (bornDay != noDay) {
        for (const QString &rowKey : qAsConst(rowKeys)) {
            const qint32 key = index.nameKeys.find(rowKey);
            if (key < 0)
                continue;
            const auto from = std::lower_bound(index.staffByKeyAndDay.cbegin(), index.staffByKeyAndDay.cend(),
                                               std::make_tuple(key, bornDay, qint32(-1)));
            for (auto it = from; it != index.staffByKeyAndDay.cend() && std::get<0>(*it) == key && std::get<1>(*it) == bornDay; ++it) {
                if (!out)
                    return true;
                if (!staffFound.contains(std::get<2>(*it)))
                    staffFound.append(std::get<2>(*it));
            }
        }
    }

    QVector<qint32> found;
    // The same birth date and a similar name.
    if (bornDay != noDay) {
        auto it = std::lower_bound(index.playersByDay.cbegin(), index.playersByDay.cend(), std::make_pair(bornDay, qint32(-1)));
        for (; it != index.playersByDay.cend() && it->first == bornDay; ++it) {
            const qint32 position = it->second;
            const Indexes::Person &person = index.people[size_t(position)];
            bool similar = false;
            for (const qint32 key : {person.commonKey, person.fullKey}) {
                if (key < 0)
                    continue;
                const NameKey &candidate = index.nameKey(key);
                for (const NameKey &rowKey : rowNameKeys)
                    similar = similar || similarNames(rowKey, candidate);
            }
            if (similar && !found.contains(position)) {
                if (!out)
                    return true;
                found.append(position);
            }
        }
    }
    // The same name and a birth date a slip away, or any birth date when the row's is uncertain.
    for (const QString &rowKey : qAsConst(rowKeys)) {
        const qint32 key = index.nameKeys.find(rowKey);
        if (key < 0)
            continue;
        auto it = std::lower_bound(index.playersByKey.cbegin(), index.playersByKey.cend(), std::make_pair(key, qint32(-1)));
        for (; it != index.playersByKey.cend() && it->first == key; ++it) {
            const qint32 position = it->second;
            if (!found.contains(position) && (uncertainDate || nearDates(born, adjustedBirthDate(t.staff.at(position))))) {
                if (!out)
                    return true;
                found.append(position);
            }
        }
    }
    if (!out)
        return false;
    for (const qint32 position : qAsConst(staffFound)) {
        out->append({position, qint32(t.staff.at(position).id),
                     QStringLiteral("staff member without player data: staff ID %1 (%2)")
                         .arg(qint32(t.staff.at(position).id))
                         .arg(describePerson(tables, position))});
    }
    for (const qint32 position : qAsConst(found))
        out->append({position, qint32(t.staff.at(position).id), describeStaff(tables, position)});
    return !out->isEmpty();
}

// What storing the row's names does to them: letters of other scripts written in Latin ones,
// and a name the game can only hold with "?" in it.
bool TransferReview::nameWarnings(int row, QStringList *out) const
{
    bool any = false;
    QString scratch;
    for (int column = 0; column < nameColumnCount(names); ++column) {
        // Nearly every name is stored as it is written.
        const QStringView cell = sheet.cellText(row, column, scratch);
        if (std::none_of(cell.cbegin(), cell.cend(), [](QChar c) { return c.unicode() >= 0x80 || c == QLatin1Char('?'); }))
            continue;
        const QString text = cell.toString().simplified();
        const QString stored = storableText(text);
        QString warning;
        if (stored.contains(QLatin1Char('?')))
            warning = QStringLiteral("%1 %2 would be stored as %3: the game cannot hold some of its letters")
                          .arg(cellName(column), quoted(text), quoted(stored));
        else if (stored != text && staffId(row) == notFound)
            warning = QStringLiteral("%1 %2 is stored as %3").arg(cellName(column), quoted(text), quoted(stored));
        if (warning.isEmpty())
            continue;
        if (!out)
            return true;
        any = true;
        *out << warning;
    }
    return any;
}

bool TransferReview::collectWarnings(int row, QStringList *out) const
{
    bool any = false;
    if (staffId(row) < 0 && !sheet.cell(row, sheetColumn(names, BirthDate)).trimmed().isEmpty()
        && !TransferMatcher::hasNameText(sheet, names, row)) {
        if (!out)
            return true;
        *out << QStringLiteral("No name: no player is created");
        any = true;
    }
    for (const bool found : {nameWarnings(row, out), unreadableCells(row, out)}) {
        if (found && !out)
            return true;
        any = any || found;
    }
    return any;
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
        duplicatesOf(row, form, &result.duplicates);
        for (const DuplicateCandidate &candidate : qAsConst(result.duplicates))
            result.possibleDuplicates << candidate.text;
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
            CellSuggestion suggestion;
            suggestion.column = column;
            suggestion.lookup = c.club ? LookupTable::ClubAliases : LookupTable::NationAliases;
            suggestion.text = sheet.cell(row, column).simplified();
            suggestion.names = c.club ? nearestClubs(suggestion.text) : nearestNations(suggestion.text);
            QString problem = QStringLiteral("%1 %2 not found").arg(cellName(column), quoted(suggestion.text));
            if (!suggestion.names.isEmpty())
                problem += QStringLiteral(": ") + asQuestion(suggestion.names);
            result.problems << problem;
            result.cellSuggestions << suggestion;
        }
    }
    collectWarnings(row, &result.warnings);
    return result;
}
