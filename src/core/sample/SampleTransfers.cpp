#include "sample/SampleTransfers.h"

#include "database/GameDate.h"
#include "database/Tables.h"
#include "database/Text.h"
#include "import/LookupTable.h"
#include "spreadsheet/Spreadsheet.h"

#include <QDir>
#include <QVector>

#include <utility>

namespace {

// A fixed generator, so that the sample is the same on every machine and every run.
class SampleRandom
{
public:
    explicit SampleRandom(quint64 seed)
        : state(seed)
    {
    }
    quint32 next()
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return quint32(state >> 33);
    }
    int between(int low, int high) { return low + int(next() % quint32(high - low + 1)); }

private:
    quint64 state;
};

QStringList headers()
{
    return {QStringLiteral("First name"), QStringLiteral("Second name"), QStringLiteral("Common name"),
            QStringLiteral("DOB"), QStringLiteral("Nation1"), QStringLiteral("Nation2"),
            QStringLiteral("Contract start"), QStringLiteral("Contract end"), QStringLiteral("Value"),
            QStringLiteral("Club"), QStringLiteral("On loan from"), QStringLiteral("GK"), QStringLiteral("SW"),
            QStringLiteral("D"), QStringLiteral("DM"), QStringLiteral("M"), QStringLiteral("AM"), QStringLiteral("ST"),
            QStringLiteral("WB"), QStringLiteral("FR"), QStringLiteral("Right"), QStringLiteral("Left"),
            QStringLiteral("Center"), QStringLiteral("Right Foot"), QStringLiteral("Left Foot"),
            QStringLiteral("Int Caps"), QStringLiteral("Int Goals"), QStringLiteral("Current Ability"),
            QStringLiteral("Potential Ability"), QStringLiteral("Home Reputation"),
            QStringLiteral("Current Reputation"), QStringLiteral("Squad no.")};
}

const char *const syllables[] = {"ka", "lo", "mer", "vin", "do", "ra", "sel", "tho", "ban", "gri",
                                 "pe", "wen", "zu", "mar", "til", "os", "ne", "har", "bo", "lin"};
constexpr int syllableCount = int(sizeof(syllables) / sizeof(syllables[0]));

QString inventedName(SampleRandom &random, int parts)
{
    QString name;
    for (int i = 0; i < parts; ++i)
        name += QString::fromLatin1(syllables[random.next() % syllableCount]);
    name[0] = name[0].toUpper();
    return name;
}

// Spreadsheet files are Latin-1: a name with one of the record text's further letters cannot be
// written into one, and a sample row should say what it means to.
bool fitsLatin1(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xff)
            return false;
    return true;
}

QString clubText(const Tables &t, int club, bool longName)
{
    const ClubRecord &record = t.clubs[club];
    return longName ? decodeRecordText(record.name, int(sizeof(record.name)))
                    : decodeRecordText(record.shortName, int(sizeof(record.shortName)));
}

// The data columns after the names and the birth date: nations, contract, value, clubs,
// ratings, caps and goals, abilities, reputations, squad number.
void appendPlayerCells(QStringList &row, SampleRandom &random, const QString &nation, const QString &club,
                       const QString &loanClub)
{
    row << nation << QString();
    row << QStringLiteral("01.07.%1").arg(random.between(1996, 2001))
        << QStringLiteral("30.06.%1").arg(random.between(2002, 2006));
    row << QString::number(random.between(1, 4000) * 5000);
    row << club << loanClub;
    for (int i = 0; i < 14; ++i)
        row << QString::number(random.between(1, 20));
    row << QString::number(random.between(0, 60)) << QString::number(random.between(0, 20));
    const int current = random.between(40, 180);
    row << QString::number(current) << QString::number(random.between(current, 200));
    row << QString::number(random.between(1, 200)) << QString::number(random.between(1, 200));
    row << QString::number(random.between(0, 50));
}

} // namespace

SampleTransferPlan SampleTransfers::smallPlan()
{
    return {};
}

SampleTransferPlan SampleTransfers::samplePlan(bool small)
{
    if (small)
        return smallPlan();
    SampleTransferPlan plan;
    plan.rows = 5000;
    plan.newPlayers = 1000;
    plan.erroredRows = 250;
    plan.protectedRows = 10;
    return plan;
}

SampleTransferPlan SampleTransfers::benchmarkPlan()
{
    SampleTransferPlan plan;
    plan.rows = 300000;
    plan.newPlayers = 100000;
    plan.erroredRows = 15000;
    plan.protectedRows = 50;
    return plan;
}

void SampleTransfers::fill(const Tables &t, Spreadsheet &transfers, Spreadsheet &protectedPlayers, const SampleTransferPlan &plan)
{
    SampleRandom random(0x5eed0001u + quint64(plan.rows));

    // Players a row can name: by their first and second names, or by their common name.
    QVector<int> players;
    for (int i = 0; i < t.staff.size(); ++i) {
        const StaffRecord &s = t.staff[i];
        const bool named = (s.firstName >= 0 && s.secondName >= 0) || s.commonName >= 0;
        const bool writable = fitsLatin1(nameText(t.firstNames, s.firstName)) && fitsLatin1(nameText(t.secondNames, s.secondName))
                              && fitsLatin1(nameText(t.commonNames, s.commonName)) && fitsLatin1(nationName(t, s.nation));
        if (s.isPlayer() && named && writable && toCalendarDate(s.dateOfBirth).isValid())
            players.append(i);
    }
    QVector<int> clubs;
    for (int i = 0; i < t.clubs.size(); ++i)
        if (!clubText(t, i, false).isEmpty() && fitsLatin1(clubText(t, i, false)) && fitsLatin1(clubText(t, i, true)))
            clubs.append(i);

    QVector<int> firstNames;
    for (int i = 0; i < t.firstNames.size(); ++i)
        if (fitsLatin1(t.firstNames[i].cachedText) && !t.firstNames[i].cachedText.isEmpty())
            firstNames.append(i);

    transfers.appendHeaderRow(headers());
    protectedPlayers.appendHeaderRow(protectedPlayersHeader());

    const int matchedRows = qMax(0, plan.rows - plan.newPlayers);
    // New players and errored rows are spread evenly through the file.
    const auto everyNth = [&](int count) { return count > 0 ? qMax(1, plan.rows / count) : 0; };
    const int newStride = everyNth(plan.newPlayers);
    const int errorStride = everyNth(plan.erroredRows);
    int newMade = 0;
    int errorsMade = 0;
    int protectedMade = 0;

    for (int r = 0; r < plan.rows; ++r) {
        const bool isNew = (newStride > 0 && r % newStride == newStride - 1 && newMade < plan.newPlayers)
                           || players.isEmpty() || (r - newMade >= matchedRows);
        const bool isErrored = errorStride > 0 && r % errorStride == errorStride / 2 && errorsMade < plan.erroredRows;
        QStringList row;
        row.reserve(32);
        QString nation;
        if (isNew) {
            ++newMade;
            const QString first = firstNames.isEmpty()
                                      ? inventedName(random, 2)
                                      : t.firstNames[firstNames[int(random.next() % quint32(firstNames.size()))]].cachedText;
            row << first << inventedName(random, 3) << QString();
            row << QStringLiteral("%1.%2.%3")
                       .arg(random.between(1, 28), 2, 10, QLatin1Char('0'))
                       .arg(random.between(1, 12), 2, 10, QLatin1Char('0'))
                       .arg(random.between(1975, 1985));
            nation = t.nations.isEmpty() ? QString() : nationName(t, random.next() % quint32(t.nations.size()));
        } else {
            const StaffRecord &s = t.staff[players[int(random.next() % quint32(players.size()))]];
            const bool byCommonName = s.commonName >= 0 && (s.firstName < 0 || s.secondName < 0);
            row << (byCommonName ? QString() : nameText(t.firstNames, s.firstName))
                << (byCommonName ? QString() : nameText(t.secondNames, s.secondName))
                << (byCommonName ? nameText(t.commonNames, s.commonName) : QString());
            const QDate born = toCalendarDate(s.dateOfBirth);
            // Files from outside write dates in several ways; all of these match.
            switch (r % 7) {
            case 3:
                row << QStringLiteral("%1/%2/%3").arg(born.day()).arg(born.month()).arg(born.year());
                break;
            case 5:
                row << QString::number(s.yearOfBirth);
                break;
            default:
                row << formatDate(s.dateOfBirth, 0, true);
            }
            nation = nationName(t, s.nation);
            if (!byCommonName && protectedMade < plan.protectedRows && r % 5 == 1) {
                ++protectedMade;
                protectedPlayers.appendDataRow(
                    {row[0], row[1], formatDate(s.dateOfBirth, 0, true)});
            }
        }
        QString club = clubs.isEmpty() ? QString() : clubText(t, clubs[int(random.next() % quint32(clubs.size()))], r % 4 == 0);
        QString loanClub;
        if (r % 11 == 0 && !clubs.isEmpty())
            loanClub = clubText(t, clubs[int(random.next() % quint32(clubs.size()))], false);
        else if (r % 13 == 0)
            club = QStringLiteral("_free");
        if (isErrored) {
            ++errorsMade;
            if (errorsMade % 2)
                club = QStringLiteral("Atlantis Wanderers %1").arg(errorsMade);
            else
                nation = QStringLiteral("Atlantis");
        }
        appendPlayerCells(row, random, nation, club, loanClub);
        transfers.appendDataRow(row);
    }
}

bool SampleTransfers::write(const Tables &tables, const QString &folder, const SampleTransferPlan &plan, QString *errorMessage)
{
    Spreadsheet transfers(false);
    Spreadsheet protectedPlayers(false);
    transfers.setQuiet(true);
    protectedPlayers.setQuiet(true);
    fill(tables, transfers, protectedPlayers, plan);
    const QDir dir(folder);
    for (const auto &[sheet, name] : {std::pair<Spreadsheet *, QString>{&transfers, QStringLiteral("transfers.csv")},
                                      {&protectedPlayers, protectedPlayersFileName}}) {
        const QString path = dir.filePath(name);
        if (!sheet->writeFile(path)) {
            if (errorMessage)
                *errorMessage = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), sheet->errorString());
            return false;
        }
    }
    return true;
}
