#include "database/Text.h"

#include "database/LatinScript.h"
#include "database/Tables.h"

#include <QHash>
#include <QPair>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <unordered_map>
#include <vector>

const QString outOfRangeText = QStringLiteral("[Error: Out of range]");

namespace {

constexpr ushort noBreakSpace = 0x00A0;

// The seventeen Central European letters the game stores under Latin-1 codes.
struct SpecialLetter
{
    uchar stored;
    ushort letter;
};
constexpr SpecialLetter specialLetters[17] = {
    {0xBC, 0x010C}, {0xA0, 0x010D}, {0xBE, 0x010E}, {0xBB, 0x010F}, {0x86, 0x011A}, {0x90, 0x011B},
    {0xB1, 0x0147}, {0x8F, 0x0148}, {0xB3, 0x0158}, {0xA7, 0x0159}, {0x8A, 0x02A5}, {0xBD, 0x0160},
    {0x9A, 0x0161}, {0x87, 0x016E}, {0x9F, 0x016F}, {0x8E, 0x017D}, {0x9E, 0x017E},
};

// Accented lower-case characters and their plain replacements.
const char *const accentFolding[][2] = {
    {"\u0092", "'"}, {"ß", "s"}, {"àáâãäåæ", "a"}, {"ç", "c"}, {"èéêë", "e"}, {"ìíîï", "i"},
    {"ð", "o"}, {"ñ", "n"}, {"òóôõöø", "o"}, {"ùúûü", "u"}, {"ýþÿ", "y"}, {"č", "c"},
    {"ď", "d"}, {"ě", "e"}, {"ň", "n"}, {"ř", "r"}, {"š", "s"}, {"ů", "u"}, {"ž", "z"},
};

// Every folded character lies below U+0180, and so does every special letter except ʥ.
constexpr int foldRange = 0x180;

struct TextTables
{
    ushort decode[256];       // stored byte -> character
    ushort fold[foldRange];   // character -> folded character (itself when not folded)
    std::unordered_map<ushort, uchar> encode; // special letter -> stored byte
    // character -> the one character matchKey makes of it, [0] keeping accents and [1] folding
    // them; notOneCharacter where lower-casing gives more than one or leaves the table's range.
    static constexpr ushort notOneCharacter = 0xFFFF;
    ushort key[2][foldRange];

    TextTables()
    {
        for (int i = 0; i < 256; ++i)
            decode[i] = ushort(i);
        for (const SpecialLetter &s : specialLetters) {
            decode[s.stored] = s.letter;
            encode[s.letter] = s.stored;
        }
        // A spreadsheet's apostrophe (’) is stored as the game's own (byte 0x92).
        encode[0x2019] = 0x92;
        for (int i = 0; i < foldRange; ++i)
            fold[i] = ushort(i);
        for (const auto &pair : accentFolding) {
            const QString from = QString::fromUtf8(pair[0]);
            const QChar to = QString::fromUtf8(pair[1]).at(0);
            for (QChar c : from)
                fold[c.unicode()] = to.unicode();
        }
        for (int folding = 0; folding < 2; ++folding) {
            for (int i = 0; i < foldRange; ++i) {
                const QString lower = QString(QChar(ushort(i))).toLower();
                ushort u = lower.size() == 1 ? lower.at(0).unicode() : notOneCharacter;
                if (u >= foldRange) {
                    key[folding][i] = notOneCharacter;
                    continue;
                }
                if (folding)
                    u = fold[u];
                key[folding][i] = u == ',' || u == ';' ? ushort('_') : u;
            }
        }
    }
};

const TextTables &textTables()
{
    static const TextTables instance;
    return instance;
}

// Both leave a text that holds nothing to change as it is, still shared with its record (most
// names are plain ASCII): an export folds a hundred thousand of them.
QString foldAccents(QString text)
{
    const TextTables &t = textTables();
    const int n = text.size();
    int i = 0;
    for (const QChar *in = text.constData(); i < n; ++i) {
        const ushort u = in[i].unicode();
        if (u < foldRange && t.fold[u] != u)
            break;
    }
    if (i == n)
        return text;
    QChar *c = text.data();
    for (; i < n; ++i) {
        const ushort u = c[i].unicode();
        if (u < foldRange)
            c[i] = QChar(t.fold[u]);
    }
    return text;
}

QString replaceSeparators(QString text)
{
    const int n = text.size();
    int i = 0;
    for (const QChar *in = text.constData(); i < n; ++i) {
        if (in[i] == QLatin1Char(',') || in[i] == QLatin1Char(';'))
            break;
    }
    if (i == n)
        return text;
    QChar *c = text.data();
    for (; i < n; ++i) {
        if (c[i] == QLatin1Char(',') || c[i] == QLatin1Char(';'))
            c[i] = QLatin1Char('_');
    }
    return text;
}

QString withoutCommas(QString text)
{
    text.remove(QLatin1Char(','));
    return text;
}

template <typename T>
bool outOfRange(const QVector<T> &table, qint64 ref, QString *result)
{
    if (ref < 0) {
        *result = QString();
        return true;
    }
    if (ref >= table.size()) {
        *result = outOfRangeText;
        return true;
    }
    return false;
}

// findOrAddName answers from an index of the first position of every (text, nation) pair, so
// an import that creates many names stays linear. The index follows a table by address and
// storage: it is rebuilt when the table's storage moved or shrank (a reload, a copy, a
// detach) or when a refresh dropped it, and it takes in names appended by other code on the
// next call. It is a flat table of positions keyed by a hash of the characters a name reads as,
// worked out from its stored bytes without decoding them into a string.
struct NameIndex
{
    struct Slot
    {
        quint32 hash = 0;
        qint32 position = -1; // -1: empty
    };

    const QVector<NameRecord> *table = nullptr;
    const NameRecord *data = nullptr;
    int indexed = 0;
    std::vector<Slot> places; // a power of two of them, at most half used

    void reset()
    {
        places.clear();
        indexed = 0;
        data = nullptr;
    }
};

NameIndex &nameIndex(const QVector<NameRecord> &table)
{
    static NameIndex indexes[4];
    static int next = 0;
    for (NameIndex &index : indexes) {
        if (index.table == &table) {
            if (index.indexed > table.size() || (index.indexed > 0 && index.data != table.constData()))
                index.reset();
            return index;
        }
    }
    NameIndex &index = indexes[next];
    next = (next + 1) % 4;
    index = NameIndex();
    index.table = &table;
    return index;
}

// FNV-1a over the UTF-16 units of the text, started from the nation.
constexpr quint64 hashStart = 0xcbf29ce484222325ull;
constexpr quint64 hashFactor = 0x100000001b3ull;

quint32 finishHash(quint64 h)
{
    return quint32(h ^ (h >> 32));
}

quint32 textHash(QStringView text, qint32 nation)
{
    quint64 h = hashStart ^ quint32(nation);
    for (const QChar c : text)
        h = (h ^ c.unicode()) * hashFactor;
    return finishHash(h);
}

} // namespace

namespace {

// The stored bytes of a name, as far as its text goes.
int storedLength(const NameRecordData &name)
{
    return int(qstrnlen(name.text, sizeof(name.text)));
}

// The hash of the text a name reads as, with its nation.
quint32 nameHash(const NameRecord &name)
{
    const qint32 nation = name.nation;
    if (name.cachedText.isGiven())
        return textHash(name.cachedText.givenText(), nation);
    const ushort *decode = textTables().decode;
    quint64 h = hashStart ^ quint32(nation);
    for (int i = 0, n = storedLength(name); i < n; ++i)
        h = (h ^ decode[uchar(name.text[i])]) * hashFactor;
    return finishHash(h);
}

// Whether two names read as the same text, for the same nation.
bool sameName(const NameRecord &a, const NameRecord &b)
{
    if (a.nation != b.nation)
        return false;
    if (!a.cachedText.isGiven() && !b.cachedText.isGiven()) {
        // Each stored byte reads as a character no other byte reads as.
        const int length = storedLength(a);
        return length == storedLength(b) && std::memcmp(a.text, b.text, size_t(length)) == 0;
    }
    if (a.cachedText.isGiven())
        return b.cachedText == a.cachedText.givenText();
    return a.cachedText == b.cachedText.givenText();
}

void growIndex(NameIndex &index, int names)
{
    size_t capacity = 16;
    while (capacity < 2 * size_t(names))
        capacity *= 2;
    if (capacity <= index.places.size())
        return;
    std::vector<NameIndex::Slot> old(capacity);
    old.swap(index.places);
    const size_t mask = capacity - 1;
    for (const NameIndex::Slot &slot : old) {
        if (slot.position < 0)
            continue;
        size_t at = slot.hash & mask;
        while (index.places[at].position >= 0)
            at = (at + 1) & mask;
        index.places[at] = slot;
    }
}

// The slot holding the first name that reads as the text with that nation, or the empty slot
// where it would go. A name changed behind the index's back shows as a slot whose hash is no
// longer its name's: then *stale is set.
template <typename Same>
NameIndex::Slot &findSlot(NameIndex &index, const QVector<NameRecord> &table, quint32 hash, Same &&same, bool *stale)
{
    const size_t mask = index.places.size() - 1;
    size_t at = hash & mask;
    for (;; at = (at + 1) & mask) {
        NameIndex::Slot &slot = index.places[at];
        if (slot.position < 0)
            return slot;
        if (slot.hash != hash)
            continue;
        if (slot.position >= table.size()) {
            *stale = true;
            return slot;
        }
        const NameRecord &name = table.at(slot.position);
        if (same(name))
            return slot;
        if (nameHash(name) != hash) {
            *stale = true;
            return slot;
        }
    }
}

void catchUp(NameIndex &index, const QVector<NameRecord> &table)
{
    if (index.indexed == table.size() && !index.places.empty())
        return;
    growIndex(index, table.size() + 1024);
    for (int i = index.indexed; i < table.size(); ++i) {
        const NameRecord &name = table.at(i);
        const quint32 hash = nameHash(name);
        const size_t mask = index.places.size() - 1;
        size_t at = hash & mask;
        bool known = false;
        for (;; at = (at + 1) & mask) {
            const NameIndex::Slot &slot = index.places[at];
            if (slot.position < 0)
                break;
            if (slot.hash == hash && sameName(table.at(slot.position), name)) {
                known = true;
                break;
            }
        }
        if (!known)
            index.places[at] = {hash, i};
    }
    index.indexed = table.size();
    index.data = table.constData();
}

// Letters the game's text cannot hold but whose base letter it can, without a canonical
// decomposition to find it by.
ushort undecomposedBase(ushort u)
{
    switch (u) {
    case 0x0141: return 'L'; // Ł
    case 0x0142: return 'l'; // ł
    case 0x0110: return 'D'; // Đ
    case 0x0111: return 'd'; // đ
    case 0x0126: return 'H'; // Ħ
    case 0x0127: return 'h'; // ħ
    case 0x0131: return 'i'; // dotless i
    case 0x013F: return 'L'; // Ŀ
    case 0x0140: return 'l'; // ŀ
    case 0x0166: return 'T'; // Ŧ
    case 0x0167: return 't'; // ŧ
    default: return 0;
    }
}

// Letters the game's text cannot hold that are written as the two letters they join: œ as oe,
// Œ as OE (as a Windows spreadsheet writes them in French names, "Cœur").
const char *twoLetterForm(ushort u)
{
    switch (u) {
    case 0x0152: return "OE";
    case 0x0153: return "oe";
    default: return nullptr;
    }
}

// The text with each such letter written as its two.
QString withTwoLetterForms(const QString &text)
{
    const QChar *c = text.constData();
    if (std::none_of(c, c + text.size(), [](QChar ch) { return twoLetterForm(ch.unicode()) != nullptr; }))
        return text;
    QString result;
    result.reserve(text.size() + 2);
    for (const QChar ch : text) {
        if (const char *two = twoLetterForm(ch.unicode()))
            result += QLatin1String(two);
        else
            result += ch;
    }
    return result;
}

// The byte a character is stored as: a Latin-1 character as itself, a special letter as its
// code, any other letter as its base letter (ł as l, ć as c, Ş as S), the rest as "?".
uchar storedByte(const TextTables &t, ushort u)
{
    // Latin-1, as nearly every character of a new name is: no special letter lies below U+0100.
    if (u < 0x100)
        return uchar(u);
    for (int step = 0; step < 4; ++step) {
        const auto special = t.encode.find(u);
        if (special != t.encode.end())
            return special->second;
        if (u < 256)
            return uchar(u);
        if (const ushort base = undecomposedBase(u)) {
            u = base;
            continue;
        }
        const QChar c(u);
        if (c.decompositionTag() != QChar::Canonical)
            break;
        const QString parts = c.decomposition();
        if (parts.isEmpty())
            break;
        u = parts.at(0).unicode();
    }
    return '?';
}

bool storable(const TextTables &t, ushort u)
{
    return u < 0x100 || storedByte(t, u) != '?';
}

// The text with every run of characters the game cannot store (a word of another script)
// written in Latin letters. A text without one, as nearly every name is, stays as it is; one
// within Latin-1 is told at a glance.
QString withLatinLetters(const QString &original)
{
    const QChar *u = original.constData();
    const QChar *end = u + original.size();
    while (u != end && u->unicode() < 0x100)
        ++u;
    if (u == end)
        return original;
    const QString text = withTwoLetterForms(original);
    const TextTables &t = textTables();
    const auto firstUnstorable = [&t](const QString &s) {
        const QChar *c = s.constData();
        int i = 0;
        while (i < s.size() && storable(t, c[i].unicode()))
            ++i;
        return i;
    };
    if (firstUnstorable(text) == text.size())
        return text;
    // Letters and their accents written apart (as some systems write file names and text)
    // are joined first: most are then letters the game holds.
    const QString joined = text.normalized(QString::NormalizationForm_C);
    int i = firstUnstorable(joined);
    if (i == joined.size())
        return joined;
    QString result = joined.left(i);
    const QChar *c = joined.constData();
    while (i < joined.size()) {
        int end = i;
        // A run goes on over the accents written apart from its letters.
        while (end < joined.size() && (!storable(t, c[end].unicode()) || (end > i && c[end].isMark())))
            ++end;
        result += latinScript(QStringView(joined).mid(i, end - i));
        for (i = end; i < joined.size() && storable(t, c[i].unicode()); ++i)
            result += c[i];
    }
    return result;
}

// The text as the game's text holds it, letter by letter.
QString storedLetters(const TextTables &t, const QString &text)
{
    QString result = text;
    for (int i = 0; i < text.size(); ++i) {
        const ushort u = text.at(i).unicode();
        if (u >= 0x80)
            result[i] = QChar(t.decode[storedByte(t, u)]);
    }
    return result;
}

} // namespace

void initTextTables()
{
    textTables();
}

QString decodeRecordText(const char *field, int width)
{
    const TextTables &t = textTables();
    const int length = int(qstrnlen(field, uint(width)));
    QString text(length, Qt::Uninitialized);
    QChar *out = text.data();
    for (int i = 0; i < length; ++i)
        out[i] = QChar(t.decode[uchar(field[i])]);
    return text;
}

namespace {

// How far a record's cachedText lies from the start of the record, measured once on a record.
std::ptrdiff_t cachedTextOffset()
{
    static const std::ptrdiff_t offset = [] {
        const NameRecord probe;
        return reinterpret_cast<const char *>(&probe.cachedText) - reinterpret_cast<const char *>(&probe);
    }();
    return offset;
}

} // namespace

const NameRecordData &NameText::record() const
{
    return *reinterpret_cast<const NameRecord *>(reinterpret_cast<const char *>(this) - cachedTextOffset());
}

NameText::operator QString() const
{
    if (isGiven())
        return given;
    const NameRecordData &name = record();
    return decodeRecordText(name.text, int(sizeof(name.text)));
}

int NameText::size() const
{
    return isGiven() ? given.size() : storedLength(record());
}

bool NameText::operator==(QStringView text) const
{
    if (isGiven())
        return QStringView(given) == text;
    const NameRecordData &name = record();
    const int length = storedLength(name);
    if (length != text.size())
        return false;
    const ushort *decode = textTables().decode;
    const QChar *c = text.data();
    for (int i = 0; i < length; ++i) {
        if (decode[uchar(name.text[i])] != c[i].unicode())
            return false;
    }
    return true;
}

void encodeRecordText(const QString &original, char *field, int width)
{
    if (width <= 0)
        return;
    const TextTables &t = textTables();
    const QString text = withLatinLetters(original);
    std::memset(field, 0, size_t(width));
    const int length = qMin(text.size(), width - 1);
    for (int i = 0; i < length; ++i) {
        const ushort u = text.at(i).unicode();
        // The field ends at its first zero byte: what follows a NUL in the text could never
        // be read back, so it is not stored either.
        if (u == 0)
            break;
        field[i] = char(storedByte(t, u));
    }
}

QString storableText(const QString &text)
{
    const TextTables &t = textTables();
    QString result = text;
    const QChar *c = text.constData();
    for (int i = 0; i < text.size(); ++i) {
        const ushort u = c[i].unicode();
        if (u < 0x80)
            continue;
        // A no-break space, as spreadsheets and web pages put between names, is a blank: its
        // byte is the game's č, which would turn "Jean Pierre" into "JeančPierre".
        if (u == noBreakSpace) {
            result[i] = QLatin1Char(' ');
            continue;
        }
        const uchar stored = storedByte(t, u);
        // A word of another script is written in Latin letters first (rare: looked for only
        // once a letter turns out to have no place in the game's text).
        if (stored == '?' && u >= 0x100)
            return storedLetters(t, withLatinLetters(QString(text).replace(QChar(noBreakSpace), QLatin1Char(' '))));
        result[i] = QChar(t.decode[stored]);
    }
    return result;
}

QString matchKey(const QString &text, Accents accents)
{
    // Character by character from the table while every character is one it holds, as in
    // nearly every name: the matching keys hundreds of thousands of them. Anything else (a
    // letter beyond U+017F, one that lower-cases to two) takes the general way below.
    const TextTables &t = textTables();
    const ushort *table = t.key[accents == Accents::Fold ? 1 : 0];
    const int n = text.size();
    if (n == 0)
        return text;
    QString result(n, Qt::Uninitialized);
    QChar *out = result.data();
    const QChar *in = text.constData();
    int i = 0;
    for (; i < n; ++i) {
        ushort u = in[i].unicode();
        if (u == 0x2019) // a spreadsheet's apostrophe (’) is the game's (U+0092)
            u = 0x92;
        if (u >= foldRange || table[u] == TextTables::notOneCharacter)
            break;
        out[i] = QChar(table[u]);
    }
    if (i == n)
        return result;

    QString key = text.toLower();
    // A spreadsheet's apostrophe (’) is the game's (U+0092).
    key.replace(QChar(0x2019), QChar(0x92));
    if (accents == Accents::Fold)
        key = foldAccents(key);
    return replaceSeparators(key);
}

QString foldedText(const QString &text, Accents accents)
{
    return replaceSeparators(accents == Accents::Fold ? foldAccents(text) : text);
}

QString dateKey(const QString &text)
{
    // A text of digits and dots, as nearly every date cell is, has nothing to lower or replace.
    bool digitsAndDots = true;
    for (const QChar c : text) {
        if ((c < QLatin1Char('0') || c > QLatin1Char('9')) && c != QLatin1Char('.')) {
            digitsAndDots = false;
            break;
        }
    }
    QString key = text;
    if (!digitsAndDots) {
        key = text.toLower();
        key.replace(QLatin1Char('/'), QLatin1Char('.'));
        key.replace(QLatin1Char('\\'), QLatin1Char('.'));
    }
    if (key.size() < 8)
        return key;
    if (key.at(1) == QLatin1Char('.'))
        key.prepend(QLatin1Char('0'));
    if (key.at(4) == QLatin1Char('.'))
        key.insert(3, QLatin1Char('0'));
    return key;
}

QString nameText(const QVector<NameRecord> &table, qint64 ref)
{
    QString result;
    if (outOfRange(table, ref, &result))
        return result;
    return table.at(int(ref)).cachedText;
}

QString nameKey(const QVector<NameRecord> &table, qint64 ref, Accents accents)
{
    QString result;
    if (outOfRange(table, ref, &result))
        return result;
    return matchKey(table.at(int(ref)).cachedText, accents);
}

namespace {

// A name's export text written into `into` in one pass over its stored bytes: each byte
// decoded, then made what `character` makes of it (0: left out). A reference out of range
// gives the text for that; a name given a text goes through `given`.
template <typename Character, typename Given>
void exportNameInto(const QVector<NameRecord> &table, qint64 ref, QString &into, Character &&character, Given &&given)
{
    if (outOfRange(table, ref, &into))
        return;
    const NameRecord &name = table.at(int(ref));
    if (name.cachedText.isGiven()) {
        into = given(name.cachedText.givenText());
        return;
    }
    const ushort *decode = textTables().decode;
    const int length = storedLength(name);
    into.resize(length);
    QChar *out = into.data();
    int kept = 0;
    for (int i = 0; i < length; ++i) {
        if (const ushort c = character(decode[uchar(name.text[i])]))
            out[kept++] = QChar(c);
    }
    into.resize(kept);
}

} // namespace

void nameFolded(const QVector<NameRecord> &table, qint64 ref, Accents accents, QString &into)
{
    const ushort *fold = textTables().fold;
    const bool folding = accents == Accents::Fold;
    exportNameInto(
        table, ref, into,
        [fold, folding](ushort c) -> ushort {
            if (folding && c < foldRange)
                c = fold[c];
            return c == ',' || c == ';' ? ushort('_') : c;
        },
        [accents](const QString &text) { return foldedText(text, accents); });
}

void nameForExport(const QVector<NameRecord> &table, qint64 ref, QString &into)
{
    exportNameInto(
        table, ref, into, [](ushort c) -> ushort { return c == ',' ? 0 : c; },
        [](const QString &text) { return withoutCommas(text); });
}

QString nameFolded(const QVector<NameRecord> &table, qint64 ref, Accents accents)
{
    QString text;
    nameFolded(table, ref, accents, text);
    return text;
}

QString nameForExport(const QVector<NameRecord> &table, qint64 ref)
{
    QString text;
    nameForExport(table, ref, text);
    return text;
}

QString clubName(const Tables &t, qint64 combinedId)
{
    if (combinedId < 0)
        return QString();
    const ClubRecord *club = resolveClub(t, combinedId);
    if (!club)
        return outOfRangeText;
    return decodeRecordText(club->name, int(sizeof(club->name)));
}

QString clubNameFolded(const Tables &t, qint64 combinedId, Accents accents)
{
    if (combinedId < 0)
        return QString();
    const ClubRecord *club = resolveClub(t, combinedId);
    if (!club)
        return outOfRangeText;
    return foldedText(decodeRecordText(club->name, int(sizeof(club->name))), accents);
}

QString clubNameForExport(const Tables &t, qint64 combinedId)
{
    if (combinedId < 0)
        return QString();
    const ClubRecord *club = resolveClub(t, combinedId);
    if (!club)
        return outOfRangeText;
    return withoutCommas(decodeRecordText(club->name, int(sizeof(club->name))));
}

QString nationName(const Tables &t, qint64 ref)
{
    const QVector<NationRecord> &nations = t.nations;
    QString result;
    if (outOfRange(nations, ref, &result))
        return result;
    const NationRecord &nation = nations.at(int(ref));
    return decodeRecordText(nation.name, int(sizeof(nation.name)));
}

QString nationNameForExport(const Tables &t, qint64 ref)
{
    const QVector<NationRecord> &nations = t.nations;
    QString result;
    if (outOfRange(nations, ref, &result))
        return result;
    const NationRecord &nation = nations.at(int(ref));
    return withoutCommas(decodeRecordText(nation.name, int(sizeof(nation.name))));
}

QString competitionName(const Tables &t, qint64 ref)
{
    const QVector<ClubCompRecord> &comps = t.clubComps;
    QString result;
    if (outOfRange(comps, ref, &result))
        return result;
    const ClubCompRecord &comp = comps.at(int(ref));
    return decodeRecordText(comp.name, int(sizeof(comp.name)));
}

bool hasCommonName(const Tables &t, const StaffRecord &staff)
{
    const qint32 ref = staff.commonName;
    if (ref <= 0)
        return false;
    // Beyond the table the name reads as the out-of-range text, which is not empty.
    return ref >= t.commonNames.size() || !t.commonNames.at(ref).cachedText.isEmpty();
}

QString staffDisplayName(const Tables &t, qint64 staffRef)
{
    QString result;
    if (outOfRange(t.staff, staffRef, &result))
        return result;
    const StaffRecord &staff = t.staff.at(int(staffRef));
    if (hasCommonName(t, staff))
        return nameText(t.commonNames, staff.commonName);
    return QStringLiteral("%1 %2").arg(nameText(t.firstNames, staff.firstName), nameText(t.secondNames, staff.secondName));
}

void countNameUse(QVector<NameRecord> &table, qint64 ref)
{
    if (!isValidReference(table, ref))
        return;
    NameRecord &name = table[int(ref)];
    if (name.useCount < 127)
        ++name.useCount;
}

void refreshCachedText(QVector<NameRecord> &table)
{
    // Only the names given a text since the last refresh hold one; the table is changed (and so
    // copied, when shared) only when there is one.
    const auto given = [](const NameRecord &name) { return name.cachedText.isGiven(); };
    if (std::any_of(table.cbegin(), table.cend(), given)) {
        for (NameRecord &name : table)
            name.cachedText.refresh();
    }
    invalidateNameIndex(table);
}

void invalidateNameIndex(const QVector<NameRecord> &table)
{
    nameIndex(table).reset();
}

qint32 findOrAddName(QVector<NameRecord> &table, const QString &text, qint32 nation, const QVector<NationRecord> &nations)
{
    if (text.isEmpty())
        return -1;
    NameIndex &index = nameIndex(table);
    catchUp(index, table);
    const auto find = [&](qint32 wanted, bool *stale) -> NameIndex::Slot & {
        return findSlot(index, table, textHash(text, wanted),
                        [&](const NameRecord &name) { return name.nation == wanted && name.cachedText == text; }, stale);
    };
    bool stale = false;
    const NameIndex::Slot *hit = &find(nation, &stale);
    if (stale) {
        // A name was changed in place behind the index's back: start again from the table.
        index.reset();
        catchUp(index, table);
        hit = &find(nation, &stale);
    }
    if (hit->position >= 0)
        return hit->position;

    NameRecord name;
    encodeRecordText(text, name.text, int(sizeof(name.text)));
    const qint32 position = qint32(table.size());
    name.id = position;
    name.nation = isValidReference(nations, nation) ? nation : -1;
    name.useCount = 0;
    name.cachedText = text;
    table.append(name);
    // Indexed under the nation actually stored, which differs from the requested one when
    // that was no valid nation.
    growIndex(index, table.size() + 1024);
    NameIndex::Slot &slot = find(name.nation, &stale);
    if (slot.position < 0)
        slot = {textHash(text, name.nation), position};
    index.indexed = table.size();
    index.data = table.constData();
    return position;
}
