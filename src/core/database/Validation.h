#pragma once

#include <QtGlobal>

class ProgressWindow;
struct Tables;

// Recomputes the derived data (rosters, name use counts, cached name texts, nation counts,
// years of birth) and ends with the directory update, in eight labelled progress steps.
void validate(Tables &tables, ProgressWindow &progress);

// Places one staff member into one club's rosters by job code; true when every place the
// job asks for was taken.
bool addToRoster(Tables &tables, qint32 combinedClubId, qint32 staffPosition, qint8 jobCode);
