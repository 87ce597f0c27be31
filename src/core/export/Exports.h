#pragma once

// The export functions of the catalogue. Each announces its rows to the sink, puts one header
// row and one data row per record, in table order, reads the loaded tables without changing
// them, and returns true. accents is how the club export's "CSV" names and the "(NO ACCENTS)"
// names fold accented letters: in the window, as the last matching run chose ("Ignore accents"
// until one runs); the others ignore it.

#include "database/Text.h"

class ExportSink;

bool exportCities(ExportSink &sink, Accents accents = Accents::Fold);
bool exportClubs(ExportSink &sink, Accents accents = Accents::Fold);
bool exportClubRosters(ExportSink &sink, Accents accents = Accents::Fold);

bool exportStaffExtended(ExportSink &sink, Accents accents = Accents::Fold);
bool exportStaffImporter(ExportSink &sink, Accents accents = Accents::Fold);
bool exportStaffImporterNoAccents(ExportSink &sink, Accents accents = Accents::Fold);
bool exportPlayersImporterNoAccents(ExportSink &sink, Accents accents = Accents::Fold);
