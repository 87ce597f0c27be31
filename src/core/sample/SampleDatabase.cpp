/*
 * Generates a complete synthetic database at a small or full scale and writes it out.
 * SampleBuilder fills Tables step by step from one random source seeded per scale: name models per
 * language family, the directory, continents, colours, nations and cities, the name tables,
 * competitions and clubs, staff, national squads, officials, and the tables that are only carried
 * through. Later steps read lists the builder filled in earlier ones, such as each nation's names,
 * cities, clubs and players and each club's division level, so the steps must run in build's
 * order. The tables are then validated and saved, and sample transfer files are added unless only
 * the database is asked for.
 */
#include "sample/SampleDatabase.h"
#include "sample/NameModel.h"
#include "sample/SampleRandom.h"
#include "sample/SampleStyles.h"
#include "sample/SampleTransfers.h"

#include "shell/ProgressWindow.h"
#include "database/Database.h"
#include "database/TableFiles.h"
#include "database/Tables.h"
#include "database/Text.h"
#include "database/Validation.h"

#include <QDir>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cstring>

namespace {

// Splits a list given as one string. Doubled separators leave empty pieces, which are dropped, and
// an underscore stands for a blank inside one entry, so "Upper_Vale Ash" gives "Upper Vale" and
// "Ash".
QStringList words(const char *text, QChar separator = QLatin1Char(' '))
{
    QStringList list = QString::fromUtf8(text).split(separator);
    list.removeAll(QString());
    for (QString &word : list)
        word.replace(QLatin1Char('_'), QLatin1Char(' '));
    return list;
}

const char *const continentNames[] = {"Europe", "Africa", "South America", "North & Central America", "Asia", "Oceania"};
const char *const nationCompNames[] = {
    "World Cup", "European Championship", "African Nations Cup", "Copa América", "Gold Cup", "Asian Cup",
    "Oceania Nations Cup", "Confederations Cup", "World Cup Qualifying (Europe)", "World Cup Qualifying (Africa)",
    "World Cup Qualifying (South America)", "World Cup Qualifying (CONCACAF)", "World Cup Qualifying (Asia)",
    "World Cup Qualifying (Oceania)", "European Championship Qualifying", "African Nations Cup Qualifying",
    "European Under 21 Championship", "Olympic Football Tournament", "International Friendlies"};
const char *const divisionNames[] = {"Premier Division", "First Division", "Second Division", "Third Division", "Regional League"};
const char *const cupNames[] = {"Cup", "League Cup", "Super Cup", "Reserve League", "Youth Cup"};
const char *const continentalCups[] = {"Champions Cup", "Cup Winners' Cup", "Federation Cup", "Super Cup"};
const char *const colourNames[] = {"Red", "Blue", "White", "Black", "Yellow", "Green", "Orange", "Claret", "Sky Blue",
                                   "Navy", "Maroon", "Purple", "Gold", "Silver", "Amber", "Tangerine"};

// The small scale uses fixed small counts. The full scale takes its nation count from
// sampleNationCount and one national competition per name in nationCompNames. It sets nonPlayers
// so that players and the other staff together come to 163000 staff records.
SampleCounts countsFor(bool small)
{
    SampleCounts c;
    if (small) {
        c.nations = 14;
        c.cities = 40;
        c.clubs = 24;
        c.clubComps = 50;
        c.nationComps = 8;
        c.firstNames = 300;
        c.secondNames = 600;
        c.commonNames = 40;
        c.players = 320;
        c.nonPlayers = 60;
        c.officials = 20;
        c.staffHistory = 300;
        c.staffCompHistory = 80;
        c.clubCompHistory = 60;
        c.nationCompHistory = 8;
        return c;
    }
    c.nations = sampleNationCount;
    c.cities = 8254;
    c.clubs = 11778;
    c.clubComps = 433;
    c.nationComps = int(sizeof(nationCompNames) / sizeof(nationCompNames[0]));
    c.firstNames = 61237;
    c.secondNames = 125615;
    c.commonNames = 13458;
    c.players = 140568;
    c.nonPlayers = 163000 - 140568;
    c.officials = 2400;
    c.staffHistory = 300000;
    c.staffCompHistory = 30000;
    c.clubCompHistory = 10760;
    c.nationCompHistory = 260;
    return c;
}

// Overwrites the whole record, so every field not set afterwards keeps random bytes.
template <typename T>
void randomBytes(SampleRandom &random, T &field)
{
    random.fill(static_cast<void *>(&field), sizeof(field));
}

// Record text followed by the bytes the program does not interpret, which the sample fills
// so that a load and save is seen to carry them through.
void textWithTail(SampleRandom &random, const QString &text, char *field, int width)
{
    // The field is filled with random bytes first. Only the encoded text is copied over, plus its
    // terminating zero when it is shorter than width, so the bytes after the terminator stay
    // random. Example: width 51 and an encoded length of 6 copy 7 bytes and leave 44 random. The
    // encoding buffer holds 256 bytes, so width must be at most 256.
    random.fill(field, size_t(width));
    char encoded[256];
    encodeRecordText(text, encoded, width);
    const int length = int(qstrnlen(encoded, uint(width)));
    std::memcpy(field, encoded, size_t(length) + (length < width ? 1 : 0));
}

void setText(char *field, int width, const QString &text)
{
    // Unlike textWithTail, this encodes the text straight into the field, with no random fill
    // beforehand.
    encodeRecordText(text, field, width);
}

GameDate randomDate(SampleRandom &random, int firstYear, int lastYear)
{
    // The year comes from between(firstYear, lastYear) and the day from a draw below 365 added to
    // that year's first of January.
    const QDate date = QDate(random.between(firstYear, lastYear), 1, 1).addDays(random.below(365));
    return fromCalendarDate(date);
}

// Shares of total in proportion to the weights, each at least minimum (as far as total allows),
// adding up to total.
QVector<int> shares(const QVector<int> &weights, int total, int minimum)
{
    const int n = weights.size();
    if (n == 0)
        return {};
    // The minimum is capped so that n minimums fit in the total: weights 8, 1, 1 with total 10 and
    // minimum 3 keep the minimum at 3, while a minimum of 5 would drop to 3.
    minimum = qMin(minimum, total / n);
    qint64 sum = 0;
    for (int w : weights)
        sum += w;
    QVector<int> out(n);
    int assigned = 0;
    for (int i = 0; i < n; ++i) {
        // Each share is its rounded-down proportion, raised to the minimum. The weight sum is held
        // at 1 or more, so all-zero weights do not divide by zero.
        out[i] = qMax(minimum, int(qint64(total) * weights.at(i) / qMax<qint64>(1, sum)));
        assigned += out[i];
    }
    // What rounding left over goes to the largest first; what the minimum overspent comes off them.
    QVector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    // A stable sort puts the heaviest weights first and keeps ties in their given order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return weights.at(a) > weights.at(b); });
    // Example: weights 1, 1, 1 and total 10 give 3, 3, 3, and the one left over goes to the first
    // share, giving 4, 3, 3.
    for (int k = 0; assigned < total; k = (k + 1) % n, ++assigned)
        ++out[order.at(k)];
    // Units are taken off one at a time, going round in heaviest-first order and skipping shares
    // already at the minimum. Example: weights 8, 1, 1, total 10, minimum 3 start at 8, 3, 3 (14
    // in all); four passes bring the first down to 4, giving 4, 3, 3. The loop ends because n
    // times the capped minimum never exceeds the total.
    for (int k = 0; assigned > total; k = (k + 1) % n) {
        if (out[order.at(k)] > minimum) {
            --out[order.at(k)];
            --assigned;
        }
    }
    return out;
}

// The name models of one family of nations.
struct GroupStyle
{
    // The example lists come from one LanguageGroup. Each city form takes an invented core as %1.
    // Each club pattern holds a long and a short form separated by '|', both taking the city as
    // %1, so every club pattern needs a '|'.
    QStringList firstNames;
    QStringList surnames;
    QStringList cities;
    QStringList surnamePrefixes;
    QStringList cityForms;
    QStringList clubPatterns;
    QStringList nicknameEnds;
    NameModel firstNameModel;
    NameModel surnameModel;
    NameModel cityModel;
};

// Holds the tables being filled, the scale and the random source, plus the lists that later steps
// look up: each nation's name, club, player and city positions, the decoded city names, and each
// club's division level. build clears the tables first, so building again on the same tables
// starts over instead of appending.
class SampleBuilder
{
public:
    // Each scale has its own fixed seed, so a given scale always starts the random source from the
    // same state.
    SampleBuilder(Tables &t, bool small)
        : t(t), scale(countsFor(small)), random(small ? 0x5EED5A11ull : 0x5EEDF011ull)
    {
    }

    void build()
    {
        t.clear();
        buildStyles();
        buildDirectory();
        buildWorld();
        buildNames();
        buildClubs();
        buildStaff();
        buildNationalTeams();
        buildOfficials();
        buildCarriedTables();
    }

private:
    // group indexes both styles and sampleLanguageGroups. weight drives the weighted nation picks
    // and the shares of the name tables.
    struct Nation
    {
        int group;
        int weight;
        QVector<qint32> firstNames;
        QVector<qint32> secondNames;
        QVector<qint32> commonNames;
        QVector<qint32> clubs;   // club.dat positions
        QVector<qint32> players; // staff positions, in staff order
        QVector<int> cities;     // city.dat positions
    };

    Tables &t;
    SampleCounts scale;
    SampleRandom random;
    QVector<GroupStyle> styles;
    QVector<Nation> nations;
    QVector<int> weightUpTo; // running total of the nations' weights, for picking one by weight
    QStringList cityNames;   // decoded, by city position
    // Each club's division level by club position, with 0 the top. Players' abilities and the
    // squad and staff sizes depend on it.
    QVector<int> clubLevel;

    int pickWeightedNation()
    {
        // A draw below the total weight finds the first running total above it. Weights 5, 3, 2
        // give totals 5, 8, 10, so draws 0–4, 5–7 and 8–9 pick nations 0, 1 and 2. A nation of
        // weight 0 has the same total as the one before it and is never picked. weightUpTo must
        // already be filled, so this works only from buildWorld's nations on.
        const int at = random.below(weightUpTo.last());
        return int(std::upper_bound(weightUpTo.begin(), weightUpTo.end(), at) - weightUpTo.begin());
    }

    void buildStyles()
    {
        // One style per language group, in group order, so a nation's group number indexes styles
        // directly.
        for (int g = 0; g < sampleLanguageGroupCount; ++g) {
            const LanguageGroup &group = sampleLanguageGroups[g];
            GroupStyle style;
            style.firstNames = words(group.firstNames);
            style.surnames = words(group.surnames);
            style.cities = words(group.cities);
            style.surnamePrefixes = words(group.surnamePrefixes, QLatin1Char('|'));
            style.cityForms = QString::fromUtf8(group.cityForms).split(QLatin1Char(';'));
            style.clubPatterns = QString::fromUtf8(group.clubPatterns).split(QLatin1Char(';'));
            style.nicknameEnds = words(group.nicknameEnds);
            style.firstNameModel = NameModel(style.firstNames);
            style.surnameModel = NameModel(style.surnames);
            style.cityModel = NameModel(style.cities);
            styles.append(style);
        }
    }

    void buildDirectory()
    {
        const char *entryNames[requiredDirectoryEntries] = {};
        // Each table file's name lands at its own entry position in the directory.
        forEachTableFile([&](const auto &file) { entryNames[file.entry] = file.fileName; });
        const char header[8] = {'\x03', '\x00', '\x00', '\x00', '\x16', '\x00', '\x00', '\x00'};
        std::memcpy(t.directoryHeader.data(), header, 8);
        for (int i = 0; i < requiredDirectoryEntries; ++i) {
            IndexRecord entry;
            qstrncpy(entry.fileName, entryNames[i], sizeof(entry.fileName));
            entry.id = i == 21 ? 23 : i + 1;
            entry.version = 3;
            t.directory.append(entry);
        }
    }

    // A record whose bytes are all carried through: an id, a name after it, the rest random.
    template <typename Record>
    void addCarried(QVector<Record> &table, const QString &name, int nameWidth)
    {
        // Only the first four bytes (the id, which is the record's position) and the name from
        // byte 4 on are set; every other byte stays random for a load and save to carry through.
        Record record;
        random.fill(record.bytes, sizeof(record.bytes));
        const qint32 id = table.size();
        std::memcpy(record.bytes, &id, 4);
        textWithTail(random, name, reinterpret_cast<char *>(record.bytes) + 4, nameWidth);
        table.append(record);
    }

    void buildWorld()
    {
        // Continents and colours are numbered by their positions in these arrays.
        for (const char *name : continentNames)
            addCarried(t.continents, QString::fromUtf8(name), 51);
        for (const char *name : colourNames)
            addCarried(t.colours, QString::fromUtf8(name), 26);

        int total = 0;
        for (int i = 0; i < scale.nations; ++i) {
            const NationSpec &spec = sampleNations[i];
            // t.nations, nations and weightUpTo grow together, so a nation's index is the same in
            // all three.
            NationRecord nation;
            randomBytes(random, nation);
            nation.id = i;
            setText(nation.name, sizeof(nation.name), QString::fromUtf8(spec.name));
            textWithTail(random, QString::fromUtf8(spec.shortName), nation.shortName, sizeof(nation.shortName));
            nation.clubCount = 0;
            nation.staffCount = 0;
            t.nations.append(nation);
            Nation n;
            n.group = spec.group;
            n.weight = spec.weight;
            nations.append(n);
            total += spec.weight;
            weightUpTo.append(total);
        }

        // Cities: one in every nation (one of its family's towns), the rest by weight, each
        // name once per nation.
        QVector<QSet<QString>> taken(nations.size());
        // City i goes to nation i while i is below the nation count, so every nation gets a city
        // before any city is placed by weight; clubs rely on each nation having one later. Those
        // first cities take one of the group's example towns as it stands, because taken is still
        // empty for that nation. All later cities are invented.
        while (t.cities.size() < scale.cities) {
            const int i = t.cities.size();
            const int nation = i < nations.size() ? i : pickWeightedNation();
            const GroupStyle &style = styles.at(nations.at(nation).group);
            QString name = i < nations.size() ? style.cities.at(random.below(style.cities.size())) : QString();
            // The first thirty tries use one invented core of 3 to 14 letters, the last ten two
            // shorter cores joined by a hyphen. A city form wraps the core, and a result over 26
            // characters counts as a failed try.
            for (int attempt = 0; attempt < 40 && (name.isEmpty() || taken.at(nation).contains(name)); ++attempt) {
                const QString core = attempt < 30 ? style.cityModel.make(random, 3, 14)
                                                  : style.cityModel.make(random, 3, 10) + QLatin1Char('-')
                                                        + style.cityModel.make(random, 3, 10);
                name = style.cityForms.at(random.below(style.cityForms.size())).arg(core);
                if (name.size() > 26)
                    name.clear();
            }
            // The city count has not grown, so the loop comes back to the same i; past the first
            // cities, a new nation is drawn for it.
            if (name.isEmpty() || taken.at(nation).contains(name))
                continue; // tried again with another nation
            taken[nation].insert(name);
            CityRecord city;
            randomBytes(random, city);
            city.id = i;
            setText(city.name, sizeof(city.name), name);
            city.nation = nation;
            // Coordinates are drawn in thousandths of a degree: latitude between -45 and 65,
            // longitude between -120 and 150.
            city.latitude = double(random.between(-45000, 65000)) / 1000.0;
            city.longitude = double(random.between(-120000, 150000)) / 1000.0;
            // The city's position goes to its nation's list and its name to cityNames, where club
            // names look it up later.
            nations[nation].cities.append(i);
            cityNames.append(name);
            t.cities.append(city);
        }
    }

    qint32 addName(QVector<NameRecord> &table, const QString &text, qint32 nation)
    {
        // The name's id is its position in the table; that id is returned and is what the nations'
        // name lists hold. The use count starts at 0.
        NameRecord name;
        encodeRecordText(text, name.text, sizeof(name.text));
        name.id = table.size();
        name.nation = nation;
        name.useCount = 0;
        table.append(name);
        return name.id;
    }

    // A family name in the group's style: mostly one invented name, now and then with a prefix
    // or made of two.
    QString surname(const GroupStyle &style, const LanguageGroup &group)
    {
        // The invented part has up to 13 letters; a prefix or a second part can make the whole
        // name longer.
        QString name = style.surnameModel.make(random, 3, 13);
        if (!style.surnamePrefixes.isEmpty() && random.chance(6))
            name.prepend(style.surnamePrefixes.at(random.below(style.surnamePrefixes.size())));
        else if (random.chance(group.doubleSurnames))
            name += QString::fromUtf8(group.doubleSurnameJoint) + style.surnameModel.make(random, 3, 11);
        return name;
    }

    // A name players are known by: a first name alone, a nickname made of one, or a first
    // name with a family name.
    QString commonName(const GroupStyle &style, const LanguageGroup &group)
    {
        // Draws 0 to 3 make a nickname when the group has nickname endings. Draws 4 and 5, and 0
        // to 3 when there are no endings, make a first name with a family name. Draws 6 and 7 make
        // an invented family name alone, and 8 and 9 the first name alone.
        const int kind = random.below(10);
        QString name = style.firstNameModel.make(random, 3, 10);
        // The nickname keeps all but the last two letters, but at least three, before an ending is
        // added: "Marcos" keeps "Marc", and a three-letter name stays whole.
        if (kind < 4 && !style.nicknameEnds.isEmpty())
            return name.left(qMax(3, name.size() - 2)) + style.nicknameEnds.at(random.below(style.nicknameEnds.size()));
        if (kind < 6)
            return name + QLatin1Char(' ') + surname(style, group);
        if (kind < 8)
            return style.surnameModel.make(random, 3, 10);
        return name;
    }

    // The nation's names of one table: the group's examples first (the common names of the
    // family, so nations of one family share them), then invented ones, each text once.
    template <typename Make>
    QVector<qint32> addNames(QVector<NameRecord> &table, int nation, int count, const QStringList &examples, Make make)
    {
        QVector<qint32> added;
        QSet<QString> seen;
        const auto add = [&](const QString &text) {
            // seen is local to each call. The same text may therefore be added for two nations of
            // one family, but never twice for one nation in this table. Empty texts and texts over
            // 50 characters are refused.
            if (text.isEmpty() || text.size() > 50 || seen.contains(text))
                return false;
            seen.insert(text);
            added.append(addName(table, text, nation));
            return true;
        };
        for (int i = 0; i < examples.size() && added.size() < count; ++i)
            add(examples.at(i));
        // misses counts refusals in a row and resets whenever a name is added. After 200 refusals
        // in a row, each new text joins two made names with a hyphen.
        for (int misses = 0; added.size() < count;) {
            // A nation that has used up what its style makes takes two of its names joined.
            const QString text = misses < 200 ? make()
                                              : make() + QLatin1Char('-') + make();
            misses = add(text) ? 0 : misses + 1;
        }
        return added;
    }

    void buildNames()
    {
        // First and second names are shared by nation weight alone, with at least three of each
        // per nation. Common names are weighted by the nation's weight times its group's
        // commonNameWeight, with at least one per nation.
        QVector<int> weights, commonWeights;
        for (const Nation &n : qAsConst(nations)) {
            weights.append(n.weight);
            commonWeights.append(n.weight * sampleLanguageGroups[n.group].commonNameWeight);
        }
        const QVector<int> firstCounts = shares(weights, scale.firstNames, 3);
        const QVector<int> secondCounts = shares(weights, scale.secondNames, 3);
        // Position 0 of the common names reads as "no common name" for staff, so it holds a
        // name nobody uses.
        addName(t.commonNames, QStringLiteral("Unused"), -1);
        // One less than the count, because "Unused" already takes position 0; with it, the common
        // names total scale.commonNames.
        const QVector<int> commonCounts = shares(commonWeights, scale.commonNames - 1, 1);

        // Each table is filled nation by nation, one table at a time, so a nation's names form one
        // run of positions in each table.
        for (int n = 0; n < nations.size(); ++n) {
            const GroupStyle &style = styles.at(nations.at(n).group);
            nations[n].firstNames = addNames(t.firstNames, n, firstCounts.at(n), style.firstNames,
                                             [&] { return style.firstNameModel.make(random, 3, 11); });
        }
        for (int n = 0; n < nations.size(); ++n) {
            const GroupStyle &style = styles.at(nations.at(n).group);
            const LanguageGroup &group = sampleLanguageGroups[nations.at(n).group];
            nations[n].secondNames = addNames(t.secondNames, n, secondCounts.at(n), style.surnames,
                                              [&] { return surname(style, group); });
        }
        for (int n = 0; n < nations.size(); ++n) {
            const GroupStyle &style = styles.at(nations.at(n).group);
            const LanguageGroup &group = sampleLanguageGroups[nations.at(n).group];
            nations[n].commonNames = addNames(t.commonNames, n, commonCounts.at(n), QStringList(),
                                              [&] { return commonName(style, group); });
        }
    }

    ClubCompRecord competition(const QString &name, qint32 ref93)
    {
        ClubCompRecord comp;
        randomBytes(random, comp);
        comp.id = t.clubComps.size() + t.nationComps.size(); // the national ones continue the club ones
        textWithTail(random, name, comp.name, sizeof(comp.name));
        comp.opaqueRef93 = ref93;
        return comp;
    }

    void buildCompetitions(QVector<QVector<qint32>> &divisions)
    {
        // The divisions of every nation, then its cups, then the continents' cups, as far as
        // the count goes.
        divisions.resize(nations.size());
        for (int n = 0; n < nations.size(); ++n) {
            // Each nation gets one to five divisions by weight: weight 23 gives 23 / 10 + 1 = 3,
            // while weight 60 would give 7 and is held to 5. divisions[n] lists the nation's
            // divisions top first, by club competition position, each with opaqueRef93 set to the
            // nation.
            const int levels = qBound(1, nations.at(n).weight / 10 + 1, 5);
            for (int level = 0; level < levels; ++level) {
                divisions[n].append(t.clubComps.size());
                t.clubComps.append(competition(QStringLiteral("%1 %2").arg(QString::fromUtf8(sampleNations[n].shortName),
                                                                           QString::fromUtf8(divisionNames[level])),
                                               n));
            }
        }
        QStringList more;
        for (const char *cup : cupNames) {
            for (int n = 0; n < nations.size(); ++n)
                more << QStringLiteral("%1 %2").arg(QString::fromUtf8(sampleNations[n].shortName), QString::fromUtf8(cup));
        }
        for (const char *continent : continentNames) {
            for (const char *cup : continentalCups)
                more << QStringLiteral("%1 %2").arg(QString::fromUtf8(continent), QString::fromUtf8(cup));
        }
        // The cups fill only what the divisions leave of scale.clubComps, in list order: every
        // nation's first cup comes before any second cup, and the continental cups come last. All
        // divisions are kept even when they alone pass the count.
        for (int i = 0; t.clubComps.size() < scale.clubComps && i < more.size(); ++i)
            t.clubComps.append(competition(more.at(i), -1));
        // nationComps must not exceed the number of names in nationCompNames; the small scale
        // takes the first eight.
        for (int i = 0; i < scale.nationComps; ++i)
            t.nationComps.append(competition(QString::fromUtf8(nationCompNames[i]), -1));
    }

    void buildClubs()
    {
        QVector<QVector<qint32>> divisions;
        buildCompetitions(divisions);

        QSet<QString> shortNames;
        QSet<QString> longNames;
        for (int i = 0; i < scale.clubs; ++i) {
            // As with cities, club i goes to nation i for the first clubs, so every nation has at
            // least one club, and that club is in its top division.
            const int nation = i < nations.size() ? i : pickWeightedNation();
            const GroupStyle &style = styles.at(nations.at(nation).group);
            const QVector<int> &cities = nations.at(nation).cities;
            QString longName, shortName;
            for (int attempt = 0; attempt < 40; ++attempt) {
                // Every nation has at least one city from buildWorld, so this pick is never made
                // from an empty list.
                const QString &cityName = cityNames.at(cities.at(random.below(cities.size())));
                const QStringList forms = style.clubPatterns.at(random.below(style.clubPatterns.size())).split(QLatin1Char('|'));
                longName = forms.at(0).arg(cityName);
                shortName = forms.at(1).arg(cityName);
                if (attempt >= 30) { // a crowded nation: the founding year tells the clubs apart
                    const QString year = QStringLiteral(" %1").arg(1870 + random.below(130));
                    longName += year;
                    shortName += year;
                }
                // Both names must be new across all nations, the short one under 27 characters and
                // the long one under 52.
                if (!shortNames.contains(shortName) && !longNames.contains(longName) && shortName.size() < 27 && longName.size() < 52)
                    break;
            }
            // After 40 failed tries the club is numbered instead. i is different for every club,
            // so these numbered names never repeat.
            if (shortNames.contains(shortName) || longNames.contains(longName) || shortName.size() >= 27 || longName.size() >= 52) {
                shortName = QStringLiteral("Club %1").arg(i);
                longName = QStringLiteral("Football Club %1").arg(i);
            }
            shortNames.insert(shortName);
            longNames.insert(longName);

            ClubRecord club;
            randomBytes(random, club);
            club.id = i;
            setText(club.name, sizeof(club.name), longName);
            setText(club.shortName, sizeof(club.shortName), shortName);
            club.nation = nation;
            const QVector<qint32> &levels = divisions.at(nation);
            // Each nation fills its divisions 18 clubs at a time, in the order its clubs are
            // created, counting only the clubs before this one. Its clubs 0 to 17 go to the top
            // division, 18 to 35 to the next, and any beyond the last division stay in the lowest.
            const int level = qMin(nations.at(nation).clubs.size() / 18, levels.size() - 1);
            club.division = levels.at(level);
            // When a reserve division is drawn, it is the one just below; clubs in the bottom
            // division have none.
            club.reserveDivision = level + 1 < levels.size() && random.chance(30) ? levels.at(level + 1) : -1;
            club.opaqueRef91 = random.chance(50) ? random.below(t.cities.size()) : -1;
            // Nine 4-byte values are written at otherRefs, each a draw below 1000 or -1.
            for (int r = 0; r < 9; ++r) {
                const qint32 ref = random.chance(40) ? random.below(1000) : -1;
                std::memcpy(reinterpret_cast<char *>(&club) + offsetof(ClubRecord, otherRefs) + 4 * r, &ref, 4);
            }
            t.clubs.append(club);
            nations[nation].clubs.append(i);
            clubLevel.append(level);
        }

        // Two national sides per nation, the senior side and the under-21s, numbered on from
        // club.dat's count as the combined club id counts them.
        for (int n = 0; n < nations.size(); ++n) {
            const QString name = decodeRecordText(t.nations.at(n).name, sizeof(t.nations.at(n).name));
            const QString shortName = QString::fromUtf8(sampleNations[n].shortName);
            // Senior and under-21 sides alternate, so nation n's sides sit at club ids clubs + 2n
            // and clubs + 2n + 1, which buildStaff and buildNationalTeams rely on. Both take the
            // nation's decoded name, the under-21 side with " U21" added.
            for (const QString &suffix : {QString(), QStringLiteral(" U21")}) {
                ClubRecord club;
                randomBytes(random, club);
                club.id = t.clubs.size() + t.natClubs.size();
                setText(club.name, sizeof(club.name), name + suffix);
                setText(club.shortName, sizeof(club.shortName), shortName + suffix);
                club.nation = n;
                club.division = -1;
                club.reserveDivision = -1;
                club.opaqueRef91 = -1;
                // Thirty-six 0xFF bytes set all nine 4-byte references to -1.
                std::memset(reinterpret_cast<char *>(&club) + offsetof(ClubRecord, otherRefs), 0xFF, 36);
                t.natClubs.append(club);
            }
        }

        // Only the first half of the clubs get a stadium, each named after the club's short name.
        for (int i = 0; i < t.clubs.size() / 2; ++i) {
            const QString club = decodeRecordText(t.clubs.at(i).shortName, sizeof(t.clubs.at(i).shortName));
            addCarried(t.stadiums, club + QStringLiteral(" Stadium"), 51);
        }
    }

    // One staff member; players get their player data, the others their attributes and links.
    void addStaff(int nation, qint32 club, int job, bool player)
    {
        // All names come from the nation's own lists; a common name is given only now and then,
        // using the group's commonNameShare for players. Players are born 1965 to 1985, the other
        // staff 1938 to 1972.
        const Nation &n = nations.at(nation);
        const LanguageGroup &group = sampleLanguageGroups[n.group];
        StaffRecord staff;
        staff.id = t.staff.size();
        staff.firstName = n.firstNames.at(random.belowSkewed(n.firstNames.size()));
        staff.secondName = n.secondNames.at(random.below(n.secondNames.size()));
        if (!n.commonNames.isEmpty() && random.chance(player ? group.commonNameShare : 2))
            staff.commonName = n.commonNames.at(random.below(n.commonNames.size()));
        staff.dateOfBirth = player ? randomDate(random, 1965, 1985) : randomDate(random, 1938, 1972);
        staff.yearOfBirth = staff.dateOfBirth.year - (random.chance(5) ? 1 : 0); // the pass mends the few off by one
        staff.nation = nation;
        staff.secondNation = random.chance(8) ? random.below(nations.size()) : -1;
        staff.club = club;
        staff.setClubJob(job);
        // Club dates are set only when there is a club; national managers are added with club -1.
        if (club >= 0) {
            staff.clubDateJoined = randomDate(random, 1994, 2001);
            staff.clubContractEnd = randomDate(random, 2002, 2006);
        }
        staff.nationalClubDateJoined = GameDate();
        staff.nationalClubContractEnd = GameDate();
        random.fill(staff.ratings, sizeof(staff.ratings));
        staff.setOpaque94(random.below(9));
        staff.opaque96 = qint8(random.between(-1, 20));
        staff.opaqueRef105 = random.chance(20) ? random.below(5000) : -1;
        staff.byte109 = quint8(random.below(256));

        if (player) {
            // Jobs 12 to 15, a player's second job at his club, get classification 3.
            staff.setClassification(job >= 12 && job <= 15 ? 3 : (random.chance(3) ? 4 : 2));
            PlayerRecord data;
            data.id = t.players.size();
            // The club's division level sets the ability, with level 4 used when the level is
            // unknown. currentAbility is 170 - 25 × level plus a draw from -30 to 25, kept within
            // 20 to 200. So a top-division player gets 140 to 195 and a level-4 player 40 to 95.
            const int level = club >= 0 && club < clubLevel.size() ? clubLevel.at(club) : 4;
            data.currentAbility = qint16(qBound(20, 170 - level * 25 + random.between(-30, 25), 200));
            // potentialAbility is sometimes -2, otherwise currentAbility plus a draw below 40,
            // capped at 200. Each reputation follows currentAbility with its own spread and stays
            // within 1 to 200.
            data.potentialAbility = random.chance(2) ? qint16(-2) : qint16(qMin(200, data.currentAbility + random.below(40)));
            data.homeReputation = qint16(qBound(1, data.currentAbility + random.between(-20, 20), 200));
            data.currentReputation = qint16(qBound(1, data.currentAbility + random.between(-30, 10), 200));
            data.worldReputation = qint16(qBound(1, data.currentAbility - 40 + random.between(-20, 20), 200));
            data.setSquadNumber(random.between(1, 40));
            // The eight position ratings are consecutive qint8 fields starting at goalkeeper,
            // written through a pointer. Each is 1 to 8, except one drawn position, which is set
            // to 20.
            qint8 *positions = &data.goalkeeper;
            for (int p = 0; p < 8; ++p)
                positions[p] = qint8(random.between(1, 8));
            positions[random.below(8)] = 20;
            data.rightSide = qint8(random.below(21));
            data.leftSide = qint8(random.below(21));
            data.centralSide = qint8(random.below(21));
            data.freeRole = qint8(random.below(21));
            random.fill(data.ratings27, sizeof(data.ratings27));
            data.leftFoot = qint8(random.below(21));
            random.fill(data.ratings49, sizeof(data.ratings49));
            data.rightFoot = qint8(random.below(21));
            random.fill(data.ratings60, sizeof(data.ratings60));
            // playerData and the player record's id are both the new record's position in
            // t.players. The staff position goes into the nation's players list, in staff order.
            staff.playerData = t.players.size();
            // Example: currentAbility 150 gives 22,500 times a draw from 20 to 60, so 450,000 to
            // 1,350,000.
            staff.estimatedValue = data.currentAbility * data.currentAbility * random.between(20, 60);
            staff.reputationAmount = data.worldReputation * 100;
            t.players.append(data);
            nations[nation].players.append(t.staff.size());
        } else {
            staff.setClassification(1);
            StaffAttributeRecord attributes;
            randomBytes(random, attributes);
            t.staffAttributes.append(attributes);
            StaffLinkRecord links;
            links.id = t.staffLinks.size();
            for (int l = 0; l < 12; ++l) {
                // Each of the twelve links is either -1 or a staff position drawn below the
                // current count plus one, a range that includes this record's own position.
                const qint32 ref = random.chance(30) ? random.below(t.staff.size() + 1) : -1;
                std::memcpy(reinterpret_cast<char *>(&links) + offsetof(StaffLinkRecord, links) + 4 * l, &ref, 4);
            }
            staff.linkData = t.staffLinks.size();
            t.staffLinks.append(links);
            staff.estimatedValue = 0;
            staff.reputationAmount = random.between(100, 9000);
        }
        t.staff.append(staff);
    }

    void buildStaff()
    {
        const int clubs = t.clubs.size();

        // Every player is under contract at a club; squads shrink with the division.
        QVector<int> squadWeight(clubs);
        // Squad weights are 40 - 7 × level plus 0 to 5, so 40 to 45 in a top division and 12 to 17
        // at level 4. Every club gets at least one player.
        for (int c = 0; c < clubs; ++c)
            squadWeight[c] = 40 - clubLevel.at(c) * 7 + random.below(6);
        QVector<int> squadSize = shares(squadWeight, scale.players, 1);
        int excess = 0; // what a squad cannot hold goes to the others
        // Squads are capped at 45, and the surplus is handed out one at a time, going round the
        // clubs in order, to squads still under 45.
        for (int &size : squadSize) {
            excess += qMax(0, size - 45);
            size = qMin(size, 45);
        }
        for (int c = 0; excess > 0; c = (c + 1) % clubs) {
            if (squadSize[c] < 45) {
                ++squadSize[c];
                --excess;
            }
        }
        // The other staff: a manager everywhere, then coaches and scouts where there are most
        // players; the national sides' managers come last.
        static const int staffJobs[] = {1, 2, 8, 9, 10, 5, 6, 3, 8, 9, 4, 10, 7, 9};
        // Staff member s of a club takes job staffJobs[s]. Every club starts with one, so every
        // club gets job 1.
        QVector<int> staffSize(clubs, 1);
        const int nationalManagers = t.natClubs.size();
        // Each club's first staff member and each national manager are set aside, so the extra
        // staff bring the non-players up to scale.nonPlayers.
        int others = qMax(0, scale.nonPlayers - clubs - nationalManagers);
        for (int round = 1; others > 0; ++round) {
            // Rounds 1 and 2 reach only top-division clubs, rounds 3 and 4 levels 0 and 1, and so
            // on, until every level takes part from round 9. Each round gives a club at most one
            // more staff member, up to 14.
            const int lowestLevel = qMin(4, (round - 1) / 2); // the top divisions first
            for (int c = 0; c < clubs && others > 0; ++c) {
                if (clubLevel.at(c) <= lowestLevel && staffSize[c] < 14) {
                    ++staffSize[c];
                    --others;
                }
            }
            if (round > 40)
                break; // every club has all fourteen jobs
        }

        // Staff are added club by club, each club's staff before its players, so a club's records
        // form one run of staff positions and the national managers come after all the clubs.
        for (int c = 0; c < clubs; ++c) {
            const int nation = t.clubs.at(c).nation;
            for (int s = 0; s < staffSize.at(c); ++s)
                addStaff(nation, c, staffJobs[s % 14], false);
            for (int p = 0; p < squadSize.at(c); ++p) {
                // The player's names come from the nation drawn here, which may differ from his
                // club's.
                const int playerNation = random.chance(85) ? nation : pickWeightedNation();
                // Now and then a player also holds a second job at his club.
                const int job = random.chance(1) ? random.between(12, 15) : 11;
                addStaff(playerNation, c, job, true);
            }
        }
        for (int side = 0; side < nationalManagers; ++side) {
            // Sides follow the order of natClubs: side / 2 is the nation, and clubs + side is that
            // nation's senior or under-21 side.
            addStaff(side / 2, -1, 0, false);
            StaffRecord &manager = t.staff.last();
            manager.nationalClub = clubs + side;
            manager.nationalClubJob = 1;
        }
    }

    // The senior side takes a nation's best players, the under-21s its young ones.
    void buildNationalTeams()
    {
        const int clubs = t.clubs.size();
        for (int n = 0; n < nations.size(); ++n) {
            int picked = 0;
            // The first pass takes players with currentAbility of at least 140, in staff order;
            // the second fills the squad up to 23 with any player left. A squad already full ends
            // the second pass at once.
            for (int threshold : {140, 0}) {
                for (qint32 s : qAsConst(nations.at(n).players)) {
                    if (picked >= 23)
                        break;
                    StaffRecord &staff = t.staff[s];
                    // Players given a side in the first pass have nationalClub set and are skipped
                    // in the second, so no one is picked twice.
                    if (staff.nationalClub >= 0 || t.players.at(staff.playerData).currentAbility < threshold)
                        continue;
                    staff.nationalClub = clubs + 2 * n;
                    staff.nationalClubJob = 11;
                    staff.nationalClubDateJoined = randomDate(random, 1996, 2001);
                    staff.internationalCaps = quint8(random.between(1, 90));
                    // Goals are a draw below caps / 3 + 1, so 30 caps give a draw below 11.
                    staff.internationalGoals = quint8(random.below(staff.internationalCaps / 3 + 1));
                    ++picked;
                }
            }
            picked = 0;
            for (qint32 s : qAsConst(nations.at(n).players)) {
                StaffRecord &staff = t.staff[s];
                if (picked >= 20)
                    break;
                // The under-21s take up to 20 of the nation's players born in 1980 or later who
                // are not in the senior side.
                if (staff.nationalClub >= 0 || staff.dateOfBirth.year < 1980)
                    continue;
                staff.nationalClub = clubs + 2 * n + 1;
                staff.nationalClubJob = 11;
                staff.nationalClubDateJoined = randomDate(random, 1999, 2001);
                ++picked;
            }
        }
    }

    void buildOfficials()
    {
        for (int i = 0; i < scale.officials; ++i) {
            const Nation &nation = nations.at(pickWeightedNation());
            OfficialRecord official;
            randomBytes(random, official);
            official.id = i;
            official.firstName = nation.firstNames.at(random.belowSkewed(nation.firstNames.size()));
            official.secondName = nation.secondNames.at(random.below(nation.secondNames.size()));
            official.dateOfBirth = randomDate(random, 1945, 1970);
            // Unlike staff, an official's year of birth always matches his date of birth.
            official.yearOfBirth = official.dateOfBirth.year;
            // The pointer difference gives back the index that pickWeightedNation returned.
            official.nation = int(&nation - nations.constData());
            t.officials.append(official);
        }
    }

    // Tables the program only carries through: competition entries and histories. The national
    // competitions' history is numbered on from the club competitions' one, as the game does.
    void buildCarriedTables()
    {
        // There are at least 10 staff competition records, or half the club competitions if that
        // is more, and all their bytes are random.
        for (int i = 0; i < qMax(10, t.clubComps.size() / 2); ++i) {
            StaffCompRecord comp;
            random.fill(comp.bytes, sizeof(comp.bytes));
            t.staffComps.append(comp);
        }
        for (int i = 0; i < scale.staffHistory; ++i) {
            StaffHistoryRecord history;
            randomBytes(random, history);
            history.opaque0 = i;
            // opaque0 is the record's position; ref4 and ref10 are drawn below the staff and club
            // counts.
            history.ref4 = random.below(t.staff.size());
            history.ref10 = random.below(t.clubs.size());
            t.staffHistory.append(history);
        }
        for (int i = 0; i < scale.staffCompHistory; ++i) {
            StaffCompHistoryRecord history;
            randomBytes(random, history);
            t.staffCompHistory.append(history);
        }
        for (int i = 0; i < scale.clubCompHistory; ++i) {
            CompHistoryRecord club;
            randomBytes(random, club);
            club.opaque0 = i;
            club.ref4 = random.below(t.clubComps.size());
            t.clubCompHistory.append(club);
        }
        for (int i = 0; i < scale.nationCompHistory; ++i) {
            CompHistoryRecord nation;
            randomBytes(random, nation);
            nation.opaque0 = t.clubCompHistory.size() + i;
            // ref4 falls among the national competitions' ids, which competition() numbered after
            // the club ones.
            nation.ref4 = t.clubComps.size() + random.below(t.nationComps.size());
            t.nationCompHistory.append(nation);
        }
    }
};

} // namespace

SampleCounts sampleCounts(bool small)
{
    return countsFor(small);
}

void buildSampleTables(Tables &tables, bool small)
{
    SampleBuilder(tables, small).build();
    ProgressWindow progress(QStringLiteral("Progress Dialog Window"), 100, false);
    // Validation runs only after the whole build, so it sees every table complete.
    validate(tables, progress);
    progress.complete(QStringLiteral("Process Complete"));
}

bool writeSampleDatabase(const QString &folder, bool small, QString *error, SampleFiles files)
{
    // The folder and any missing parents are created first; if that fails, nothing is built.
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("%1: the folder could not be created").arg(folder);
        return false;
    }
    Database database;
    buildSampleTables(database.tables(), small);
    const bool saved = database.save(QDir(folder).filePath(QStringLiteral("index.dat")));
    // The error text is taken from the database whether or not the save worked.
    if (error)
        *error = database.errorString();
    if (!saved || files == SampleFiles::DatabaseOnly)
        return saved;
    // The transfer files go into the same folder, planned for the same scale and written with the
    // same error pointer.
    return SampleTransfers::write(database.tables(), folder, SampleTransfers::samplePlan(small), error);
}
