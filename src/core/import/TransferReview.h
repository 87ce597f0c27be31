#pragma once

// The review of a matched transfer spreadsheet, row by row, for a user who wants to check the
// matching before importing: each data row's status (matched, new player, protected, error),
// read from its result cells, and what it means in words: who a matched row found, which cell of
// an errored row failed and the nearest names the database has, existing players a new row may
// be the same person as, and the cells whose number or date cannot be read.
//
// The status is read straight from the result cells; everything said in words is worked out
// only when a row is asked for, so a sheet of several hundred thousand rows is matched as fast
// with the review as without it. The look-up lists the words need (club and nation names, the
// players by birth date and by name) are built on the first row that needs them.

#include "database/StaffIdIndex.h"
#include "import/ImportSettings.h"
#include "import/TransferLayout.h"
#include "import/TransferMatcher.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class Spreadsheet;
struct Tables;

enum class ReviewStatus { Matched, NewPlayer, Protected, Error };

struct RowReview
{
    ReviewStatus status = ReviewStatus::Matched;
    // Who the row names in the database ("Tom Baker born 03.07.1985 at Lakeside United (staff ID 3)"),
    // or, for a new player, who will be created.
    QString who;
    // Why an errored row is errored: one text per cell that named nothing.
    QStringList problems;
    // Possible duplicates of a new player: existing players who may be the same person.
    QStringList possibleDuplicates;
    // Numbers and dates that cannot be read, and what the import then does with them.
    QStringList warnings;

    static const QString separator; // between the parts of one line: " | "

    // "who" or "why" in one line, as a report shows it.
    QString description() const;
    // The suggestions in one line: the possible duplicates.
    QString suggestions() const;
};

class TransferReview
{
public:
    // The summary boxes a row counts in; the same tallies as the matching's counts.
    enum Counter { PlayersMatched = 0, PlayersToBeCreated, ProtectedPlayers, RowsWithErrors };

    // The sheet must have been matched against tables; both must outlive the review.
    TransferReview(const Tables &tables, const Spreadsheet &sheet, transfer::NameColumns names,
                   const ImportSettings &settings);
    ~TransferReview();

    int rowCount() const;
    // One status per row: an error first, then protected, then new player, else matched.
    ReviewStatus status(int row) const;
    // Whether the row is one of those counted in a summary box.
    bool countsIn(int row, Counter counter) const;
    // The staff ID the row matched, or a negative marker.
    qint32 staffId(int row) const;
    // The name as the row gives it, name columns joined by blanks.
    QString rowName(int row) const;
    // The row number a spreadsheet program shows for a data row (the header is row 1, and the
    // blank lines the matching left out count).
    int sheetRowNumber(int row) const;
    static int sheetRowNumber(const Spreadsheet &sheet, int row);

    RowReview review(int row) const;

    static QString statusText(ReviewStatus status); // "Matched", "New player", "Protected", "Error"
    // "Tom Baker born 03.07.1985 at Lakeside United (staff ID 3)": the staff member at a
    // position, as the database holds him.
    static QString describeStaff(const Tables &tables, qint32 staffPosition);
    // The same without the staff ID: "Tom Baker born 03.07.1985 at Lakeside United".
    static QString describePerson(const Tables &tables, qint32 staffPosition);

    // Up to limit texts of candidates nearest to text (edit distance of their folded keys, a few
    // letters at most), nearest first; an exact key match counts as nearest.
    static QStringList nearestTexts(const QString &text, const QStringList &candidates, int limit = 3);

private:
    // nearestTexts with the candidates' folded keys worked out beforehand.
    static QStringList nearestOf(const QString &text, const QStringList &candidates, const QStringList &keys,
                                 int limit = 3);
    struct Indexes;
    Indexes &indexes() const;
    QString cellName(int column) const; // the column's header text
    QStringList unreadableCells(int row) const;
    QStringList nearestClubs(const QString &text) const;
    QStringList nearestNations(const QString &text) const;
    QStringList duplicatesOf(int row, TransferMatcher::BirthDateForm form) const;
    QStringList nameWarnings(int row) const;

    const Tables &tables;
    const Spreadsheet &sheet;
    transfer::NameColumns names;
    ImportSettings settings;
    mutable std::unique_ptr<Indexes> lookup;
    StaffIdIndex staffIds;
    // The staff records the sheet was matched against; players an import appends later are
    // no candidates for a possible duplicate (each would be one of himself).
    int matchedStaffCount = 0;
};
