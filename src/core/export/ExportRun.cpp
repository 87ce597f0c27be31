#include "export/ExportRun.h"

#include "export/ExportSink.h"
#include "shell/ProgressWindow.h"
#include "spreadsheet/SpreadsheetStream.h"

#include <QDir>

#include <memory>

namespace {

// The file an export streams its rows into, and the windows the user sees meanwhile:
// "Preparing data" until the export announces its rows, then "Saving spreadsheet" advancing
// row by row (events processed at the window's pace) while the rows are built and written.
class ExportFile final : public ExportSink
{
public:
    ExportFile(SpreadsheetStream &stream, ProgressWindow &preparing)
        : out(stream)
        , preparing(preparing)
    {
    }

    void begin(quint32 rows) override
    {
        finishPreparing();
        saving = std::make_unique<ProgressWindow>(QStringLiteral("Progress Dialog Window"), 100);
        saving->allowCancel();
        saving->begin(QStringLiteral("Saving spreadsheet"), rows);
    }

    void headerRow(const QStringList &cells) override
    {
        for (const QString &cell : cells)
            out.text(cell);
        endRow();
        --dataRows;
    }

    void text(QStringView cell) override { out.text(cell); }
    void number(qint64 value) override { out.number(value); }
    void empty() override { out.empty(); }
    int addShared(QStringView cell) override { return out.addShared(cell); }
    void shared(int handle) override { out.shared(handle); }
    void reserveShared(int count) override { out.reserveShared(count); }
    void prefetchShared(int handle) override { out.prefetchShared(handle); }
    SpreadsheetStream *stream() override { return &out; }

    // False once the user cancelled: the export stops there and nothing is committed.
    bool endRow() override
    {
        const bool kept = out.endRow();
        ++dataRows;
        if (saving)
            saving->advance();
        return kept && !cancelled();
    }

    bool cancelled() const
    {
        return preparing.cancelRequested() || (saving && saving->cancelRequested());
    }
    qint64 rows() const { return dataRows; }

    void finishPreparing()
    {
        if (!preparing.isClosed())
            preparing.complete(QStringLiteral("Process Complete"));
    }

    void finish()
    {
        finishPreparing();
        if (saving && !saving->isClosed())
            saving->complete(QStringLiteral("Process Complete"));
    }

private:
    SpreadsheetStream &out;
    ProgressWindow &preparing;
    std::unique_ptr<ProgressWindow> saving;
    qint64 dataRows = 0;
};

} // namespace

ExportRun::ExportRun(const Tables &tables, const ExportEntry &entry, Accents accents)
    : tables(tables)
    , entry(entry)
    , accents(accents)
{
}

QString ExportRun::exportFailedText()
{
    return QStringLiteral("An error was encountered when attempting to export the data.");
}

bool ExportRun::writeTo(const QString &file)
{
    error.clear();
    cancelled = false;
    rows = 0;
    SpreadsheetStream stream;
    ProgressWindow preparing(QStringLiteral("Preparing data"), 2);
    preparing.allowCancel();
    preparing.step(QStringLiteral("Processing. Please Wait..."));
    ExportFile sink(stream, preparing);

    if (!entry.run) {
        sink.finish();
        error = exportFailedText();
        return false;
    }
    // The rows go to a temporary file beside the target as they are made; it replaces the
    // target only once the export is complete and every byte is written.
    const bool opened = stream.open(file, SpreadsheetStream::Encoding::FromScratch);
    const bool exported = opened && entry.run(tables, sink, accents);
    if (opened && sink.cancelled()) {
        // Cancelled before the temporary replaced the target: the file stays as it was.
        stream.cancel();
        sink.finish();
        cancelled = true;
        return false;
    }
    if (opened && !exported && !stream.hasFailed()) {
        stream.cancel();
        sink.finish();
        error = exportFailedText();
        return false;
    }
    const bool written = opened && stream.commit();
    sink.finish();
    if (!written) {
        error = QStringLiteral("The export could not be written to %1: %2")
                    .arg(QDir::toNativeSeparators(file), stream.errorString());
        return false;
    }
    rows = sink.rows();
    return true;
}
