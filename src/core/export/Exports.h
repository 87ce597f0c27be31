#pragma once

// The export functions of the catalogue. Each announces its rows to the sink, puts one header
// row and one data row per record, in table order, reads the tables it is given without
// changing them, and returns true. accents is how the club export's "CSV" names and the "(NO ACCENTS)"
// names fold accented letters: in the window, as the last matching run chose ("Ignore accents"
// until one runs); the others ignore it.

#include "database/Text.h"

class ExportSink;
struct Tables;

bool exportCities(const Tables &tables, ExportSink &sink, Accents accents = Accents::Fold);
bool exportClubs(const Tables &tables, ExportSink &sink, Accents accents = Accents::Fold);
bool exportClubRosters(const Tables &tables, ExportSink &sink, Accents accents = Accents::Fold);

bool exportStaffExtended(const Tables &tables, ExportSink &sink, Accents accents = Accents::Fold);
bool exportStaffImporter(const Tables &tables, ExportSink &sink, Accents accents = Accents::Fold);
bool exportStaffImporterNoAccents(const Tables &tables, ExportSink &sink, Accents accents = Accents::Fold);
bool exportPlayersImporterNoAccents(const Tables &tables, ExportSink &sink, Accents accents = Accents::Fold);
