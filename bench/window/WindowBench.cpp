// Drives the "Transfer Import" tab offscreen through a full-scale open (reading and matching)
// and import, with the window's progress dialogs, and records when the event loop was entered.
// The longest stretch between two event-processing calls is how long the window would look
// frozen; it must stay under 100 ms.
//
// usage: corvane-bench-window DB_FOLDER SPREADSHEET   (run in a scratch working directory:
// the lookup files and settings.dat are created there)

#include "app/ProgressDialogDisplay.h"
#include "app/ProgressWindow.h"
#include "app/Prompter.h"
#include "app/SettingsFile.h"
#include "database/Database.h"
#include "database/Text.h"
#include "import/TransferImporter.h"
#include "spreadsheet/Spreadsheet.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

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

struct Gaps
{
    qint64 largestNs = 0;
    qint64 calls = 0;
    qint64 totalNs = 0;
};

// The run of one slot, with the time of every entry into the event loop.
Gaps measure(TransferImporter &tab, const char *slot, std::vector<qint64> &stamps, QElapsedTimer &clock)
{
    stamps.clear();
    const qint64 start = clock.nsecsElapsed();
    stamps.push_back(start);
    QMetaObject::invokeMethod(&tab, slot, Qt::DirectConnection);
    const qint64 end = clock.nsecsElapsed();
    stamps.push_back(end);
    Gaps gaps;
    gaps.calls = qint64(stamps.size()) - 2;
    gaps.totalNs = end - start;
    for (size_t i = 1; i < stamps.size(); ++i)
        gaps.largestNs = qMax(gaps.largestNs, stamps[i] - stamps[i - 1]);
    return gaps;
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
        QTextStream(stderr) << "usage: corvane-bench-window DB_FOLDER SPREADSHEET\n";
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
    TransferImporter tab(settings, 3, 2);
    tab.resize(900, 400);
    tab.show();
    QCoreApplication::processEvents();

    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> stamps;
    stamps.reserve(1 << 20);
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                     [&] { stamps.push_back(clock.nsecsElapsed()); });

    QTextStream out(stdout);
    const auto report = [&out](const char *what, const Gaps &g) {
        out << QStringLiteral("%1 %2 ms, %3 event-processing calls, largest gap %4 ms\n")
                   .arg(QLatin1String(what), -28)
                   .arg(g.totalNs / 1e6, 8, 'f', 0)
                   .arg(g.calls, 6)
                   .arg(g.largestNs / 1e6, 0, 'f', 1);
        out.flush();
    };
    const Gaps open = measure(tab, "onOpen", stamps, clock);
    report("Open (reading + matching)", open);
    if (!tab.hasSpreadsheet())
        return 1;
    const Gaps import = measure(tab, "onImport", stamps, clock);
    report("Import", import);
    const qint64 largest = qMax(open.largestNs, import.largestNs);
    out << "largest event gap ms " << QString::number(largest / 1e6, 'f', 1) << (largest < 100000000 ? " (under 100 ms)\n" : " (OVER 100 ms)\n");
    setPrompter(nullptr);
    ProgressWindow::setDisplayFactory(nullptr);
    return 0;
}
