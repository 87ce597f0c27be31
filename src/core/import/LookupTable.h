#pragma once

// The user-editable lookup files of the working directory that bridge the names a transfer
// spreadsheet uses and the database's: club aliases, nation aliases and the club-name affix
// words. Each is read afresh at every matching run; a missing file is created with its default
// content, which is then used at once; one that cannot be read is reported and not used.

#include "database/Text.h"

#include <QHash>
#include <QString>
#include <QStringList>

class Spreadsheet;

using KeyMap = QHash<QString, qint32>;

class LookupTable
{
public:
    enum Kind : quint8 {
        ClubAliases = 1,   // vlookup_clubs.csv
        NationAliases = 3, // vlookup_nations.csv
        ClubAffixes = 4,   // vlookup_clubs_prefix_suffix.csv
    };

    explicit LookupTable(quint8 kind);

    quint8 kind() const { return tableKind; }
    void setKind(quint8 kind); // also sets the file name
    QString fileName() const { return name; }

    // Reads the file ("Find:", "Replace with:") and, row by row, gives each "Find:" key the ID
    // its "Replace with:" key has in map at that moment, so a row may build on an earlier alias.
    // Rows whose target is not in the map change nothing.
    void applyTo(KeyMap &map, Accents accents) const;
    // Reads the file as a word list: the key of every row's first cell, in file order.
    // Cells are keyed as the matcher keys a sheet's names (TransferMatcher::textKey).
    QStringList readWords(Accents accents) const;

    // Remembers an alias in the file of club or nation aliases of the working directory: the
    // row (find: the sheet's text, replaceWith: the database's name) is added after its last line,
    // written as the file's own lines are (delimiter, quoting, line ends, encoding). Every other
    // line keeps its bytes; a missing file is first created with its default content. False with
    // the reason in *error when the file cannot be read or written, or cannot hold the texts in
    // its encoding; the file is then as it was.
    bool addAlias(const QString &find, const QString &replaceWith, QString *error) const;
    // Takes the last row addAlias wrote for these texts out of the file again, leaving the file as
    // it was before it was added. False with the reason in *error when there is no such row or
    // the file cannot be read or written.
    bool removeAlias(const QString &find, const QString &replaceWith, QString *error) const;

    // Fills an empty spreadsheet with the default content of the given kind.
    static void fillDefault(Spreadsheet &sheet, quint8 kind);
    static QString fileNameFor(quint8 kind);
    // The files of the working directory a matching run reads and may write: the four lookup
    // files and delimiter_repair.txt.
    static QStringList workingDirectoryFiles();

private:
    // Reads into sheet, or writes the default content there and under the file name.
    void read(Spreadsheet &sheet) const;

    quint8 tableKind = ClubAliases;
    QString name;
};

// Reads the lookup file name of the working directory into sheet, quietly. A file that exists
// but cannot be read (not a text file, a folder, a pipe, no permission) is left alone and the
// user told why; sheet is then empty.
enum class LookupRead { Read, Missing, Unreadable };
LookupRead readLookupFile(Spreadsheet &sheet, const QString &name);
// Tells the user that the lookup file name could not be read or written ("read", "written")
// and why, and what the run does without it.
void reportLookupFileProblem(const QString &name, const QString &failed, const QString &reason,
                             const QString &consequence);

// The protected-players file, read and rewritten by the matcher.
extern const QString protectedPlayersFileName; // "vlookup_protected_players.csv"
QStringList protectedPlayersHeader();
