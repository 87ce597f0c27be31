/*
 * Sets up the process for the fuzz targets and gives them helpers that turn input bytes into files
 * and import settings. initFuzzing must run once before anything else. It creates the core
 * application, installs a prompter that answers nothing, and routes QSettings to a format whose
 * reader and writer do nothing. It also loads the text tables and makes a per-process scratch
 * folder the working directory. FuzzInput hands out the input front to back. writeFuzzedDatabase
 * and fuzzedImportSettings consume it in the layout the header describes, and write files through
 * writeScratchFile and removeScratchFile.
 */
#include "FuzzSupport.h"

#include "shell/Prompter.h"
#include "database/Text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Answers every dialog "cancelled" and swallows every box: hundreds of thousands of runs a
// minute must not print a "File Error" each.
class SilentPrompter final : public Prompter
{
public:
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    void message(const Message &) override {}
};

// Both callbacks report success without touching the device, so no settings are read from or
// written to a file.
bool readNothing(QIODevice &, QSettings::SettingsMap &) { return true; }
bool writeNothing(QIODevice &, const QSettings::SettingsMap &) { return true; }

// Set once by initFuzzing and read by scratchFolder and the exit handler; it stays empty until
// initFuzzing has run.
QString scratch;

} // namespace

QByteArray FuzzInput::take(size_t n)
{
    // Clamps to what is left. With size 10, pos 8 and n 5, count is 2 and pos ends at 10. Once pos
    // equals size, every later take returns an empty array.
    const size_t count = pos + n <= size ? n : size - pos;
    QByteArray bytes(reinterpret_cast<const char *>(data + pos), int(count));
    pos += count;
    return bytes;
}

void initFuzzing()
{
    // QCoreApplication keeps references to argc and argv, so they are static and outlive it. The
    // static app is constructed only on the first call.
    static int argc = 1;
    static char name[] = "corvane-fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("CorvaneFuzz"));
    QCoreApplication::setApplicationName(QStringLiteral("CorvaneFuzz"));

    static SilentPrompter silent;
    setPrompter(&silent);

    // The spreadsheet remembers its folder through QSettings on every destruction.
    const QSettings::Format none = QSettings::registerFormat(QStringLiteral("none"), readNothing, writeNothing);
    QSettings::setDefaultFormat(none);
    QSettings::setPath(none, QSettings::UserScope, QStringLiteral("/dev/shm"));
    QSettings::setPath(none, QSettings::SystemScope, QStringLiteral("/dev/shm"));

    initTextTables();

    // Falls back to the system temporary folder where /dev/shm is absent. The process id in the
    // name keeps parallel fuzzing processes in separate folders.
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    scratch = QStringLiteral("%1/corvane-fuzz-%2/").arg(base).arg(::getpid());
    // Aborts rather than returning, because the targets look up settings.dat and the lookup files
    // in the working directory and would otherwise use whatever directory they started in.
    if (!QDir().mkpath(scratch) || !QDir::setCurrent(scratch)) {
        std::fprintf(stderr, "cannot use the scratch folder %s\n", qPrintable(scratch));
        std::abort();
    }
    // The folder and its contents are removed at normal exit; an abort skips atexit handlers and
    // leaves the folder behind.
    std::atexit([] { QDir(scratch).removeRecursively(); });
}

const QString &scratchFolder()
{
    return scratch;
}

void writeScratchFile(const QString &path, const char *data, size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data, qint64(size)) != qint64(size)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

void removeScratchFile(const QString &path)
{
    QFile::remove(path);
}

void writeFuzzedDatabase(FuzzInput &input, const QString &folder)
{
    static const char *const fileNames[] = {
        "index.dat", "city.dat", "club.dat", "club_comp.dat", "club_comp_history.dat", "colour.dat",
        "common_names.dat", "continent.dat", "first_names.dat", "nat_club.dat", "nation.dat", "nation_comp.dat",
        "nation_comp_history.dat", "officials.dat", "second_names.dat", "stadium.dat", "staff.dat",
        "staff_comp.dat", "staff_comp_history.dat", "staff_history.dat",
    };
    // All twenty sizes are read before any file bytes, so they form a 40-byte header. Past the end
    // of the input, word() yields 0, which writes an empty file rather than removing it.
    quint16 sizes[20];
    for (quint16 &s : sizes)
        s = input.word();
    for (int i = 0; i < 20; ++i) {
        const QString path = folder + QString::fromLatin1(fileNames[i]);
        // Removing the file clears one a previous run may have left, so the folder holds only what
        // this input describes.
        if (sizes[i] == 0xFFFF) {
            removeScratchFile(path);
            continue;
        }
        const QByteArray bytes = input.take(sizes[i]);
        writeScratchFile(path, bytes.constData(), size_t(bytes.size()));
    }
}

ImportSettings fuzzedImportSettings(uint8_t flags)
{
    ImportSettings settings;
    // Example: flags 0x35 folds accents and turns on short and long club names. It leaves the club
    // lookup and protected players off and gives a year adjustment of 3, so the adjustment always
    // lies in 0..15.
    settings.accents = (flags & 1) ? Accents::Fold : Accents::Keep;
    settings.clubNameLookup = flags & 2;
    settings.shortAndLongClubNames = flags & 4;
    settings.protectedPlayers = flags & 8;
    settings.yearAdjustment = flags >> 4;
    return settings;
}
