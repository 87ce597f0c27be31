#pragma once

// The two files a user keeps of a transfer import: the review of the matched rows (one row per
// data row: its number, status, name, who it matched or why it failed, suggestions, warnings)
// and the change list (one row per field an import changed, with the old and new value, or per
// player it created). The window's "Save Review…" and "Save Changes…" and corvane-cli's
// `match --report` and `import --changes` all write them here, so the bytes are the same.
//
// Both are written row by row into a temporary file that replaces the target only when complete;
// the change list can also be written while the import runs (ChangeListWriter), without keeping
// millions of changes in memory.

#include "import/ImportChanges.h"
#include "import/TransferLayout.h"

#include <QString>

#include <memory>

class ChangeListRows;
class Spreadsheet;
class TransferReview;
struct Tables;

namespace TransferReports {

// Writes the review of every row to path. False when the file could not be written (error says
// why) or the user cancelled it (error empty); the target is then left as it was.
bool writeReview(const TransferReview &review, const QString &path, QString *error);
// Writes the change list an import kept in memory to path; sheet gives the rows' numbers.
bool writeChangeList(const Tables &tables, const Spreadsheet &sheet, const ImportChanges &changes, const QString &path,
                     QString *error);

} // namespace TransferReports

// The change list written as the import runs: each row's changes go to the file once the row is
// applied. Nothing replaces the target until commit().
class ChangeListWriter final : public ImportChangeSink
{
public:
    // The tables being imported into (the names and values are worded from them as each row is
    // done) and the matched sheet (the rows' numbers).
    ChangeListWriter(const Tables &tables, const Spreadsheet &sheet, transfer::NameColumns names);
    ~ChangeListWriter() override;

    // Starts the file at path, before the import; false when it cannot be made (errorString()).
    bool open(const QString &path);
    void addRow(const ImportChange *changes, int count) override;
    // Replaces the target with what was written; false when any write failed.
    bool commit();
    // Drops what was written; the target is left as it was.
    void cancel();
    QString errorString() const;

private:
    std::unique_ptr<ChangeListRows> rows;
    const Tables &tables;
    const Spreadsheet &sheet;
    transfer::NameColumns names;
};
