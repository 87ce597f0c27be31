#pragma once

// The project's sample game database: a deterministic, self-consistent folder of the shape of a
// complete game database (its table sizes, its id numbering, every player filled in), or a few
// hundred staff, used by corvane-cli sample, the tests and the benchmarks. The same arguments
// always give the same bytes.

#include <QString>

struct Tables;

// The sizes the sample is built to. At full scale these are the game's own: 229 nations, 8,254
// cities, 11,778 clubs and two national sides a nation, 433 club and 19 national competitions,
// 61,237 first, 125,615 second and 13,458 common names, 140,568 players among 163,000 staff.
struct SampleCounts
{
    int nations = 0;
    int cities = 0;
    int clubs = 0;
    int clubComps = 0;   // at least; every nation has its divisions
    int nationComps = 0;
    int firstNames = 0;
    int secondNames = 0;
    int commonNames = 0;
    int players = 0;
    int nonPlayers = 0;
    int officials = 0;
    int staffHistory = 0;
    int staffCompHistory = 0;
    int clubCompHistory = 0;
    int nationCompHistory = 0;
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
