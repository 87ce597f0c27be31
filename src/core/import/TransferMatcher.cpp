#include "import/TransferMatcher.h"

#include "shell/ProgressWindow.h"
#include "database/GameDate.h"
#include "database/StaffIdIndex.h"
#include "database/Tables.h"
#include "database/Text.h"
#include "export/ExportCatalogue.h"
#include "export/ExportSink.h"
#include "import/NumberCell.h"
#include "import/WorldReputation.h"
#include "spreadsheet/Spreadsheet.h"

#include <QBitArray>
#include <QElapsedTimer>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <cstring>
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

// What the game's text and the match keys make of each Latin-1 byte, worked out once from the
// text functions themselves: a cell kept as bytes is then keyed, or stored, without a string.
struct ByteTexts
{
    static constexpr ushort general = 0xFFFF; // a byte whose key takes the general way
    bool blank[256];  // stored as a blank
    bool plain[256];  // stored as itself, and no white space
    ushort key[2][256]; // the one character matchKey makes of its stored form, [1] folding accents

    ByteTexts()
    {
        for (int b = 0; b < 256; ++b) {
            const QString byte = QString(QChar(ushort(b)));
            const QString stored = storableText(byte);
            blank[b] = stored == QLatin1String(" ");
            plain[b] = stored == byte && !byte.at(0).isSpace();
            for (const Accents accents : {Accents::Keep, Accents::Fold}) {
                const QString k = matchKey(stored, accents);
                key[accents == Accents::Fold ? 1 : 0][b] = k.size() == 1 ? k.at(0).unicode() : general;
            }
        }
    }
};

const ByteTexts &byteTexts()
{
    static const ByteTexts texts;
    return texts;
}

// Characters collected without a heap string while they stay few.
using KeyBuffer = QVarLengthArray<QChar, 128>;

QStringView viewOf(const KeyBuffer &buffer)
{
    return QStringView(buffer.constData(), buffer.size());
}

// Appends TransferMatcher::textKey of a cell's bytes; false (with part of it appended) when a
// byte's key takes the general way.
bool appendByteKey(QLatin1String bytes, Accents accents, KeyBuffer &out)
{
    const ByteTexts &t = byteTexts();
    const ushort *key = t.key[accents == Accents::Fold ? 1 : 0];
    // Blanks at either end count as none, and a run of them as one.
    bool started = false;
    bool blankBefore = false;
    for (const char c : bytes) {
        const uchar b = uchar(c);
        if (t.blank[b]) {
            blankBefore = started;
            continue;
        }
        if (key[b] == ByteTexts::general)
            return false;
        if (blankBefore)
            out.append(QLatin1Char(' '));
        out.append(QChar(key[b]));
        started = true;
        blankBefore = false;
    }
    return true;
}

// The cells of one data row, read where they lie: as their Latin-1 bytes where the table keeps
// the row so (nearly every row of a transfer sheet), otherwise as text.
class RowText
{
public:
    RowText(const Spreadsheet &sheet, int row)
        : sheet(sheet)
        , row(row)
        , narrow(sheet.dataRowLatin1(row, cells))
    {
    }
    // A cell's bytes (none for a missing cell); false for a cell to read with text().
    bool bytes(int column, QLatin1String &out) const { return narrow && cells.cell(column, out); }
    // A cell's text, valid until the next call.
    QStringView text(int column)
    {
        QLatin1String b;
        if (!bytes(column, b))
            return sheet.cellText(row, column, scratch);
        widened.resize(b.size());
        for (int i = 0; i < b.size(); ++i)
            widened[i] = QChar(uchar(b.data()[i]));
        return viewOf(widened);
    }
    // The value read(cell) gives of a cell's bytes, or of its text.
    template <typename Read>
    auto read(int column, const Read &reader)
    {
        QLatin1String b;
        return bytes(column, b) ? reader(b) : reader(sheet.cellText(row, column, scratch));
    }

private:
    const Spreadsheet &sheet;
    int row;
    CellTable::Latin1Cells cells;
    bool narrow;
    QString scratch;
    KeyBuffer widened;
};

// The truth value of a result cell held as text: false for empty, "0" and "false".
bool truthValue(QStringView text)
{
    return !(text.isEmpty() || text == QLatin1String("0") || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
}

// Each rule returns the field's new value, the current one when the cell gives none: it is
// empty, refused ("-"), or holds no number (see NumberCell.h).
// (The records are packed: their multi-byte fields are read and written by value.)
bool readsNumber(const WholeNumberCell &cell)
{
    return cell.reading == NumberReading::Number || cell.reading == NumberReading::Grouped;
}

qint8 ratingRule(qint8 current, const WholeNumberCell &cell)
{
    return readsNumber(cell) ? qint8(qBound(0, cell.value, 20)) : current;
}

quint8 byteRule(quint8 current, const WholeNumberCell &cell)
{
    return readsNumber(cell) ? quint8(cell.value & 0xff) : current;
}

qint16 reputationRule(qint16 current, const WholeNumberCell &cell)
{
    if (!readsNumber(cell))
        return current;
    const qint16 value = qint16(cell.value & 0xffff);
    return value <= 0 ? qint16(1) : value > 200 ? qint16(200) : value;
}

// The ability cells are read with DashRule::Ability.
qint16 currentAbilityRule(qint16 current, const WholeNumberCell &cell)
{
    return readsNumber(cell) ? qBound(qint16(0), qint16(cell.value & 0xffff), qint16(200)) : current;
}

qint16 potentialAbilityRule(qint16 current, const WholeNumberCell &cell)
{
    return readsNumber(cell) ? qBound(qint16(-2), qint16(cell.value & 0xffff), qint16(200)) : current;
}

// A value in the file's currency converted with the exchange rate. Products beyond the 32-bit
// range are held at its ends rather than wrapped into nonsense.
qint32 valueRule(qint32 current, const ValueCell &cell, double exchangeRate)
{
    if (cell.reading != NumberReading::Number && cell.reading != NumberReading::Grouped)
        return current;
    const double product = double(cell.amount) * exchangeRate;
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

QString stringOf(QStringView text)
{
    return text.toString();
}
QString stringOf(QLatin1String text)
{
    return QString(text);
}

// Two digits of a "dd.mm.yyyy" text (UTF-16 or Latin-1), or -1.
int digitValue(QChar c)
{
    return ushort(c.unicode() - '0');
}
int digitValue(char c)
{
    return ushort(uchar(c) - '0');
}
bool isSign(QChar c, char sign)
{
    return c.unicode() == uchar(sign);
}
bool isSign(char c, char sign)
{
    return c == sign;
}
template <typename Char>
int twoDigits(const Char *c)
{
    const int a = digitValue(c[0]);
    const int b = digitValue(c[1]);
    return a <= 9 && b <= 9 ? a * 10 + b : -1;
}

// fromCalendarDate(QDate(year, month, day)), worked out directly for a real day of a year
// after the year 0, as nearly every contract date is; the rest through QDate.
GameDate gameDateOf(int year, int month, int day)
{
    static constexpr int daysBefore[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    const int extra = leap && month > 2 ? 1 : 0;
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1
        || day > daysBefore[month] - daysBefore[month - 1] + (leap && month == 2 ? 1 : 0))
        return fromCalendarDate(QDate(year, month, day));
    GameDate date;
    date.dayOfYear = qint16(daysBefore[month - 1] + day - 1 + extra);
    date.year = qint16(year);
    date.isLeapYear = leap ? 1 : 0;
    return date;
}

// A date that names no real day (31.02.2003) leaves the field as it was: storing the invalid
// marker would put a date the game cannot read into its database. Text is the cell as UTF-16
// (QStringView) or as its Latin-1 bytes (QLatin1String).
template <typename Text>
void applyDateCell(GameDate &field, Text cell, int yearAdjustment)
{
    GameDate parsed = field;
    // The common "dd.mm.yyyy" and "yyyy-mm-dd" directly; everything else through the general
    // cell rule.
    const auto *c = cell.data();
    const bool tenCharacters = cell.size() == 10;
    if (tenCharacters && isSign(c[2], '.') && isSign(c[5], '.') && twoDigits(c) >= 0 && twoDigits(c + 3) >= 0
        && twoDigits(c + 6) >= 0 && twoDigits(c + 8) >= 0) {
        const int year = twoDigits(c + 6) * 100 + twoDigits(c + 8);
        parsed = gameDateOf(year - yearAdjustment, twoDigits(c + 3), twoDigits(c));
    } else if (tenCharacters && isSign(c[4], '-') && isSign(c[7], '-') && twoDigits(c) >= 0 && twoDigits(c + 2) >= 0
               && twoDigits(c + 5) >= 0 && twoDigits(c + 8) >= 0) {
        const int year = twoDigits(c) * 100 + twoDigits(c + 2);
        parsed = gameDateOf(year - yearAdjustment, twoDigits(c + 5), twoDigits(c + 8));
    } else {
        parseDateCell(parsed, QVariant(fromIsoDate(stringOf(cell))), yearAdjustment);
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

void applyWorldReputation(PlayerRecord &player, StaffRecord &staff, const ValueCell &cell)
{
    if (!cell.setsReputation)
        return;
    const int reputation = WorldReputation::forValue(cell.whole);
    if (reputation < 1) {
        player.worldReputation = 1;
        return;
    }
    player.worldReputation = qint16(reputation);
    staff.reputationAmount = WorldReputation::amountFor(reputation);
}

// Adds to changes each field the import changed in a staff record and its player record.
void recordChanges(QVarLengthArray<ImportChange, 32> &changes, int row, qint32 staffPosition, const StaffRecord &before, const StaffRecord &after,
                   const PlayerRecord *playerBefore, const PlayerRecord *playerAfter)
{
    const auto add = [&](ImportChange::Field field, qint32 old, qint32 now) {
        if (old != now)
            changes.append({row, staffPosition, old, now, field});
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
    applyDateCell(field, QStringView(cell), 0);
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

namespace {

// TransferMatcher::rowNameKey of a row's cells, appended to an empty out.
void appendRowNameKey(RowText &cells, NameColumns names, Accents accents, KeyBuffer &out)
{
    const auto append = [&](int column) {
        const int start = out.size();
        QLatin1String bytes;
        if (cells.bytes(column, bytes) && appendByteKey(bytes, accents, out))
            return;
        out.resize(start);
        const QString key = TransferMatcher::textKey(cells.text(column).toString(), accents);
        out.append(key.constData(), key.size());
    };
    if (names == NameColumns::One) {
        append(FirstName);
        return;
    }
    if (names == NameColumns::FirstSecondCommon) {
        append(CommonName);
        if (!out.isEmpty())
            return;
    }
    append(FirstName);
    out.append(blank);
    append(SecondName);
}

// TransferMatcher::rowHasUnstorableName of a row's cells.
bool hasUnstorableName(RowText &cells, NameColumns names)
{
    for (int column = 0; column < nameColumnCount(names); ++column) {
        // Nearly every name is Latin-1 without a "?": stored as it is.
        QLatin1String bytes;
        if (cells.bytes(column, bytes)) {
            if (!bytes.isEmpty() && std::memchr(bytes.data(), '?', size_t(bytes.size())))
                return true;
            continue;
        }
        const QStringView text = cells.text(column);
        if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x100 || c == QLatin1Char('?'); }))
            continue;
        if (storableText(text.toString()).contains(QLatin1Char('?')))
            return true;
    }
    return false;
}

// TransferMatcher::birthDateKey of a cell, into out: "dd.mm.yyyy", as nearly every birth date is
// written, is its own key.
void birthDateKeyOf(RowText &cells, int column, KeyBuffer &out)
{
    QLatin1String bytes;
    if (cells.bytes(column, bytes) && bytes.size() == 10) {
        const char *c = bytes.data();
        bool written = c[2] == '.' && c[5] == '.';
        for (const int i : {0, 1, 3, 4, 6, 7, 8, 9})
            written = written && c[i] >= '0' && c[i] <= '9';
        if (written) {
            out.resize(10);
            for (int i = 0; i < 10; ++i)
                out[i] = QLatin1Char(c[i]);
            return;
        }
    }
    const QString key = TransferMatcher::birthDateKey(cells.text(column).toString());
    out.resize(0);
    out.append(key.constData(), key.size());
}

} // namespace

QString TransferMatcher::rowNameKey(int row) const
{
    RowText cells(sheet, row);
    KeyBuffer key;
    appendRowNameKey(cells, names, settings.accents, key);
    return viewOf(key).toString();
}

bool TransferMatcher::rowHasUnstorableName(int row) const
{
    RowText cells(sheet, row);
    return hasUnstorableName(cells, names);
}

bool TransferMatcher::hasNameText(const Spreadsheet &sheet, NameColumns names, int row)
{
    QString scratch;
    for (int column = 0; column < nameColumnCount(names); ++column) {
        if (!sheet.cellText(row, column, scratch).trimmed().isEmpty())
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
    index.accents = accents;
    index.setStaffCount(t.staff.size());
    for (qint32 position = 0; position < t.staff.size(); ++position) {
        const StaffRecord &staff = t.staff.at(position);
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
        qint32 commonKey = -1;
        qint32 fullKey = -1;
        if (staff.commonName >= 0)
            commonKey = index.insert(commonKeys.key(staff.commonName), date, year, id);
        if (staff.firstName >= 0 && staff.secondName >= 0)
            fullKey = index.insert(firstKeys.key(staff.firstName) + blank + secondKeys.key(staff.secondName), date, year, id);
        index.setNameKeysOf(position, commonKey, fullKey);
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

// What matchRows built, kept so that a row can be matched again after a cell of it changed,
// and so that the import finds its new players' keys without working them out again.
struct TransferMatcher::MatchState
{
    bool hasMaps = true; // false once releaseMatchMaps has run
    KeyMap clubIds;
    KeyMap nationIds;
    QStringList clubAffixes;
    StaffKeyIndex staffKeys;
    QSet<qint32> protectedSet;
    // A file names the same clubs and nations over and over: each distinct cell text is
    // resolved once (its number in the texts, to its id).
    TextIds clubTexts;
    std::vector<qint32> clubOfText;
    TextIds nationTexts;
    std::vector<qint32> nationOfText;
    // Rows that ended before their birth date as read (they are filled up with empty cells).
    QBitArray shortRows;
    // Rows the user said are an existing staff member ("Same player"): row to staff ID.
    QHash<int, qint32> chosenStaff;
    // Each new player's name and birth-date key, numbered; -1 for a row that is no new player.
    TextIds newPlayerKeys;
    std::vector<qint32> newKeyOfRow;
};

TransferMatcher::~TransferMatcher() = default;

struct TransferMatcher::RowResult
{
    qint32 staffId = notGiven;
    qint32 nation1 = notGiven;
    qint32 nation2 = notGiven;
    qint32 club = notGiven;
    qint32 loanClub = notGiven;
    bool isProtected = false;
    bool errored = false;
    bool isNew = false;
    QString newKey; // of a new player: name key, blank, birth-date key
};

TransferMatcher::RowResult TransferMatcher::resolveRow(MatchState &state, int row) const
{
    RowText cells(sheet, row);
    // Each distinct cell text is resolved once: key (or nothing), then its id.
    const auto resolved = [&](int column, TextIds &texts, std::vector<qint32> &ids, const auto &resolve) {
        const QStringView text = cells.text(column);
        const qint32 known = texts.find(text);
        if (known >= 0)
            return ids[size_t(known)];
        const qint32 id = resolve(textKey(text.toString(), settings.accents));
        texts.add(text);
        ids.push_back(id);
        return id;
    };
    const auto clubId = [&](int column) {
        return resolved(column, state.clubTexts, state.clubOfText, [&state](const QString &key) {
            if (key.isEmpty())
                return notGiven;
            const auto hit = state.clubIds.constFind(key);
            return hit != state.clubIds.constEnd() ? hit.value() : resolveClubVariant(key, state.clubAffixes, state.clubIds);
        });
    };
    const auto nationId = [&](int column) {
        return resolved(column, state.nationTexts, state.nationOfText,
                        [&state](const QString &key) { return state.nationIds.value(key, notFound); });
    };

    RowResult r;
    // A row that ends before its birth date holds no player, and a name the game could only
    // store with "?" in it would be found, or merged with another row's, by that sign alone:
    // both are errors and name nobody.
    const bool unusable = state.shortRows.testBit(row) || hasUnstorableName(cells, names);
    KeyBuffer name;
    if (!unusable)
        appendRowNameKey(cells, names, settings.accents, name);
    if (!name.isEmpty()) {
        KeyBuffer born;
        birthDateKeyOf(cells, dataColumn(BirthDate), born);
        const QStringView date = viewOf(born);
        r.staffId = state.staffKeys.byBirthDate(viewOf(name), date, notFound);
        if (r.staffId == notFound)
            r.staffId = state.staffKeys.byBirthYear(viewOf(name), date.size() > 4 ? date.mid(date.size() - 4) : date, notFound);
        if (r.staffId == notFound)
            r.newKey = viewOf(name).toString() + blank + date.toString();
    }
    const auto chosen = state.chosenStaff.constFind(row);
    if (chosen != state.chosenStaff.constEnd()) {
        r.staffId = chosen.value();
        r.newKey.clear();
    }
    r.isProtected = r.staffId >= 0 && state.protectedSet.contains(r.staffId);
    r.club = clubId(dataColumn(Club));
    r.loanClub = clubId(dataColumn(LoanClub));
    r.nation1 = nationId(dataColumn(Nation));
    r.nation2 = nationId(dataColumn(SecondNation));
    r.errored = unusable || r.club == notFound || r.loanClub == notFound || r.nation1 == notFound || r.nation2 == notFound;
    r.isNew = r.staffId == notFound;
    return r;
}

void TransferMatcher::keepNewKey(MatchState &state, int row, const QString &key)
{
    if (size_t(row) >= state.newKeyOfRow.size())
        state.newKeyOfRow.resize(size_t(row) + 1, -1);
    state.newKeyOfRow[size_t(row)] = key.isEmpty() ? -1 : state.newPlayerKeys.add(key);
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

    state = std::make_unique<MatchState>();
    MatchState &s = *state;
    prepare(QStringLiteral("Creating club list"));
    {
        if (settings.shortAndLongClubNames)
            buildClubIds(tables, s.clubIds, true, settings.accents);
        buildClubIds(tables, s.clubIds, false, settings.accents);
        LookupTable lookup(LookupTable::ClubAliases);
        if (settings.clubNameLookup)
            lookup.applyTo(s.clubIds, settings.accents);
        lookup.setKind(LookupTable::ClubAffixes);
        s.clubAffixes = lookup.readWords(settings.accents);
    }

    prepare(QStringLiteral("Creating nation list"));
    buildNationIds(tables, s.nationIds, settings.accents);
    LookupTable(LookupTable::NationAliases).applyTo(s.nationIds, settings.accents);

    prepare(QStringLiteral("Creating staff list"));
    buildStaffKeys(tables, s.staffKeys, settings.yearAdjustment, settings.accents, &pacer);

    prepare(QStringLiteral("Creating protected staff list"));
    loadProtectedStaff(s.staffKeys);
    s.protectedSet = QSet<qint32>(protectedStaffIds.cbegin(), protectedStaffIds.cend());

    // The result columns stand after the layout's data columns (or after the header's own
    // columns, when it has more) in every row: a shorter row is filled up with empty cells first,
    // so that its results never land in its data columns. A longer row keeps its cells and gets
    // its results at its end, where the import reads them.
    const int resultStart = qMax(sheet.headerCellCount(0), sheetColumn(names, dataColumnCount) + 1);
    sheet.padHeaderRow(0, resultStart);
    for (const QString &header : resultHeaders())
        sheet.appendHeaderCell(header, 0);
    observer.setSummary(QStringLiteral("Processing spreadsheet"));

    s.shortRows.resize(rowCount);
    s.newKeyOfRow.assign(size_t(rowCount), -1);
    MatchCounts counts;
    const int birthDateColumn = dataColumn(BirthDate);
    for (int row = 0; row < rowCount; ++row) {
        observer.setProgressValue(++progress);
        pacer.maybeProcess();
        if (observer.cancelRequested())
            return counts;

        s.shortRows.setBit(row, sheet.cellCount(row) <= birthDateColumn);
        sheet.padDataRow(row, resultStart);
        const RowResult r = resolveRow(s, row);
        if (r.isNew)
            keepNewKey(s, row, r.newKey);

        // In the order of transfer::ResultColumn.
        for (qint32 value : {r.staffId, r.nation1, r.nation2, r.club, r.loanClub, qint32(r.isProtected), qint32(r.errored),
                             qint32(r.isNew)})
            sheet.appendNumberCell(row, value);

        if (r.isNew)
            ++counts.toBeCreated;
        else
            ++counts.matched;
        if (r.isProtected)
            ++counts.protectedPlayers;
        if (r.errored)
            ++counts.errored;
    }
    pacer.processNow();

    const QElapsedTimer loadTimer = sheet.loadTimer();
    loadMilliseconds = loadTimer.isValid() ? loadTimer.elapsed() : -1;
    observer.setSummary(QStringLiteral("Complete"));
    observer.setProgressValue(rowCount + 4);
    return counts;
}

const StaffKeyIndex *TransferMatcher::staffKeys() const
{
    return state && state->hasMaps ? &state->staffKeys : nullptr;
}

void TransferMatcher::releaseMatchMaps()
{
    if (!state)
        return;
    state->hasMaps = false;
    state->clubIds = KeyMap();
    state->nationIds = KeyMap();
    state->clubAffixes.clear();
    state->staffKeys.clear();
    state->protectedSet = QSet<qint32>();
    state->clubTexts.clear();
    state->clubOfText = {};
    state->nationTexts.clear();
    state->nationOfText = {};
}

bool TransferMatcher::rematchRow(int row)
{
    if (!state || !state->hasMaps || row < 0 || row >= sheet.dataRowCount() || row >= state->shortRows.size())
        return false;
    const int n = sheet.cellCount(row);
    if (n < resultColumnCount)
        return false;
    const RowResult r = resolveRow(*state, row);
    keepNewKey(*state, row, r.isNew ? r.newKey : QString());
    const qint32 values[resultColumnCount] = {r.staffId, r.nation1, r.nation2, r.club, r.loanClub,
                                              qint32(r.isProtected), qint32(r.errored), qint32(r.isNew)};
    for (int column = 0; column < resultColumnCount; ++column)
        sheet.setNumberCell(row, resultCell(n, ResultColumn(column)), values[column]);
    return true;
}

bool TransferMatcher::setRowStaff(int row, qint32 staffId)
{
    if (!state || !state->hasMaps || row < 0 || row >= sheet.dataRowCount())
        return false;
    if (staffId >= 0) {
        if (StaffIdIndex(tables).position(staffId) < 0)
            return false;
        state->chosenStaff.insert(row, staffId);
    } else {
        state->chosenStaff.remove(row);
    }
    return rematchRow(row);
}

qint32 TransferMatcher::chosenStaff(int row) const
{
    return state ? state->chosenStaff.value(row, -1) : -1;
}

void TransferMatcher::writeNames(int row, StaffRecord &staff) const
{
    Tables &t = tables;
    const qint32 nation = staff.nation;
    // Stored as the game holds them, so that the next import finds them again.
    // A cell of bytes each stored as itself, words apart by single blanks, is so already.
    RowText cells(sheet, row);
    const auto nameText = [&](int column) {
        const ByteTexts &t = byteTexts();
        QLatin1String bytes;
        if (cells.bytes(column, bytes)) {
            const char *c = bytes.data();
            const int n = bytes.size();
            bool plain = n == 0 || (c[0] != ' ' && c[n - 1] != ' ');
            for (int i = 0; plain && i < n; ++i)
                plain = t.plain[uchar(c[i])] || (c[i] == ' ' && c[i - 1] != ' ');
            if (plain)
                return QString(bytes);
        }
        return storableText(cells.text(column).toString()).simplified();
    };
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

int TransferMatcher::importRows(TransferObserver *observerPointer, ImportChangeSink *changes, const QBitArray *chosenRows)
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
    if (changes)
        changes->reserveRows(rowCount);
    // Rows naming the same new player (name key and birth date) create one; later rows update
    // it. The keys matchRows kept are numbered; a row without one (a matcher that did not match
    // this sheet) has its key worked out here.
    TextIds ownKeys;
    TextIds &newKeys = state ? state->newPlayerKeys : ownKeys;
    std::vector<qint32> createdOfKey;
    StaffIdIndex staffIds(t);
    QString scratch;
    QVarLengthArray<ImportChange, 32> rowChanges;
    int skipped = 0;

    // The rows name players all over the tables: the staff record of the row sixteen rows on,
    // and the player record of the row eight rows on (its staff record fetched by then), are
    // fetched into the processor's cache while this row is applied. Only a hint: the Staff ID
    // read as a position, nothing written.
    const auto prefetchRecords = [&](int row) {
#if defined(__GNUC__)
        const auto staffAhead = [&](int ahead) -> const StaffRecord * {
            if (row + ahead >= rowCount)
                return nullptr;
            const qint32 id = sheet.cellNumber(row + ahead, resultCell(sheet.cellCount(row + ahead), StaffId));
            return id >= 0 && id < t.staff.size() ? t.staff.constData() + id : nullptr;
        };
        if (const StaffRecord *staff = staffAhead(16)) {
            for (const int at : {0, 64, int(sizeof(StaffRecord)) - 1})
                __builtin_prefetch(reinterpret_cast<const char *>(staff) + at);
        }
        if (const StaffRecord *staff = staffAhead(8)) {
            const qint32 player = staff->playerData;
            if (player >= 0 && player < t.players.size()) {
                for (const int at : {0, int(sizeof(PlayerRecord)) - 1})
                    __builtin_prefetch(reinterpret_cast<const char *>(t.players.constData() + player) + at);
            }
        }
#else
        Q_UNUSED(row)
#endif
    };

    for (int row = 0; row < rowCount; ++row) {
        observer.setProgressValue(row + 1);
        pacer.maybeProcess();
        if (observer.cancelRequested())
            return skipped;
        prefetchRecords(row);

        // Each cell is read where it lies when it is needed (as its Latin-1 bytes where the
        // table keeps it so), and the result cells as the numbers they are kept as.
        const int n = sheet.cellCount(row);
        const auto text = [&](int column) {
            return column >= 0 && column < n ? sheet.cellText(row, column, scratch) : QStringView();
        };
        RowText cells(sheet, row);
        // A rule's reading of a data cell, from its bytes or its text.
        const auto readCell = [&](int j, const auto &read) { return cells.read(dataColumn(j), read); };
        const auto number = [&](int j, DashRule dashes) {
            QLatin1String bytes;
            if (!cells.bytes(dataColumn(j), bytes))
                return readWholeNumberCell(cells.text(dataColumn(j)), dashes);
            // Nearly every number cell is a few digits.
            WholeNumberCell cell;
            cell.value = plainDigits(bytes);
            if (cell.value < 0)
                return readWholeNumberCell(bytes, dashes);
            cell.reading = NumberReading::Number;
            return cell;
        };
        if (readCell(BirthDate, [](auto cell) { return cell.isEmpty(); }))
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

        bool isNew = staffId < 0;
        qint32 newKey = -1;
        if (isNew) {
            // A row without any name text names nobody.
            if (!rowHasNameText(row))
                continue;
            if (state && size_t(row) < state->newKeyOfRow.size())
                newKey = state->newKeyOfRow[size_t(row)];
            if (newKey < 0)
                newKey = newKeys.add(rowNameKey(row) + blank + birthDateKey(sheet.cell(row, dataColumn(BirthDate))));
            if (size_t(newKey) >= createdOfKey.size())
                createdOfKey.resize(size_t(newKeys.size()), -1);
            if (createdOfKey[size_t(newKey)] >= 0) {
                staffId = createdOfKey[size_t(newKey)];
                isNew = false;
            }
        }
        // A row the user left out changes nothing.
        if (chosenRows && !(row < chosenRows->size() && chosenRows->testBit(row))) {
            ++skipped;
            continue;
        }
        if (isNew) {
            StaffRecord created;
            applyDateText(created.dateOfBirth, birthDateKey(sheet.cell(row, dataColumn(BirthDate))), adjustment);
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
            createdOfKey[size_t(newKey)] = staffId;
        }

        // The result cells: numbers as matching appended them, or texts once a cell of the row
        // was edited. The ID rule applies to a value without a "-".
        const auto resultText = [&](ResultColumn column) { return text(resultCell(n, column)); };
        const auto resultInteger = [&](ResultColumn column) {
            const int c = resultCell(n, column);
            if (sheet.isNumberCell(row, c))
                return sheet.cellNumber(row, c);
            const QStringView cell = resultText(column);
            const int digits = plainDigits(cell);
            return digits >= 0 ? digits : cell.toString().toInt();
        };
        const auto idRule = [&](qint32 current, ResultColumn column) {
            const int c = resultCell(n, column);
            if (sheet.isNumberCell(row, c)) {
                const qint32 value = sheet.cellNumber(row, c);
                return value >= 0 ? value : current;
            }
            const QStringView cell = resultText(column);
            return cell.isEmpty() || cell.contains(QLatin1Char('-')) ? current : resultInteger(column);
        };
        // A loan club, when there is one, is where the player plays.
        const ResultColumn clubColumn = resultInteger(LoanClubId) >= 0 ? LoanClubId : ClubId;
        const int protectedCell = resultCell(n, IsProtected);
        const bool isProtected = sheet.isNumberCell(row, protectedCell) ? sheet.cellNumber(row, protectedCell) != 0
                                                                        : truthValue(resultText(IsProtected));

        StaffRecord &staff = t.staff[staffId];
        // What the row changes is told from copies taken before it is applied.
        std::optional<StaffRecord> staffBefore;
        std::optional<PlayerRecord> playerBefore;
        if (changes) {
            rowChanges.clear();
            if (isNew)
                rowChanges.append({row, staffId, 0, 0, ImportChange::Created});
            staffBefore.emplace(staff);
            if (isValidReference(t.players, staff.playerData))
                playerBefore.emplace(t.players.at(staff.playerData));
        }
        staff.nation = idRule(staff.nation, Nation1Id);
        staff.secondNation = idRule(staff.secondNation, Nation2Id);
        staff.club = idRule(staff.club, clubColumn);
        readCell(ContractStart, [&](auto cell) { applyDateCell(staff.clubDateJoined, cell, adjustment); });
        readCell(ContractEnd, [&](auto cell) { applyDateCell(staff.clubContractEnd, cell, adjustment); });
        staff.internationalCaps = byteRule(staff.internationalCaps, number(Caps, DashRule::Refused));
        staff.internationalGoals = byteRule(staff.internationalGoals, number(Goals, DashRule::Refused));
        const ValueCell value = readCell(Value, [](auto cell) { return readValueCell(cell); });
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
                    *positions[i] = ratingRule(*positions[i], number(firstRatingColumn + i, DashRule::Refused));
                player.currentAbility = currentAbilityRule(player.currentAbility, number(CurrentAbility, DashRule::Ability));
                player.potentialAbility = potentialAbilityRule(player.potentialAbility, number(PotentialAbility, DashRule::Ability));
                player.homeReputation = reputationRule(player.homeReputation, number(HomeReputation, DashRule::Refused));
                player.currentReputation = reputationRule(player.currentReputation, number(CurrentReputation, DashRule::Refused));
            }
            applyWorldReputation(player, staff, value);
            const WholeNumberCell squad = number(SquadNumber, DashRule::Refused);
            if (readsNumber(squad))
                player.setSquadNumber(squad.value);
        }

        if (changes) {
            const PlayerRecord *playerAfter = playerBefore ? &t.players.at(staff.playerData) : nullptr;
            recordChanges(rowChanges, row, staffId, *staffBefore, staff, playerBefore ? &*playerBefore : nullptr, playerAfter);
        }
        if (isNew)
            writeNames(row, staff);
        // Told once the row is complete, the new player's names included.
        if (changes && !rowChanges.isEmpty())
            changes->addRow(rowChanges.constData(), rowChanges.size());
    }
    pacer.processNow();

    observer.setProgressValue(rowCount);
    observer.setSummary(QStringLiteral("Import Complete"));
    importMilliseconds = timer.elapsed();
    return skipped;
}
