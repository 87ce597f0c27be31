#include "import/LookupTable.h"

#include "import/TransferMatcher.h"
#include "shell/Prompter.h"
#include "spreadsheet/Spreadsheet.h"

#include <QFileInfo>

const QString protectedPlayersFileName = QStringLiteral("vlookup_protected_players.csv");

QStringList protectedPlayersHeader()
{
    return {QStringLiteral("First Name"), QStringLiteral("Second Name"), QStringLiteral("Date of Birth"),
            QStringLiteral("Staff ID")};
}

namespace {

// Outside spellings of nation names and the database's, in the order users find them in the
// file; "_none" marks a territory the database has no nation for.
const char *const defaultNationAliases[][2] = {
    {"American Virgin Islands", "US Virgin Islands"},
    {"Antigua and Barbuda", "Antigua & Barbuda"},
    {"Bonaire", "_none"},
    {"Botsuana", "Botswana"},
    {"Cape Verde", "Cape Verde Islands"},
    {"Cayman-Inseln", "Cayman Islands"},
    {"Chinese Taipei (Taiwan)", "Chinese Taipei"},
    {"Congo DR", "Democratic Republic of Congo"},
    {"Congo", "The Congo"},
    {"Cookinseln", "Cook Islands"},
    {"Cote d'Ivoire", "Ivory Coast"},
    {"Falkland Islands", "_none"},
    {"Faroe Island", "Faroe Islands"},
    {"Federated States of Micronesia", "_none"},
    {"French Guiana", "_none"},
    {"Greenland", "_none"},
    {"Guadeloupe", "_none"},
    {"Guine", "Guinea"},
    {"Hongkong", "Hong Kong"},
    {"Ireland", "Republic of Ireland"},
    {"Kiribati", "_none"},
    {"Korea North", "North Korea"},
    {"Korea South", "South Korea"},
    {"Macao", "Macau"},
    {"Macedonia", "FYR of Macedonia"},
    {"Mariana Islands", "_none"},
    {"Marshall Islands", "_none"},
    {"Martinique", "_none"},
    {"Monaco", "_none"},
    {"Nauru", "_none"},
    {"Netherlands", "Holland"},
    {"Neukaledonien", "New Caledonia"},
    {"Niue", "_none"},
    {"Osttimor", "Timor"},
    {"Pal\xc3\xa4stina", "Palestine"},
    {"Palau", "_none"},
    {"Philippines", "The Philippines"},
    {"R\xc3\xa9union", "_none"},
    {"Saint-Martin", "_none"},
    {"Sao Tome and Principe", "S\xc3\xa3o Tom\xc3\xa9 & Principe"},
    {"Sint Maarten", "_none"},
    {"Southern Sudan", "South Sudan"},
    {"St. Kitts &Nevis", "St Kitts & Nevis"},
    {"St. Lucia", "Saint Lucia"},
    {"St. Vincent & Grenadinen", "St Vincent & The Grenadines"},
    {"Suriname", "Surinam"},
    {"Tibet", "_none"},
    {"Trinidad and Tobago", "Trinidad & Tobago"},
    {"Turks- and Caicosinseln", "Turks and Caicos Islands"},
    {"Tuvalu", "_none"},
    {"Vatican", "_none"},
    {"Zanzibar", "_none"},
};
static_assert(sizeof(defaultNationAliases) / sizeof(defaultNationAliases[0]) == 52, "52 default nation rows");

} // namespace

LookupTable::LookupTable(quint8 kind)
{
    setKind(kind);
}

void LookupTable::setKind(quint8 kind)
{
    tableKind = kind;
    name = fileNameFor(kind);
}

QStringList LookupTable::workingDirectoryFiles()
{
    return {fileNameFor(ClubAliases), fileNameFor(NationAliases), fileNameFor(ClubAffixes), protectedPlayersFileName,
            QStringLiteral("delimiter_repair.txt")};
}

QString LookupTable::fileNameFor(quint8 kind)
{
    switch (kind) {
    case ClubAliases:
        return QStringLiteral("vlookup_clubs.csv");
    case NationAliases:
        return QStringLiteral("vlookup_nations.csv");
    case ClubAffixes:
        return QStringLiteral("vlookup_clubs_prefix_suffix.csv");
    default:
        return QString();
    }
}

void LookupTable::fillDefault(Spreadsheet &sheet, quint8 kind)
{
    switch (kind) {
    case ClubAliases:
        sheet.appendHeaderRow(QStringLiteral("Find:"), QStringLiteral("Replace with:"));
        break;
    case NationAliases:
        sheet.appendHeaderRow(QStringLiteral("Find:"), QStringLiteral("Replace with:"));
        for (const auto &row : defaultNationAliases)
            sheet.appendDataRow(QString::fromUtf8(row[0]), QString::fromUtf8(row[1]));
        break;
    case ClubAffixes:
        sheet.appendHeaderRow(QStringLiteral("Prefix/Suffix name:"));
        sheet.appendDataRow(QStringLiteral("afc"));
        sheet.appendDataRow(QStringLiteral("fc"));
        break;
    default:
        break;
    }
}

LookupRead readLookupFile(Spreadsheet &sheet, const QString &name)
{
    sheet.setQuiet(true);
    if (sheet.readFile(name))
        return LookupRead::Read;
    sheet.clear();
    if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink())
        return LookupRead::Missing;
    // Something is there (a workbook, a folder, a pipe, a file without permission): replacing it
    // with a template would destroy the user's work.
    reportLookupFileProblem(name, QStringLiteral("read"), sheet.errorString(),
                            QStringLiteral("It is left as it is and not used in this run."));
    return LookupRead::Unreadable;
}

void reportLookupFileProblem(const QString &name, const QString &failed, const QString &reason,
                             const QString &consequence)
{
    Prompter::Message message;
    message.icon = Prompter::Icon::Warning;
    message.title = QStringLiteral("Lookup File");
    message.text = QStringLiteral("%1 could not be %2: %3.").arg(name, failed, reason);
    message.informativeText = consequence;
    prompter().message(message);
}

void LookupTable::read(Spreadsheet &sheet) const
{
    if (readLookupFile(sheet, name) != LookupRead::Missing)
        return;
    // A template the user can edit next time. Not being able to write it changes nothing in this
    // run, but the user is told, since the file they may look for next time will not be there.
    fillDefault(sheet, tableKind);
    if (!sheet.writeFile(name)) {
        reportLookupFileProblem(name, QStringLiteral("written"), sheet.errorString(),
                                QStringLiteral("Its default content is used in this run."));
    }
}

void LookupTable::applyTo(KeyMap &map, Accents accents) const
{
    Spreadsheet sheet(false);
    read(sheet);
    for (int row = 0; row < sheet.dataRowCount(); ++row) {
        // Keyed as the matcher keys the sheet's cells, so "Lakeside  Utd " finds what "Lakeside Utd" finds.
        const auto target = map.constFind(TransferMatcher::textKey(sheet.cell(row, 1), accents));
        if (target == map.constEnd())
            continue;
        const qint32 id = target.value();
        map.insert(TransferMatcher::textKey(sheet.cell(row, 0), accents), id);
    }
}

QStringList LookupTable::readWords(Accents accents) const
{
    Spreadsheet sheet(false);
    read(sheet);
    QStringList words;
    words.reserve(sheet.dataRowCount());
    for (int row = 0; row < sheet.dataRowCount(); ++row)
        words.append(TransferMatcher::textKey(sheet.cell(row, 0), accents));
    return words;
}
