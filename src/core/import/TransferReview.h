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
// players by birth date and by name) are built on the first row that needs them. Each row also
// falls in exactly one facet (an error, protected, a possible duplicate, a new player, matched
// with or without warnings); the facets of all rows take one pass, prepareFacets.

#include "database/StaffIdIndex.h"
#include "import/ImportSettings.h"
#include "import/TransferLayout.h"
#include "import/TransferMatcher.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

class Spreadsheet;
struct Tables;

enum class ReviewStatus { Matched, NewPlayer, Protected, Error };

// The one facet a row is shown under: an error first, then protected, then a new player (a
// possible duplicate when existing players may be him), else matched (with warnings when a cell
// of it cannot be read as it stands).
enum class ReviewFacet { Matched, MatchedWithWarnings, NewPlayer, PossibleDuplicate, Protected, Error };
constexpr int reviewFacetCount = 6;

// A club or nation cell that named nothing, and the database's names nearest to it.
struct CellSuggestion
{
    int column = -1;   // the sheet column
    quint8 lookup = 0; // the lookup file an alias of it belongs in: LookupTable::ClubAliases or NationAliases
    QString text;      // the cell's text, blanks collapsed
    QStringList names; // the database's names nearest to it, nearest first; may be empty
};

// An existing staff member a new player may be.
struct DuplicateCandidate
{
    qint32 staffPosition = -1;
    qint32 staffId = -1; // the id the record carries: TransferMatcher::setRowStaff takes it
    QString text;        // as the report words him
};

struct RowReview
{
    ReviewStatus status = ReviewStatus::Matched;
    // Who the row names in the database ("Tom Baker born 03.07.1985 at Lakeside United (staff ID 3)"),
    // or, for a new player, who will be created.
    QString who;
    // Why an errored row is errored: one text per cell that named nothing.
    QStringList problems;
    // The cells behind the problems that a database name may replace, in the same order.
    QVector<CellSuggestion> cellSuggestions;
    // Possible duplicates of a new player: existing players who may be the same person.
    QStringList possibleDuplicates;
    QVector<DuplicateCandidate> duplicates; // the same, each with his staff record
    // Numbers and dates that cannot be read, and what the import then does with them; one per line.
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

    // The sheet must have been matched against tables; both must outlive the review. With the
    // matcher's staffKeys (TransferMatcher::staffKeys), the players' name keys it worked out are
    // taken over rather than worked out again.
    TransferReview(const Tables &tables, const Spreadsheet &sheet, transfer::NameColumns names,
                   const ImportSettings &settings, const StaffKeyIndex *staffKeys = nullptr);
    ~TransferReview();

    int rowCount() const;
    // One status per row: an error first, then protected, then new player, else matched.
    ReviewStatus status(int row) const;
    // Whether the row is one of those counted in a summary box.
    bool countsIn(int row, Counter counter) const;
    // The four counts of the summary boxes as the result cells now give them.
    MatchCounts matchCounts() const;
    // The staff ID the row matched, or a negative marker.
    qint32 staffId(int row) const;
    // The name as the row gives it, name columns joined by blanks.
    QString rowName(int row) const;
    // The row number a spreadsheet program shows for a data row (the header is row 1, and the
    // blank lines the matching left out count).
    int sheetRowNumber(int row) const;
    static int sheetRowNumber(const Spreadsheet &sheet, int row);
    // Whether an import of every row applies this one (TransferMatcher::importRows without a
    // choice of rows): it has a birth date and names a staff record or a player to create.
    bool importsByDefault(int row) const;

    // The row's facet; worked out when first asked for and kept.
    ReviewFacet facet(int row) const;
    // The rows in each facet, indexed by ReviewFacet; they add up to rowCount().
    QVector<int> facetCounts() const;
    // Works out every row's facet in one pass, and the look-up lists the words of any row need,
    // processing the observer's events along the way (a window calls it after matching, so that
    // the rows it shows are worded at once). False when the observer cancelled: the facets not
    // worked out are then worked out when asked for.
    bool prepareFacets(TransferObserver *observer = nullptr);
    // After a cell or the result cells of the row changed (TransferMatcher::rematchRow,
    // setRowStaff): its facet and the counts are worked out again.
    void rowChanged(int row);

    RowReview review(int row) const;

    static QString statusText(ReviewStatus status); // "Matched", "New player", "Protected", "Error"
    // "Matched", "Matched with warnings", "New player", "Possible duplicate", "Protected", "Error"
    static QString facetText(ReviewFacet facet);
    // "Tom Baker born 03.07.1985 at Lakeside United (staff ID 3)": the staff member at a
    // position, as the database holds him.
    static QString describeStaff(const Tables &tables, qint32 staffPosition);
    // The same without the staff ID: "Tom Baker born 03.07.1985 at Lakeside United".
    static QString describePerson(const Tables &tables, qint32 staffPosition);

    // Up to limit texts of candidates nearest to text (edit distance of their folded keys, a few
    // letters at most), nearest first; an exact key match counts as nearest.
    static QStringList nearestTexts(const QString &text, const QStringList &candidates, int limit = 3);

private:
    struct Indexes;
    Indexes &indexes() const;
    void buildStaffIndex(EventPacer *pacer) const;
    void buildClubNames(EventPacer *pacer) const;
    QString cellName(int column) const; // the column's header text
    // The row's warnings into out, in the order the review lists them; without out, only
    // whether there is one.
    bool collectWarnings(int row, QStringList *out) const;
    bool unreadableCells(int row, QStringList *out) const;
    bool nameWarnings(int row, QStringList *out) const;
    QStringList nearestClubs(const QString &text) const;
    QStringList nearestNations(const QString &text) const;
    // The possible duplicates of a new player's row into out; without out, only whether there is one.
    bool duplicatesOf(int row, QVector<DuplicateCandidate> *out) const;
    ReviewFacet workOutFacet(int row) const;

    const Tables &tables;
    const Spreadsheet &sheet;
    transfer::NameColumns names;
    ImportSettings settings;
    mutable std::unique_ptr<Indexes> lookup;
    StaffIdIndex staffIds;
    // The staff records the sheet was matched against; players an import appends later are
    // no candidates for a possible duplicate (each would be one of himself).
    int matchedStaffCount = 0;
    // Each row's facet once worked out (-1 before), and the counts once every row's is.
    mutable std::vector<qint8> facets;
    mutable QVector<int> counts;
};
