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

// The number of bits set (the processor's own instruction is not one every build may assume).
inline uint bitCount(quint64 x)
{
    x = x - ((x >> 1) & 0x5555555555555555ULL);
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return uint((x * 0x0101010101010101ULL) >> 56);
}

// Which letters and which pairs of neighbouring letters a key holds, one bit each (those
// sharing a bit count as one). An edit changes at most one letter and two pairs: two keys
// whose letters differ in more than limit bits, or whose pairs differ in more than twice limit
// bits, are more than limit edits apart. Most names are told far from each other by this
// alone, without the edit distance.
struct Sketch
{
    quint64 letters = 0;
    quint64 pairs[2] = {0, 0};

    static Sketch of(QStringView key)
    {
        Sketch sketch;
        for (qsizetype i = 0; i < key.size(); ++i) {
            const uint c = key[i].unicode();
            sketch.letters |= quint64(1) << (c & 63);
            if (i > 0) {
                const uint pair = (key[i - 1].unicode() * 31u + c) & 127u;
                sketch.pairs[pair >> 6] |= quint64(1) << (pair & 63);
            }
        }
        return sketch;
    }
    // Whether b may be within limit edits of this one, as far as the sketches tell.
    bool mayBeWithin(const Sketch &b, int limit) const
    {
        if (bitCount(letters & ~b.letters) > uint(limit) || bitCount(b.letters & ~letters) > uint(limit))
            return false;
        const uint pairsMissing = bitCount(pairs[0] & ~b.pairs[0]) + bitCount(pairs[1] & ~b.pairs[1]);
        const uint pairsExtra = bitCount(b.pairs[0] & ~pairs[0]) + bitCount(b.pairs[1] & ~pairs[1]);
        return pairsMissing <= uint(2 * limit) && pairsExtra <= uint(2 * limit);
    }
};

QStringView lastWordOf(QStringView key)
{
    const qsizetype space = key.lastIndexOf(blank);
    return space >= 0 ? key.mid(space + 1) : key;
}

// What the similarity test reads of a name key, small enough to be kept beside each candidate:
// the candidates of one birth day then lie together in memory, and a key's text is read only
// for the few that pass.
struct NameKey
{
    Sketch sketch;
    qint32 id = -1; // the key's number among the staff's name keys; -1: no key
    uint lastWordHash = 0;
    quint16 length = 0;
    char16_t first = 0;
    bool hasBlank = false;

    static NameKey of(QStringView key, qint32 id)
    {
        NameKey k;
        k.sketch = Sketch::of(key);
        k.id = id;
        const QStringView last = lastWordOf(key);
        k.lastWordHash = qHash(last);
        k.length = quint16(qMin<qsizetype>(key.size(), 0xFFFF));
        k.first = key.isEmpty() ? 0 : key.front().unicode();
        k.hasBlank = last.size() != key.size();
        return k;
    }
};

// Two names that may belong to one person: a slip of a letter or two, or the same family name
// with the same first letter ("tom baker", "thomas baker"). text gives b's key by its number.
template <typename Text>
bool similarNames(QStringView aKey, const NameKey &a, const NameKey &b, Text text)
{
    if (a.length == 0 || b.length == 0)
        return false;
    const int limit = nearnessLimit(aKey);
    if (qAbs(int(a.length) - int(b.length)) <= limit && a.sketch.mayBeWithin(b.sketch, limit)
        && editDistance(aKey, text(b.id), limit) <= limit)
        return true;
    return a.hasBlank && b.hasBlank && a.first == b.first && a.lastWordHash == b.lastWordHash
           && lastWordOf(aKey) == lastWordOf(text(b.id));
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

// The distinct runs of `width` neighbouring letters of a key (pairs, or threes), each as one of
// 16384 numbers (runs sharing a number count as one).
QVarLengthArray<quint16, 64> runNumbers(QStringView key, int width)
{
    QVarLengthArray<quint16, 64> numbers;
    for (qsizetype i = width - 1; i < key.size(); ++i) {
        uint n = 0;
        for (qsizetype j = i - width + 1; j <= i; ++j)
            n = n * 131u + key[j].unicode();
        const quint16 number = quint16(((n * 2654435761u) >> 18) & 16383u);
        if (std::find(numbers.cbegin(), numbers.cend(), number) == numbers.cend())
            numbers.append(number);
    }
    return numbers;
}

// Names to suggest for a text that named nothing, each with its folded key. An edit changes at
// most three runs of three neighbouring letters (two pairs), so a name within d edits of a key
// lacks at most 3d of the key's threes (2d of its pairs): it is among the names holding one of
// the key's 3d + 1 rarest threes (2d + 1 pairs), found through the list of names holding each,
// and the edit distance is worked out only for those. A key with too few of either looks
// through the names of a length near its own.
class NearNames
{
public:
    void add(const QString &text)
    {
        const int index = int(texts.size());
        texts << text;
        keys << foldedKey(text);
        const QString &key = keys.last();
        sketches.push_back(Sketch::of(key));
        lengths.push_back(int(key.size()));
        if (size_t(key.size()) >= byLength.size())
            byLength.resize(size_t(key.size()) + 1);
        byLength[size_t(key.size())].push_back(index);
        for (int width = 2; width <= 3; ++width) {
            for (const quint16 n : runNumbers(key, width))
                holders[width - 2][n].push_back(index);
        }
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
        const auto consider = [&](int i) {
            if (qAbs(lengths[size_t(i)] - int(key.size())) > most || !sketch.mayBeWithin(sketches[size_t(i)], most))
                return;
            const int distance = editDistance(key, keys.at(i), most);
            if (distance <= most)
                found.append({distance, i});
        };
        // The threes when the key has enough of them, else the pairs.
        int width = 3;
        QVarLengthArray<quint16, 64> runs = runNumbers(key, width);
        if (runs.size() < 3 * most + 1) {
            width = 2;
            runs = runNumbers(key, width);
        }
        const int enough = width * most + 1;
        if (runs.size() >= enough) {
            const std::vector<int> *holding = holders[width - 2];
            std::sort(runs.begin(), runs.end(), [holding](quint16 a, quint16 b) { return holding[a].size() < holding[b].size(); });
            std::vector<bool> seen(size_t(texts.size()), false);
            for (int r = 0; r < enough; ++r) {
                for (const int i : holding[runs[r]]) {
                    if (!seen[size_t(i)]) {
                        seen[size_t(i)] = true;
                        consider(i);
                    }
                }
            }
        } else {
            const int from = qMax(0, int(key.size()) - most);
            const int to = qMin(int(byLength.size()) - 1, int(key.size()) + most);
            for (int length = from; length <= to; ++length) {
                for (const int i : byLength[size_t(length)])
                    consider(i);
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
    std::vector<int> lengths;
    std::vector<std::vector<int>> byLength; // the names by the length of their keys
    std::vector<int> holders[2][16384];     // the names holding each pair and each three, by number
};

// What describing many people reads again and again: club names and birth dates, each
// decoded or written once.
struct PersonTexts
{
    QHash<qint64, QString> clubs;
    QHash<quint64, QString> dates; // empty for a date that names no day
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
    PersonTexts people;

    // The staff the matching looked at, by name and birth date, for the possible duplicates.
    // Everything is kept by position: the ids the records carry may differ from it.
    bool staffBuilt = false;
    TextIds nameKeys; // folded name keys, numbered
    // Players by birth day (year adjusted), each with his name keys: a row's candidates lie
    // together. days holds each distinct day once, dayStart where its players begin.
    struct Candidate
    {
        qint32 position;
        NameKey keys[2]; // common name, and first name blank second name
    };
    std::vector<Candidate> playersByDay;
    std::vector<qint64> days;
    std::vector<qint32> dayStart; // one more than days
    // Players by name key: those of key k are keyPlayers[keyStart[k] .. keyStart[k + 1]).
    std::vector<qint32> keyStart;
    std::vector<qint32> keyPlayers;
    // Staff without player data (never matched, so never updated), by name key and birth day.
    std::vector<std::tuple<qint32, qint64, qint32>> staffByKeyAndDay;
    // The players' name keys as the matching numbered them in nameKeys, by position (empty: none
    // taken over).
    std::vector<std::pair<qint32, qint32>> matchedKeys;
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

TransferReview::TransferReview(const Tables &tables, const Spreadsheet &sheet, NameColumns names, const ImportSettings &settings,
                               const StaffKeyIndex *staffKeys)
    : tables(tables)
    , sheet(sheet)
    , names(names)
    , settings(settings)
    , staffIds(tables)
    , matchedStaffCount(tables.staff.size())
{
    // The matcher's keys are the review's when they fold accents as the review does.
    if (staffKeys && staffKeys->accents == Accents::Fold && staffKeys->staffCount() == matchedStaffCount) {
        Indexes &index = indexes();
        index.nameKeys = staffKeys->nameKeys();
        index.matchedKeys.reserve(size_t(matchedStaffCount));
        for (qint32 position = 0; position < matchedStaffCount; ++position)
            index.matchedKeys.push_back({staffKeys->commonKeyOf(position), staffKeys->fullKeyOf(position)});
    }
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
    // Each status is worded as the facet of its name.
    switch (status) {
    case ReviewStatus::Matched:
        return facetText(ReviewFacet::Matched);
    case ReviewStatus::NewPlayer:
        return facetText(ReviewFacet::NewPlayer);
    case ReviewStatus::Protected:
        return facetText(ReviewFacet::Protected);
    case ReviewStatus::Error:
        return facetText(ReviewFacet::Error);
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
    case ReviewStatus::NewPlayer:
        return duplicatesOf(row, nullptr) ? ReviewFacet::PossibleDuplicate : ReviewFacet::NewPlayer;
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
    // Everything the words of a row may need, so that the rows shown afterwards are worded at once.
    buildStaffIndex(&pacer);
    pacer.maybeProcess();
    buildClubNames(&pacer);
    pacer.maybeProcess();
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
    QString name;
    QString scratch;
    for (int column = 0; column < nameColumnCount(names); ++column) {
        const QStringView cell = sheet.cellText(row, column, scratch);
        // Most cells are written with single blanks already.
        bool plain = !cell.isEmpty() && !cell.front().isSpace() && !cell.back().isSpace();
        for (qsizetype i = 1; plain && i < cell.size(); ++i)
            plain = cell[i] == blank ? cell[i - 1] != blank : !cell[i].isSpace();
        const QString simplified = plain ? QString() : cell.toString().simplified();
        const QStringView text = plain ? cell : QStringView(simplified);
        if (text.isEmpty())
            continue;
        if (!name.isEmpty())
            name += blank;
        name += text;
    }
    return name;
}

namespace {

// A text without blanks at either end and with single blanks inside, as QString::simplified
// makes it; most names are so already and are kept without a copy.
QString simplifiedText(const QString &text)
{
    bool plain = !text.isEmpty() && !text.front().isSpace() && !text.back().isSpace();
    for (int i = 1; plain && i < text.size(); ++i) {
        const QChar c = text.at(i);
        plain = c == QLatin1Char(' ') ? text.at(i - 1) != QLatin1Char(' ') : !c.isSpace();
    }
    return plain ? text : text.simplified();
}

// "Tom Baker born 03.07.1985 at Lakeside United", added to out.
void appendPerson(QString &out, const Tables &t, qint32 position, PersonTexts *cache)
{
    const StaffRecord &staff = t.staff.at(position);
    if (hasCommonName(t, staff))
        out += simplifiedText(nameText(t.commonNames, staff.commonName));
    else
        out += simplifiedText(nameText(t.firstNames, staff.firstName) + QLatin1Char(' ') + nameText(t.secondNames, staff.secondName));
    const GameDate born = staff.dateOfBirth;
    const auto dateText = [&born] { return toCalendarDate(born).isValid() ? formatDate(born, 0, true) : QString(); };
    QString date;
    if (cache) {
        const quint64 key = quint64(quint16(born.dayOfYear)) | quint64(quint16(born.year)) << 16 | quint64(quint32(born.isLeapYear)) << 32;
        auto known = cache->dates.constFind(key);
        if (known == cache->dates.constEnd())
            known = cache->dates.insert(key, dateText());
        date = known.value();
    } else {
        date = dateText();
    }
    if (!date.isEmpty()) {
        out += QLatin1String(" born ");
        out += date;
    }
    QString club;
    const qint64 clubId = staff.club;
    if (clubId >= 0) {
        if (cache) {
            auto known = cache->clubs.constFind(clubId);
            if (known == cache->clubs.constEnd())
                known = cache->clubs.insert(clubId, clubName(t, clubId));
            club = known.value();
        } else {
            club = clubName(t, clubId);
        }
    }
    if (club.isEmpty()) {
        out += QLatin1String(" without a club");
    } else {
        out += QLatin1String(" at ");
        out += club;
    }
}

void appendStaff(QString &out, const Tables &t, qint32 position, PersonTexts *cache)
{
    if (!isValidReference(t.staff, position)) {
        out += QStringLiteral("staff ID %1").arg(position);
        return;
    }
    appendPerson(out, t, position, cache);
    out += QLatin1String(" (staff ID ");
    out += QString::number(qint32(t.staff.at(position).id));
    out += QLatin1Char(')');
}

} // namespace

QString TransferReview::describeStaff(const Tables &t, qint32 position)
{
    QString text;
    appendStaff(text, t, position, nullptr);
    return text;
}

QString TransferReview::describePerson(const Tables &t, qint32 position)
{
    QString text;
    appendPerson(text, t, position, nullptr);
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

void TransferReview::buildClubNames(EventPacer *pacer) const
{
    Indexes &index = indexes();
    if (!index.clubsBuilt) {
        index.clubsBuilt = true;
        QSet<QString> seen;
        int sinceCheck = 0;
        for (const ClubRecord &club : tables.clubs) {
            if (pacer && ++sinceCheck == 1024) {
                sinceCheck = 0;
                pacer->maybeProcess();
            }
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
}

QStringList TransferReview::nearestClubs(const QString &text) const
{
    buildClubNames(nullptr);
    Indexes &index = indexes();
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

// A cell without the blanks at either end; nearly every cell has none, and is told so at once.
inline QStringView trimmedView(QStringView cell)
{
    if (cell.isEmpty() || (!cell.front().isSpace() && !cell.back().isSpace()))
        return cell;
    return cell.trimmed();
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
    const auto view = [&](int j) { return trimmedView(sheet.cellText(row, sheetColumn(names, j), scratch)); };
    const auto text = [&](int j) { return view(j).toString(); };
    const auto name = [this](int j) { return cellName(sheetColumn(names, j)); };

    // Only a short cell can be written in another form than in full, and only a new player's
    // birth date is read: the text is made only for those.
    const QStringView bornView = view(BirthDate);
    const bool isNew = countsIn(row, PlayersToBeCreated);
    const QString born = bornView.size() <= 8 || isNew ? bornView.toString() : QString();
    TransferMatcher::BirthDateForm form = TransferMatcher::BirthDateForm::Written;
    const QString bornKey = born.size() <= 8 ? TransferMatcher::birthDateKey(born, &form) : QString();
    bool stop = false;
    if (bornView.isEmpty())
        stop = warn(QStringLiteral("%1 is empty: the row is not imported").arg(name(BirthDate)));
    else if (isNew && !TransferMatcher::readsAsBirthDate(born))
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

    // Whole-number cells. The ability cells take a lone "-" as a number (0). Nearly every one
    // is a run of digits or empty, told from the bytes of a row kept one byte a character.
    CellTable::Latin1Cells bytes;
    const bool byteRow = sheet.dataRowLatin1(row, bytes);
    for (int j = Goalkeeper; j <= SquadNumber; ++j) {
        QLatin1String cellBytes;
        if (byteRow && bytes.cell(sheetColumn(names, j), cellBytes) && (cellBytes.isEmpty() || plainDigits(cellBytes) >= 0))
            continue;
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
    if (index.matchedKeys.empty())
        index.nameKeys.reserve(count, qint64(count) * 16);
    struct Person
    {
        qint64 day;
        qint32 position;
        qint32 commonKey;
        qint32 fullKey;
        bool operator<(const Person &other) const { return day != other.day ? day < other.day : position < other.position; }
    };
    std::vector<Person> players;
    players.reserve(size_t(count));
    QString full;
    for (int position = 0; position < count; ++position) {
        if (pacer && (position & 1023) == 0)
            pacer->maybeProcess();
        const StaffRecord &staff = t.staff.at(position);
        qint32 commonKey = -1;
        qint32 fullKey = -1;
        if (staff.isPlayer() && !index.matchedKeys.empty()) {
            commonKey = index.matchedKeys[size_t(position)].first;
            fullKey = index.matchedKeys[size_t(position)].second;
        } else if (staff.commonName >= 0) {
            commonKey = index.nameKeys.add(commonKeys.key(staff.commonName));
        }
        if (staff.firstName >= 0 && staff.secondName >= 0 && (!staff.isPlayer() || index.matchedKeys.empty())) {
            full.clear();
            full += firstKeys.key(staff.firstName);
            full += blank;
            full += secondKeys.key(staff.secondName);
            fullKey = index.nameKeys.add(full);
        }
        QDate date = toCalendarDate(staff.dateOfBirth);
        if (date.isValid() && date.year() > 1900)
            date = date.addYears(settings.yearAdjustment);
        const qint64 day = date.isValid() ? date.toJulianDay() : noDay;
        if (!staff.isPlayer()) {
            // Never matched, so never updated: a new player of the same name and birth date is
            // most likely this staff member.
            if (day != noDay) {
                for (const qint32 key : {commonKey, fullKey}) {
                    if (key >= 0)
                        index.staffByKeyAndDay.emplace_back(key, day, position);
                }
            }
            continue;
        }
        players.push_back({day, position, commonKey, fullKey});
    }
    if (pacer)
        pacer->maybeProcess();

    // By name key, in the order of the positions.
    index.keyStart.assign(size_t(index.nameKeys.size()) + 1, 0);
    for (const Person &p : players) {
        for (const qint32 key : {p.commonKey, p.fullKey}) {
            if (key >= 0)
                ++index.keyStart[size_t(key) + 1];
        }
    }
    for (size_t k = 1; k < index.keyStart.size(); ++k)
        index.keyStart[k] += index.keyStart[k - 1];
    index.keyPlayers.resize(size_t(index.keyStart.back()));
    std::vector<qint32> filled(index.keyStart.cbegin(), index.keyStart.cend() - 1);
    for (const Person &p : players) {
        for (const qint32 key : {p.commonKey, p.fullKey}) {
            if (key >= 0)
                index.keyPlayers[size_t(filled[size_t(key)]++)] = p.position;
        }
    }

    // By birth day, each with his keys' facts.
    std::vector<NameKey> keyFacts;
    keyFacts.reserve(size_t(index.nameKeys.size()));
    for (qint32 id = 0; id < index.nameKeys.size(); ++id) {
        if (pacer && (id & 4095) == 0)
            pacer->maybeProcess();
        keyFacts.push_back(NameKey::of(index.nameKeys.text(id), id));
    }
    players.erase(std::remove_if(players.begin(), players.end(), [](const Person &p) { return p.day == noDay; }), players.end());
    if (pacer)
        pacer->maybeProcess();
    std::sort(players.begin(), players.end());
    if (pacer)
        pacer->maybeProcess();
    index.playersByDay.reserve(players.size());
    for (const Person &p : players) {
        if (index.days.empty() || index.days.back() != p.day) {
            index.days.push_back(p.day);
            index.dayStart.push_back(qint32(index.playersByDay.size()));
        }
        Indexes::Candidate candidate{p.position, {NameKey(), NameKey()}};
        if (p.commonKey >= 0)
            candidate.keys[0] = keyFacts[size_t(p.commonKey)];
        if (p.fullKey >= 0)
            candidate.keys[1] = keyFacts[size_t(p.fullKey)];
        index.playersByDay.push_back(candidate);
    }
    index.dayStart.push_back(qint32(index.playersByDay.size()));
    std::sort(index.staffByKeyAndDay.begin(), index.staffByKeyAndDay.end());
    index.matchedKeys = {};
}

bool TransferReview::duplicatesOf(int row, QVector<DuplicateCandidate> *out) const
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
    TransferMatcher::BirthDateForm form = TransferMatcher::BirthDateForm::Written;
    const QString bornKey = TransferMatcher::birthDateKey(bornText, &form);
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
        rowNameKeys.append(NameKey::of(key, -1));
    const auto keyText = [&index](qint32 id) { return index.nameKeys.text(id); };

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
    const auto day = std::lower_bound(index.days.cbegin(), index.days.cend(), bornDay);
    if (bornDay != noDay && day != index.days.cend() && *day == bornDay) {
        const size_t d = size_t(day - index.days.cbegin());
        for (qint32 i = index.dayStart[d]; i < index.dayStart[d + 1]; ++i) {
            const Indexes::Candidate &candidate = index.playersByDay[size_t(i)];
            bool similar = false;
            for (const NameKey &key : candidate.keys) {
                for (int k = 0; k < rowNameKeys.size() && !similar && key.id >= 0; ++k)
                    similar = similarNames(rowKeys.at(k), rowNameKeys.at(k), key, keyText);
            }
            if (similar && !found.contains(candidate.position)) {
                if (!out)
                    return true;
                found.append(candidate.position);
            }
        }
    }
    // The same name and a birth date a slip away, or any birth date when the row's is uncertain.
    for (const QString &rowKey : qAsConst(rowKeys)) {
        const qint32 key = index.nameKeys.find(rowKey);
        if (key < 0 || size_t(key) + 1 >= index.keyStart.size())
            continue;
        for (qint32 i = index.keyStart[size_t(key)]; i < index.keyStart[size_t(key) + 1]; ++i) {
            const qint32 position = index.keyPlayers[size_t(i)];
            if (!found.contains(position) && (uncertainDate || nearDates(born, adjustedBirthDate(t.staff.at(position))))) {
                if (!out)
                    return true;
                found.append(position);
            }
        }
    }
    if (!out)
        return false;
    PersonTexts *cache = &indexes().people;
    for (const qint32 position : qAsConst(staffFound)) {
        QString text = QStringLiteral("staff member without player data: staff ID %1 (").arg(qint32(t.staff.at(position).id));
        appendPerson(text, t, position, cache);
        text += QLatin1Char(')');
        out->append({position, qint32(t.staff.at(position).id), text});
    }
    for (const qint32 position : qAsConst(found)) {
        QString text;
        appendStaff(text, t, position, cache);
        out->append({position, qint32(t.staff.at(position).id), text});
    }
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
    QString scratch;
    if (staffId(row) < 0 && !sheet.cellText(row, sheetColumn(names, BirthDate), scratch).trimmed().isEmpty()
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
    // A matched row says whom it found; only the others look at the birth date.
    const QString born = id >= 0 ? QString() : sheet.cell(row, sheetColumn(names, BirthDate)).trimmed();
    if (id >= 0) {
        const qint32 position = staffIds.position(id);
        if (position >= 0) {
            result.who.reserve(80);
            appendStaff(result.who, tables, position, &indexes().people);
        } else {
            result.who = QStringLiteral("staff ID %1, which no staff member carries").arg(id);
        }
    } else if (id == notFound) {
        TransferMatcher::BirthDateForm form = TransferMatcher::BirthDateForm::Written;
        const QString bornKey = TransferMatcher::birthDateKey(born, &form);
        result.who = QStringLiteral("New player: %1").arg(rowName(row));
        if (!born.isEmpty())
            result.who += QStringLiteral(" born ") + (form == TransferMatcher::BirthDateForm::Written ? born : bornKey);
        duplicatesOf(row, &result.duplicates);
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
