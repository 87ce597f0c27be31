// Loads a database folder whose twenty files come from the input, then walks every reference
// the loaded tables hold and saves the result into a second folder.
//
// Input: twenty 16-bit little-endian sizes (index.dat first, then the table files in load
// order; 0xFFFF leaves the file out), then the bytes of the files back to back. A file whose
// bytes run out is written as far as they go.

#include "FuzzSupport.h"

#include "database/Database.h"
#include "database/Tables.h"
#include "database/Text.h"

#include <QDir>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace {

QString loadFolder;
QString saveFolder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    initFuzzing();
    loadFolder = scratchFolder() + QStringLiteral("load/");
    saveFolder = scratchFolder() + QStringLiteral("save/");
    QDir().mkpath(loadFolder);
    QDir().mkpath(saveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    writeFuzzedDatabase(input, loadFolder);

    Database database;
    if (!database.load(loadFolder + QStringLiteral("index.dat"))) {
        if (qEnvironmentVariableIsSet("CORVANE_FUZZ_VERBOSE"))
            std::fprintf(stderr, "not loaded:\n%s\n", qPrintable(database.failureDetails.join(QLatin1Char('\n'))));
        return 0;
    }
    if (qEnvironmentVariableIsSet("CORVANE_FUZZ_VERBOSE"))
        std::fprintf(stderr, "loaded %d people\n", database.tables().staff.size());

    // Every lookup the views and exports make from references found in the files.
    const Tables &t = database.tables();
    for (int p = 0; p < t.staff.size(); ++p) {
        const StaffRecord &s = t.staff.at(p);
        staffDisplayName(t, p);
        clubName(t, s.club);
        clubNameFolded(t, s.nationalClub, Accents::Fold);
        clubNameForExport(t, s.club);
        nationName(t, s.nation);
        nationNameForExport(t, s.nation);
        nameKey(t.firstNames, s.firstName, Accents::Keep);
        nameFolded(t.secondNames, s.secondName, Accents::Fold);
        nameForExport(t.commonNames, s.commonName);
    }
    for (const ClubRecord &club : t.clubs) {
        nationName(t, club.nation);
        competitionName(t, club.division);
    }

    // A database that loaded must also save, and the saved folder must load again.
    // What the tables do not hold (a partial record, bytes outside the stretches) is let go.
    if (!database.save(saveFolder + QStringLiteral("index.dat"), Database::Losses::Accept)) {
        std::fprintf(stderr, "a database that loaded could not be saved:\n%s\n", qPrintable(database.failureDetails.join(QLatin1Char('\n'))));
        std::abort();
    }
    Database reloaded;
    if (!reloaded.load(saveFolder + QStringLiteral("index.dat"))) {
        std::fprintf(stderr, "a saved database could not be loaded again:\n%s\n", qPrintable(reloaded.failureDetails.join(QLatin1Char('\n'))));
        std::abort();
    }
    return 0;
}
