#include "sample/SampleTransfers.h"
#include "sample/NameModel.h"
#include "sample/SampleRandom.h"

#include "database/GameDate.h"
#include "database/Tables.h"
#include "database/Text.h"
#include "import/LookupTable.h"
#include "import/TransferLayout.h"
#include "import/TransferMatcher.h"
#include "spreadsheet/Spreadsheet.h"

#include <QDir>
#include <QSet>
#include <QVector>

#include <utility>

using namespace transfer;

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

// One letter of a name changed as a slip of the keyboard would: the first vowel after the
// second letter becomes the next vowel. Empty when the text has none there.
QString withSlip(const QString &text)
{
    static const QString vowels = QStringLiteral("aeiouy");
    for (int i = 2; i < text.size(); ++i) {
        const int v = vowels.indexOf(text.at(i));
        if (v >= 0) {
            QString slipped = text;
            slipped[i] = vowels.at((v + 1) % vowels.size());
            return slipped;
        }
    }
    return QString();
}

QString foldedKey(const QString &text)
{
    return matchKey(text, Accents::Fold);
}

// The rows that show what the review tells, as real sheets have them. Players are taken in a
// fixed order among those named by first and second name; none is protected, so the file holds
// the protected rows it promises.
QVector<QStringList> showcaseRows(const Tables &t, const QVector<int> &players, const QVector<int> &clubs,
                                  const QSet<int> &protectedOnes, const QSet<QString> &knownNames)
{
    if (players.isEmpty())
        return {};
    QVector<int> usable;
    for (const int p : players) {
        const StaffRecord &s = t.staff[p];
        if (!protectedOnes.contains(p) && !hasCommonName(t, s) && s.firstName >= 0 && s.secondName >= 0
            && !withSlip(nameText(t.secondNames, s.secondName)).isEmpty())
            usable.append(p);
    }
    if (usable.isEmpty())
        usable.append(players.first());
    int next = 0;
    const auto pick = [&usable, &next] { return usable.at((next++ * 7919) % usable.size()); };

    SampleRandom random(0x5eed0002u);
    // A misspelt name must not be found some other way: as a name of the database, or with the
    // default affix words added or taken away.
    KeyMap clubKeys;
    TransferMatcher::buildClubIds(t, clubKeys, true, Accents::Fold);
    TransferMatcher::buildClubIds(t, clubKeys, false, Accents::Fold);
    const QStringList affixes{QStringLiteral("afc"), QStringLiteral("fc")};
    const auto clubFound = [&](const QString &text) {
        const QString key = TransferMatcher::textKey(text, Accents::Fold);
        return clubKeys.contains(key) || TransferMatcher::resolveClubVariant(key, affixes, clubKeys) != notFound;
    };
    QSet<QString> nationKeys;
    for (int n = 0; n < t.nations.size(); ++n)
        nationKeys.insert(foldedKey(nationName(t, n)));
    Spreadsheet aliases(false);
    LookupTable::fillDefault(aliases, LookupTable::NationAliases);
    for (int row = 0; row < aliases.dataRowCount(); ++row)
        nationKeys.insert(foldedKey(aliases.cell(row, 0)));

    const auto existing = [&t](int p, const QString &born) {
        const StaffRecord &s = t.staff[p];
        return QStringList{nameText(t.firstNames, s.firstName), nameText(t.secondNames, s.secondName), QString(), born};
    };
    const auto bornText = [&t](int p) { return formatDate(t.staff[p].dateOfBirth, 0, true); };
    const auto finish = [&](QStringList row, int p, const QString &club) {
        const QString nation = p >= 0 ? nationName(t, t.staff[p].nation) : QString();
        appendPlayerCells(row, random, nation, club, QString());
        return row;
    };
    const auto someClub = [&](int k) {
        return clubs.isEmpty() ? QString() : clubText(t, clubs.at((k * 131) % clubs.size()), false);
    };

    QVector<QStringList> rows;
    // A club misspelt: one letter off the database's name, which the review offers.
    QString misspeltClub;
    for (int k = 0; k < clubs.size() && misspeltClub.isEmpty(); ++k) {
        const QString name = someClub(k + 1);
        const QString slipped = withSlip(name);
        if (name.size() >= 8 && !slipped.isEmpty() && !clubFound(slipped))
            misspeltClub = slipped;
    }
    int p = pick();
    rows << finish(existing(p, bornText(p)), p, misspeltClub.isEmpty() ? QStringLiteral("Atlantis Wanderers") : misspeltClub);

    // A nation misspelt likewise.
    p = pick();
    QStringList row = existing(p, bornText(p));
    QString misspeltNation;
    for (int n = 0; n < t.nations.size() && misspeltNation.isEmpty(); ++n) {
        const QString name = nationName(t, (n * 37) % t.nations.size());
        const QString slipped = withSlip(name);
        if (name.size() >= 6 && !slipped.isEmpty() && !nationKeys.contains(foldedKey(slipped)))
            misspeltNation = slipped;
    }
    appendPlayerCells(row, random, misspeltNation.isEmpty() ? QStringLiteral("Atlantis") : misspeltNation, someClub(3), QString());
    rows << row;

    // A new player who is likely an existing one: a letter of his name changed, the same birth date.
    const auto slippedName = [&](int q) {
        const StaffRecord &s = t.staff[q];
        const QString second = withSlip(nameText(t.secondNames, s.secondName));
        const QString first = nameText(t.firstNames, s.firstName);
        return knownNames.contains(foldedKey(first) + QLatin1Char(' ') + foldedKey(second)) ? QString() : second;
    };
    const auto slippedRow = [&](const QString &otherwise, int club) {
        QString second;
        for (int tries = 0; tries < usable.size() && second.isEmpty(); ++tries) {
            p = pick();
            second = slippedName(p);
        }
        QStringList slipped = existing(p, bornText(p));
        slipped[1] = second.isEmpty() ? otherwise : second;
        return finish(slipped, p, someClub(club));
    };
    rows << slippedRow(QStringLiteral("Newcombe"), 5);

    // And one with his name and a birth date a day off, across the turn of a year (a day within
    // the same year would still match on the year of birth).
    int turned = -1;
    QDate day;
    for (const int q : qAsConst(usable)) {
        const QDate born = toCalendarDate(t.staff[q].dateOfBirth);
        const QDate off = born.month() == 1 && born.day() == 1 ? born.addDays(-1)
                          : born.month() == 12 && born.day() == 31 ? born.addDays(1)
                                                                   : QDate();
        if (!off.isValid())
            continue;
        // Nobody else of that name was born in the year the row gives.
        const StaffRecord &s = t.staff[q];
        bool alone = true;
        for (const int other : players) {
            const StaffRecord &o = t.staff[other];
            alone = alone && !(o.firstName == s.firstName && o.secondName == s.secondName && o.yearOfBirth == off.year());
        }
        if (alone) {
            turned = q;
            day = off;
            break;
        }
    }
    if (turned >= 0) {
        rows << finish(existing(turned, day.toString(QStringLiteral("dd.MM.yyyy"))), turned, someClub(7));
    } else {
        // A database without such a birthday: another name a letter off.
        rows << slippedRow(QStringLiteral("Newcastle"), 7);
    }

    // A value a spreadsheet of a British site holds: not a number, so the value stays as it is.
    p = pick();
    row = finish(existing(p, bornText(p)), p, someClub(9));
    row[nameColumnCount(NameColumns::FirstSecondCommon) + Value - 1] = QString::fromUtf8("\xc2\xa3" "1.5m");
    rows << row;

    // A birth date written as yyyy-mm-dd, as programs that export from a database write it.
    p = pick();
    rows << finish(existing(p, toCalendarDate(t.staff[p].dateOfBirth).toString(QStringLiteral("yyyy-MM-dd"))), p, someClub(11));

    // A row without a name: it names nobody, and nobody is created.
    rows << finish(QStringList{QString(), QString(), QString(), QStringLiteral("15.06.1990")}, -1, someClub(13));
    return rows;
}

} // namespace

SampleTransferPlan SampleTransfers::smallPlan()
{
    return {};
}

SampleTransferPlan SampleTransfers::samplePlan(bool small)
{
    SampleTransferPlan plan = smallPlan();
    if (!small) {
        plan.rows = 5000;
        plan.newPlayers = 1000;
        plan.erroredRows = 250;
        plan.protectedRows = 10;
    }
    plan.showcase = true;
    plan.rows += SampleTransferPlan::showcaseRows;
    plan.newPlayers += SampleTransferPlan::showcaseNewPlayers;
    plan.erroredRows += SampleTransferPlan::showcaseErroredRows;
    plan.unnamedRows += SampleTransferPlan::showcaseUnnamedRows;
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

void SampleTransfers::fill(const Tables &t, Spreadsheet &transfers, Spreadsheet &protectedPlayers, const SampleTransferPlan &wholePlan)
{
    // The rows of the plan without its showcase rows, which are made once the others are known.
    SampleTransferPlan plan = wholePlan;
    if (plan.showcase) {
        plan.rows -= SampleTransferPlan::showcaseRows;
        plan.newPlayers -= SampleTransferPlan::showcaseNewPlayers;
        plan.erroredRows -= SampleTransferPlan::showcaseErroredRows;
        plan.unnamedRows -= SampleTransferPlan::showcaseUnnamedRows;
    }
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
    // With showcase rows the others wait for them, since those come first.
    QVector<QStringList> later;
    const auto add = [&](const QStringList &row) {
        if (wholePlan.showcase)
            later.append(row);
        else
            transfers.appendDataRow(row);
    };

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
        add(row);
    }
    if (!wholePlan.showcase)
        return;
    for (const QStringList &row : showcaseRows(t, players, clubs, protectedOnes, knownNames))
        transfers.appendDataRow(row);
    for (const QStringList &row : qAsConst(later))
        transfers.appendDataRow(row);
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
