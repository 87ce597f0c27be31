#include "sample/SampleTransfers.h"
#include "sample/NameModel.h"
#include "sample/SampleRandom.h"

#include "database/GameDate.h"
#include "database/Tables.h"
#include "database/Text.h"
#include "import/LookupTable.h"
#include "spreadsheet/Spreadsheet.h"

#include <QDir>
#include <QSet>
#include <QVector>

#include <utility>

namespace {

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

    // Players a row can name: by their first and second names, and by their common name where
    // they have one. What the database's players are known by, as the matcher keys them, so
    // that a new player is never one of them.
    QVector<int> players;
    QSet<QString> knownNames;
    for (int i = 0; i < t.staff.size(); ++i) {
        const StaffRecord &s = t.staff[i];
        if (!s.isPlayer())
            continue;
        const QString first = nameText(t.firstNames, s.firstName);
        const QString second = nameText(t.secondNames, s.secondName);
        const QString common = nameText(t.commonNames, s.commonName);
        knownNames.insert(matchKey(first, Accents::Fold) + QLatin1Char(' ') + matchKey(second, Accents::Fold));
        if (!common.isEmpty())
            knownNames.insert(matchKey(common, Accents::Fold));
        const bool named = (s.firstName >= 0 && s.secondName >= 0) || s.commonName >= 0;
        const bool writable = fitsLatin1(first) && fitsLatin1(second) && fitsLatin1(common) && fitsLatin1(nationName(t, s.nation));
        if (named && writable && toCalendarDate(s.dateOfBirth).isValid())
            players.append(i);
    }
    QVector<int> clubs;
    for (int i = 0; i < t.clubs.size(); ++i)
        if (!clubText(t, i, false).isEmpty() && fitsLatin1(clubText(t, i, false)) && fitsLatin1(clubText(t, i, true)))
            clubs.append(i);

    // New players take a first name of the database and a family name in the look of its own.
    QVector<int> firstNames;
    for (int i = 0; i < t.firstNames.size(); ++i)
        if (fitsLatin1(t.firstNames[i].cachedText) && !t.firstNames[i].cachedText.isEmpty())
            firstNames.append(i);
    QStringList surnameExamples;
    const int surnameStep = qMax(1, t.secondNames.size() / 4000);
    for (int i = 0; i < t.secondNames.size(); i += surnameStep)
        if (fitsLatin1(t.secondNames[i].cachedText))
            surnameExamples << t.secondNames[i].cachedText;
    if (surnameExamples.isEmpty())
        surnameExamples << QStringLiteral("Newman") << QStringLiteral("Newby") << QStringLiteral("Neville");
    const NameModel surnames(surnameExamples);

    transfers.appendHeaderRow(headers());
    protectedPlayers.appendHeaderRow(protectedPlayersHeader());

    const int matchedRows = qMax(0, plan.rows - plan.newPlayers);
    // New players and errored rows are spread evenly through the file.
    const auto everyNth = [&](int count) { return count > 0 ? qMax(1, plan.rows / count) : 0; };
    const int newStride = everyNth(plan.newPlayers);
    const int errorStride = everyNth(plan.erroredRows);
    int newMade = 0;
    int errorsMade = 0;
    // A protected player is one no earlier row named, and no later row names again, so that the
    // file holds exactly the protected rows it promises.
    QSet<int> named, protectedOnes;

    for (int r = 0; r < plan.rows; ++r) {
        const bool isNew = (newStride > 0 && r % newStride == newStride - 1 && newMade < plan.newPlayers)
                           || players.isEmpty() || (r - newMade >= matchedRows);
        const bool isErrored = errorStride > 0 && r % errorStride == errorStride / 2 && errorsMade < plan.erroredRows;
        QStringList row;
        row.reserve(32);
        QString nation;
        if (isNew) {
            ++newMade;
            QString first, second;
            do {
                first = firstNames.isEmpty() ? QStringLiteral("Newcomer")
                                             : t.firstNames[firstNames[random.below(firstNames.size())]].cachedText;
                second = surnames.make(random, 3, 14);
            } while (second.isEmpty()
                     || knownNames.contains(matchKey(first, Accents::Fold) + QLatin1Char(' ') + matchKey(second, Accents::Fold)));
            row << first << second << QString();
            row << QStringLiteral("%1.%2.%3")
                       .arg(random.between(1, 28), 2, 10, QLatin1Char('0'))
                       .arg(random.between(1, 12), 2, 10, QLatin1Char('0'))
                       .arg(random.between(1975, 1985));
            nation = t.nations.isEmpty() ? QString() : nationName(t, random.below(t.nations.size()));
        } else {
            int pick;
            do {
                pick = players[random.below(players.size())];
            } while (protectedOnes.contains(pick) && protectedOnes.size() < players.size());
            const StaffRecord &s = t.staff[pick];
            // A player known by a common name is listed with it, which the matcher then goes by.
            const bool byCommonName = hasCommonName(t, s);
            row << nameText(t.firstNames, s.firstName) << nameText(t.secondNames, s.secondName)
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
            if (!byCommonName && s.firstName >= 0 && s.secondName >= 0 && protectedOnes.size() < plan.protectedRows
                && r % 5 == 1 && !named.contains(pick)) {
                protectedOnes.insert(pick);
                protectedPlayers.appendDataRow({row[0], row[1], formatDate(s.dateOfBirth, 0, true)});
            }
            named.insert(pick);
        }
        QString club = clubs.isEmpty() ? QString() : clubText(t, clubs[random.below(clubs.size())], r % 4 == 0);
        QString loanClub;
        if (r % 11 == 0 && !clubs.isEmpty())
            loanClub = clubText(t, clubs[random.below(clubs.size())], false);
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
