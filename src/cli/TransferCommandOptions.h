#pragma once

// What `match` and `import` share: their arguments and import options, reading the database
// and the transfer spreadsheet, the matching run with its counts, and a terminal progress line.

#include "CliCommand.h"
#include "import/ImportSettings.h"
#include "import/TransferMatcher.h"
#include "shell/ProgressWindow.h"

#include <memory>

#include <QString>

class Database;
struct Tables;

struct TransferCommandOptions
{
    QString database;    // the index.dat path
    QString spreadsheet;
    QString out;         // --out, empty when absent
    QString report;      // --report: the review of the matched rows
    QString changes;     // --changes: what the import changed
    bool force = false;  // --force: save even where the database's files hold bytes its tables do not
    bool skipErrors = false; // --skip-errors: import only the rows whose status is not Error
    ImportSettings settings;

    // Parses the command's arguments; on a usage error returns false with the message in error.
    bool parse(const QStringList &arguments, QString &error);
    // Why an output would overwrite an input or another output: --report, --changes or match's
    // --out naming the spreadsheet, a file of the database read or saved, a lookup file of the
    // working directory or another output; with databaseOut (import), a file of the database
    // saved to --out naming the spreadsheet, a lookup file or another output. Empty when none does.
    QString outputCollision(bool databaseOut) const;
};

// The "Transfer Import" tab's summary label and progress bar as corvane-cli's progress line,
// shown only when standard error is a terminal and not --quiet.
class TerminalTransferObserver final : public TransferObserver
{
public:
    explicit TerminalTransferObserver(bool quiet);
    ~TerminalTransferObserver() override;
    void setSummary(const QString &text) override;
    void setProgressRange(int maximum) override;
    void setProgressValue(int value) override;
    void endLine(); // clears the line, so the next output starts on a fresh one

private:
    std::unique_ptr<ProgressDisplay> display;
};

// Writes the review of the matched sheet to path: one row per data row with its row number,
// status, who it matched or why it failed, suggestions and warnings; returns the exit status.
int writeReviewReport(const Tables &tables, const Spreadsheet &sheet, const TransferMatcher &matcher, const ImportSettings &settings,
                      const QString &path);

// Loads the database, reads and matches the spreadsheet and prints the four counts; returns the
// exit status (0 success, 1 a file could not be read). The matcher is left ready for importRows;
// a command that matches once gives back its maps (releaseMatchMaps) once the review is written.
int runMatching(const TransferCommandOptions &options, Database &database, Spreadsheet &sheet,
                TransferMatcher &matcher, TerminalTransferObserver &observer);
