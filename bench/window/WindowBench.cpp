// Drives the "Transfer Import" tab offscreen through a full-scale open (reading and matching),
// sorts, filters and finds in the review, and the import, with the window's progress dialogs,
// and records when the event loop was entered.
// The longest stretch between two event-processing calls is how long the window would look
// frozen; it must stay under 100 ms.
//
// usage: bench_window DB_FOLDER SPREADSHEET   (run in a scratch working directory:
// the lookup files and settings.dat are created there)

#include "ProgressDialogDisplay.h"
#include "shell/ProgressWindow.h"
#include "shell/Prompter.h"
#include "shell/SettingsFile.h"
#include "database/Database.h"
#include "database/Text.h"
#include "importtab/ReviewModel.h"
#include "importtab/TransferImporter.h"
#include "spreadsheet/Spreadsheet.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

#include <ctime>
#include <execinfo.h>
#include <functional>
#include <vector>

namespace {

// Answers the open dialog with the spreadsheet and every message box with "OK".
class ScriptedPrompter final : public Prompter
{
public:
    explicit ScriptedPrompter(QString path)
        : sheet(std::move(path))
    {
    }
    QString openFileName(const QString &, const QString &, const QString &) override { return sheet; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return QString(); }
    void message(const Message &m) override { QTextStream(stderr) << m.title << ": " << m.text << "\n"; }

private:
    QString sheet;
};

// The thread's processor time: on a machine shared with other work the wall-clock gap also
// holds the time other processes had the processor; the processor-time gap is what this
// program did between two event-processing calls.
qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The time the latest event was delivered: the end of the work an event-processing call did,
// so that the time the window spent painting is told apart from the time it got no events.
class LastEvent final : public QObject
{
public:
    qint64 cpuNs = 0;
    bool eventFilter(QObject *, QEvent *) override
    {
        cpuNs = threadCpuNs();
        return false;
    }
};
LastEvent *lastEvent = nullptr;

struct Stamp
{
    qint64 wallNs = 0;
    qint64 cpuNs = 0;
    qint64 lastEventCpuNs = 0; // the latest event delivered before this call
    void *callers[12] = {};
    int depth = 0;
};

Stamp stampNow(const QElapsedTimer &clock, bool trace)
{
    Stamp s;
    s.wallNs = clock.nsecsElapsed();
    s.cpuNs = threadCpuNs();
    s.lastEventCpuNs = lastEvent ? lastEvent->cpuNs : 0;
    if (trace)
        s.depth = backtrace(s.callers, 12);
    return s;
}


struct Gaps
{
    qint64 largestIdleCpuNs = 0; // from the last event delivered to the next event-processing call
    qint64 largestCpuNs = 0;
    int over100Ms = 0; // gaps of more than 100 ms processor time
    int over60Ms = 0;
    Stamp before; // the event-processing calls around the largest processor-time gap
    Stamp after;
    qint64 largestNs = 0;
    qint64 calls = 0;
    qint64 totalNs = 0;
};

// The gaps between the entries into the event loop recorded in stamps, from the first to the last.
Gaps gapsOf(const std::vector<Stamp> &stamps)
{
    Gaps gaps;
    gaps.calls = qint64(stamps.size()) - 2;
    gaps.totalNs = stamps.back().wallNs - stamps.front().wallNs;
    for (size_t i = 1; i < stamps.size(); ++i) {
        gaps.largestNs = qMax(gaps.largestNs, stamps[i].wallNs - stamps[i - 1].wallNs);
        const qint64 cpuGap = stamps[i].cpuNs - stamps[i - 1].cpuNs;
        gaps.largestIdleCpuNs = qMax(gaps.largestIdleCpuNs,
                                     stamps[i].cpuNs - qMax(stamps[i - 1].cpuNs, stamps[i].lastEventCpuNs));
        gaps.over100Ms += cpuGap > 100000000;
        gaps.over60Ms += cpuGap > 60000000;
        if (qEnvironmentVariableIsSet("CORVANE_BENCH_TRACE_GAPS") && cpuGap > 60000000)
            QTextStream(stdout) << "    gap " << cpuGap / 1e6 << " ms at " << (stamps[i - 1].wallNs - stamps.front().wallNs) / 1e6 << " ms\n";
        if (cpuGap > gaps.largestCpuNs) {
            gaps.largestCpuNs = stamps[i].cpuNs - stamps[i - 1].cpuNs;
            gaps.before = stamps[i - 1];
            gaps.after = stamps[i];
        }
    }
    return gaps;
}

// The run of one slot, with the time of every entry into the event loop.
Gaps measure(TransferImporter &tab, const char *slot, std::vector<Stamp> &stamps, QElapsedTimer &clock)
{
    stamps.clear();
    stamps.push_back(stampNow(clock, true));
    QMetaObject::invokeMethod(&tab, slot, Qt::DirectConnection);
    stamps.push_back(stampNow(clock, true));
    return gapsOf(stamps);
}

// A sort or find of the review: started by start, worked out slice by slice on the event loop
// until the model has nothing left to do.
Gaps measureReview(ReviewModel &model, const std::function<void()> &start, std::vector<Stamp> &stamps,
                   QElapsedTimer &clock)
{
    stamps.clear();
    stamps.push_back(stampNow(clock, true));
    start();
    QEventLoop loop;
    QObject::connect(&model, &ReviewModel::workDone, &loop, &QEventLoop::quit);
    if (model.isWorking())
        loop.exec();
    stamps.push_back(stampNow(clock, true));
    return gapsOf(stamps);
}

void printCallers(QTextStream &out, const char *what, const Stamp &stamp)
{
    out << "    " << what << ":\n";
    char **names = backtrace_symbols(stamp.callers, stamp.depth);
    for (int i = 1; i < stamp.depth; ++i)
        out << "      " << names[i] << "\n";
    free(names);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Halvering"));
    QCoreApplication::setApplicationName(QStringLiteral("Corvane"));
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: bench_window DB_FOLDER SPREADSHEET\n";
        return 2;
    }
    QTemporaryDir settingsStore;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsStore.path());
    initTextTables();
    initLocaleDelimiter();

    ScriptedPrompter answers(QFileInfo(args[1]).absoluteFilePath());
    setPrompter(&answers);
    ProgressWindow::setDisplayFactory(&ProgressDialogDisplay::create);

    Database database;
    if (!database.load(QDir(args[0]).filePath(QStringLiteral("index.dat"))))
        return 1;

    SettingsFile settings;
    TransferImporter tab(database.tables(), settings, TransferImportSlots{});
    tab.resize(900, 400);
    tab.show();
    QCoreApplication::processEvents();

    QElapsedTimer clock;
    clock.start();
    std::vector<Stamp> stamps;
    stamps.reserve(1 << 16);
    // Where the calls come from is recorded only when asked for: it shows which stretch of
    // work lies between the two calls around the largest gap.
    const bool trace = qEnvironmentVariableIsSet("CORVANE_BENCH_TRACE_GAPS");
    LastEvent eventClock;
    lastEvent = &eventClock;
    app.installEventFilter(&eventClock);
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                     [&] { stamps.push_back(stampNow(clock, trace)); });

    QTextStream out(stdout);
    const auto report = [&out, trace](const char *what, const Gaps &g) {
        out << QStringLiteral("%1 %2 ms, %3 event-processing calls, largest gap %4 ms processor time (%5 ms wall clock), %6 over 60 ms, %7 over 100 ms; "
                                  "largest without any event delivered %8 ms\n")
                   .arg(QLatin1String(what), -26)
                   .arg(g.totalNs / 1e6, 6, 'f', 0)
                   .arg(g.calls, 5)
                   .arg(g.largestCpuNs / 1e6, 0, 'f', 1)
                   .arg(g.largestNs / 1e6, 0, 'f', 1)
                   .arg(g.over60Ms)
                   .arg(g.over100Ms)
                   .arg(g.largestIdleCpuNs / 1e6, 0, 'f', 1);
        if (trace) {
            printCallers(out, "before the largest gap", g.before);
            printCallers(out, "after it", g.after);
        }
        out.flush();
    };
    const Gaps open = measure(tab, "onOpen", stamps, clock);
    report("Open (reading + matching)", open);
    if (!tab.hasSpreadsheet())
        return 1;
    // The review of every row: sorting it by a column whose text is worded from the row, and
    // finding a text in it, as a user would while the sheet is matched.
    ReviewModel &model = *tab.reviewModel();
    qint64 reviewLargest = 0;
    qint64 reviewIdle = 0;
    const auto reviewStep = [&](const char *what, const std::function<void()> &start) {
        const Gaps g = measureReview(model, start, stamps, clock);
        report(what, g);
        out << "    " << model.rowCount() << " rows shown\n";
        reviewLargest = qMax(reviewLargest, g.largestCpuNs);
        reviewIdle = qMax(reviewIdle, g.largestIdleCpuNs);
    };
    reviewStep("Sort by Status", [&] { model.sort(ReviewModel::Status, Qt::AscendingOrder); });
    reviewStep("Sort by Name", [&] { model.sort(ReviewModel::Name, Qt::AscendingOrder); });
    reviewStep("Sort by Who or why", [&] { model.sort(ReviewModel::Details, Qt::DescendingOrder); });
    reviewStep("Filter: Rows with errors", [&] { model.setFilter(TransferReview::RowsWithErrors); });
    reviewStep("Filter: all rows", [&] { model.setFilter(ReviewModel::allRows); });
    reviewStep("Chip: Possible duplicate", [&] { model.setFacetFilter(int(ReviewFacet::PossibleDuplicate)); });
    reviewStep("Chip: All", [&] { model.setFacetFilter(ReviewModel::allRows); });
    reviewStep("Skip Rows with Errors", [&] { model.unchooseFacet(int(ReviewFacet::Error)); });
    reviewStep("Find \"not found\"", [&] { model.setFindText(QStringLiteral("not found")); });
    reviewStep("Find \"not found: \"", [&] { model.setFindText(QStringLiteral("not found: ")); });
    reviewStep("Find cleared", [&] { model.setFindText(QString()); });
    reviewStep("Sort by Row", [&] { model.sort(ReviewModel::RowNumber, Qt::AscendingOrder); });

    const Gaps import = measure(tab, "onImport", stamps, clock);
    report("Import", import);
    reviewStep("Sort by Changes", [&] { model.sort(ReviewModel::Changes, Qt::AscendingOrder); });
    const qint64 largest = qMax(qMax(open.largestCpuNs, import.largestCpuNs), reviewLargest);
    out << "largest event gap ms " << QString::number(largest / 1e6, 'f', 1)
        << (largest < 100000000 ? " (under 100 ms)\n" : " (OVER 100 ms)\n");
    const qint64 idle = qMax(qMax(open.largestIdleCpuNs, import.largestIdleCpuNs), reviewIdle);
    out << "largest stretch without any event delivered ms " << QString::number(idle / 1e6, 'f', 1)
        << (idle < 100000000 ? " (under 100 ms)\n" : " (OVER 100 ms)\n");
    app.removeEventFilter(&eventClock);
    lastEvent = nullptr;
    setPrompter(nullptr);
    ProgressWindow::setDisplayFactory(nullptr);
    return 0;
}
