#include "import/LookupTable.h"

#include "import/TransferMatcher.h"
#include "shell/Prompter.h"
#include "spreadsheet/Spreadsheet.h"

#include "spreadsheet/SpreadsheetStream.h"
#include "spreadsheet/Windows1252.h"

#include <QBuffer>
#include <QFileInfo>
#include <QSaveFile>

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

namespace {

// The bytes of a lookup file and its rows as the reader takes them.
struct AliasFile
{
    QByteArray bytes;
    QVector<QStringList> rows; // header rows, then data rows
    int headerRows = 0;
    SpreadsheetEncoding encoding = SpreadsheetEncoding::None;
};

bool readRows(const QByteArray &bytes, AliasFile &file)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    Spreadsheet sheet(false);
    sheet.setQuiet(true);
    if (!sheet.read(buffer))
        return false;
    file.rows.clear();
    file.headerRows = sheet.headerRowCount();
    for (int row = 0; row < sheet.headerRowCount(); ++row)
        file.rows << sheet.headerRow(row);
    for (int row = 0; row < sheet.dataRowCount(); ++row)
        file.rows << sheet.dataRow(row);
    file.encoding = sheet.encoding();
    return true;
}

bool readAliasFile(const QString &name, AliasFile &file, QString *error)
{
    QFile in(name);
    QString reason;
    if (!openSpreadsheetInput(in, name, &reason)) {
        *error = QStringLiteral("%1 could not be read: %2").arg(name, reason);
        return false;
    }
    file.bytes = in.readAll();
    if (in.error() != QFileDevice::NoError || !readRows(file.bytes, file)) {
        *error = QStringLiteral("%1 could not be read: %2").arg(name, in.error() != QFileDevice::NoError
                                                                         ? in.errorString()
                                                                         : QStringLiteral("it is not a spreadsheet file"));
        return false;
    }
    return true;
}

bool writeAliasFile(const QString &name, const QByteArray &bytes, QString *error)
{
    QSaveFile out(name);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        *error = QStringLiteral("%1 could not be written: %2").arg(name, out.errorString());
        return false;
    }
    return true;
}

// The line end the file's lines use (CR LF when it has none yet).
QByteArray lineEndOf(const QByteArray &bytes, bool wide, bool bigEndian)
{
    QByteArray end = "\r\n";
    const int step = wide ? 2 : 1;
    for (int i = 0; i + step <= bytes.size(); i += step) {
        const ushort c = !wide ? uchar(bytes[i])
                               : bigEndian ? ushort(uchar(bytes[i]) << 8 | uchar(bytes[i + 1]))
                                           : ushort(uchar(bytes[i + 1]) << 8 | uchar(bytes[i]));
        if (c == '\n') {
            end = "\n";
            break;
        }
        if (c == '\r') {
            const int next = i + step;
            const bool crlf = next + step <= bytes.size()
                              && (!wide ? bytes[next] == '\n'
                                        : (bigEndian ? bytes[next] == 0 && bytes[next + 1] == '\n'
                                                     : bytes[next] == '\n' && bytes[next + 1] == 0));
            end = crlf ? "\r\n" : "\r";
            break;
        }
    }
    return end;
}

// Text as the file's bytes are encoded; empty with ok false when the encoding cannot hold it.
QByteArray encodedAs(const QString &text, SpreadsheetEncoding encoding, bool *ok)
{
    *ok = true;
    switch (encoding) {
    case SpreadsheetEncoding::Utf8:
    case SpreadsheetEncoding::Utf8WithMark:
        return text.toUtf8();
    case SpreadsheetEncoding::Utf16LE:
    case SpreadsheetEncoding::Utf16BE: {
        QByteArray bytes;
        for (const QChar c : text) {
            const char high = char(c.unicode() >> 8);
            const char low = char(c.unicode() & 0xff);
            bytes += encoding == SpreadsheetEncoding::Utf16BE ? QByteArray{&high, 1} + QByteArray{&low, 1}
                                                              : QByteArray{&low, 1} + QByteArray{&high, 1};
        }
        return bytes;
    }
    case SpreadsheetEncoding::Windows1252:
    case SpreadsheetEncoding::Ascii:
    case SpreadsheetEncoding::None:
        break;
    }
    if (SpreadsheetStream::fitsWindows1252(text)) {
        QByteArray bytes;
        for (const QChar c : text)
            bytes += char(Windows1252::fromUnicode(c.unicode()));
        return bytes;
    }
    // A file of plain ASCII reads as UTF-8 as well; one with Windows-1252 letters would no longer.
    if (encoding != SpreadsheetEncoding::Windows1252)
        return text.toUtf8();
    *ok = false;
    return QByteArray();
}

// One row as a line of the file: the cells joined by the delimiter, a cell quoted (its quotes
// doubled) when it holds a delimiter, a quote or a line break.
QString lineOf(const QStringList &cells, QChar delimiter)
{
    QStringList written;
    for (QString cell : cells) {
        if (std::any_of(cell.cbegin(), cell.cend(), [](QChar c) {
                return c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char('\t') || c == QLatin1Char('"')
                       || c == QLatin1Char('\r') || c == QLatin1Char('\n');
            }))
            cell = QLatin1Char('"') + cell.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        written << cell;
    }
    return written.join(delimiter);
}

// The delimiters to try for the file's new line, the likeliest first: those of its first line
// by how often they occur there, then the system's.
QList<QChar> delimitersOf(const AliasFile &file)
{
    QList<QChar> candidates{QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')};
    const QByteArray firstLine = file.bytes.left(file.bytes.indexOf('\n'));
    const auto count = [&firstLine](QChar c) { return firstLine.count(char(c.unicode())); };
    std::stable_sort(candidates.begin(), candidates.end(), [&count](QChar a, QChar b) { return count(a) > count(b); });
    candidates.removeAll(localeDelimiter);
    candidates.insert(count(candidates.first()) > count(localeDelimiter) ? 1 : 0, localeDelimiter);
    return candidates;
}

bool isWide(SpreadsheetEncoding encoding)
{
    return encoding == SpreadsheetEncoding::Utf16LE || encoding == SpreadsheetEncoding::Utf16BE;
}

} // namespace

bool LookupTable::addAlias(const QString &find, const QString &replaceWith, QString *error) const
{
    QString ignored;
    QString &reason = error ? *error : ignored;
    if (tableKind != ClubAliases && tableKind != NationAliases) {
        reason = QStringLiteral("%1 holds no aliases").arg(name);
        return false;
    }
    if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink()) {
        // The file a matching run would create, to which the alias is then added.
        Spreadsheet sheet(false);
        sheet.setQuiet(true);
        fillDefault(sheet, tableKind);
        if (!sheet.writeFile(name)) {
            reason = QStringLiteral("%1 could not be written: %2").arg(name, sheet.errorString());
            return false;
        }
    }
    AliasFile file;
    if (!readAliasFile(name, file, &reason))
        return false;

    const bool wide = isWide(file.encoding);
    const bool bigEndian = file.encoding == SpreadsheetEncoding::Utf16BE;
    const QByteArray end = lineEndOf(file.bytes, wide, bigEndian);
    bool ok = true;
    const QByteArray lineEnd = wide ? encodedAs(QString::fromLatin1(end), file.encoding, &ok) : end;
    const bool endsWithLine = file.bytes.endsWith(lineEnd) || (!wide && file.bytes.endsWith('\n'));
    // A file without a header gets the default one first, or the alias would be read as it.
    QByteArray header;
    if (file.headerRows == 0) {
        header = encodedAs(lineOf({QStringLiteral("Find:"), QStringLiteral("Replace with:")}, localeDelimiter),
                           file.encoding, &ok) + lineEnd;
    }
    for (const QChar delimiter : delimitersOf(file)) {
        const QByteArray line = encodedAs(lineOf({find, replaceWith}, delimiter), file.encoding, &ok);
        if (!ok) {
            reason = QStringLiteral("%1 is written in Windows-1252, which cannot hold '%2' or '%3'").arg(name, find, replaceWith);
            return false;
        }
        // The file's last line keeps its bytes: without a line end after it, the new line begins
        // with one and ends without, as the file did.
        QByteArray bytes = file.bytes;
        if (file.bytes.isEmpty() || file.headerRows == 0)
            bytes += header + line + lineEnd;
        else if (endsWithLine)
            bytes += line + lineEnd;
        else
            bytes += lineEnd + line;
        AliasFile written;
        if (!readRows(bytes, written))
            continue;
        // Every row the file had is read as before, and the new one as the alias.
        const int before = file.rows.size() + (file.headerRows == 0 ? 1 : 0);
        if (written.rows.size() != before + 1 || written.rows.mid(file.headerRows == 0 ? 1 : 0, file.rows.size()) != file.rows
            || written.rows.last().value(0) != find || written.rows.last().value(1) != replaceWith)
            continue;
        return writeAliasFile(name, bytes, &reason);
    }
    reason = QStringLiteral("%1: the alias could not be added without changing how its other rows read").arg(name);
    return false;
}

bool LookupTable::removeAlias(const QString &find, const QString &replaceWith, QString *error) const
{
    QString ignored;
    QString &reason = error ? *error : ignored;
    AliasFile file;
    if (!readAliasFile(name, file, &reason))
        return false;
    const bool wide = isWide(file.encoding);
    bool ok = true;
    const QByteArray lineEnd = wide ? encodedAs(QString::fromLatin1(lineEndOf(file.bytes, wide,
                                                                              file.encoding == SpreadsheetEncoding::Utf16BE)),
                                                file.encoding, &ok)
                                    : lineEndOf(file.bytes, false, false);
    for (const QChar delimiter : delimitersOf(file)) {
        const QByteArray line = encodedAs(lineOf({find, replaceWith}, delimiter), file.encoding, &ok);
        if (!ok || line.isEmpty())
            continue;
        // The last whole line of these bytes.
        for (int at = file.bytes.lastIndexOf(line); at >= 0; at = at > 0 ? file.bytes.lastIndexOf(line, at - 1) : -1) {
            const int after = at + line.size();
            const bool startsLine = at == 0 || file.bytes.mid(at - lineEnd.size(), lineEnd.size()) == lineEnd;
            const bool endsLine = after == file.bytes.size() || file.bytes.mid(after, lineEnd.size()) == lineEnd;
            if (!startsLine || !endsLine)
                continue;
            QByteArray bytes = file.bytes;
            if (after == file.bytes.size() && at > 0)
                bytes.remove(at - lineEnd.size(), line.size() + lineEnd.size()); // the last line, without a line end
            else
                bytes.remove(at, line.size() + (after == file.bytes.size() ? 0 : lineEnd.size()));
            // Every other row reads as before.
            QVector<QStringList> expected = file.rows;
            const int removed = expected.lastIndexOf(QStringList{find, replaceWith});
            if (removed < file.headerRows)
                continue;
            expected.removeAt(removed);
            AliasFile written;
            if (!readRows(bytes, written) || written.rows != expected)
                continue;
            return writeAliasFile(name, bytes, &reason);
        }
    }
    reason = QStringLiteral("%1 holds no row '%2', '%3'").arg(name, find, replaceWith);
    return false;
}
