#pragma once

// The project's sample game database: a deterministic, self-consistent folder at the scale of
// a complete game database (or a few hundred staff), used by corvane-cli sample, the tests and
// the benchmarks. The same arguments always give the same bytes.

#include <QString>

struct Tables;

// Sizes of the sample at full scale; the small sample is a fixed few hundred staff.
struct SampleCounts
{
    int nations = 0;
    int clubs = 0;
    int players = 0;
    int nonPlayers = 0;
    int secondNames = 0;
};
SampleCounts sampleCounts(bool small);

// Replaces tables by the sample, already validated (rosters, counts and the directory filled
// in). Later steps (e.g. the transfer spreadsheet of the sample) read it there.
void buildSampleTables(Tables &tables, bool small);

// Builds the sample and writes the twenty files into folder (created when missing) through the
// database's own save. On failure returns false and describes it in error: the folder that
// could not be created, or the files that could not be written.
// With SampleFiles::WithTransfers, also the sample's transfers.csv and its protected-players
// example beside it, as corvane-cli sample writes them.
enum class SampleFiles { DatabaseOnly, WithTransfers };
bool writeSampleDatabase(const QString &folder, bool small, QString *error, SampleFiles files = SampleFiles::DatabaseOnly);
