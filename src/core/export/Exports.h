#pragma once

// The export functions of the catalogue. Each fills an empty spreadsheet with one header row
// and one data row per record, in table order, reads the loaded tables without changing
// them, and returns true. accents is how the club export's "CSV" names and the "(NO ACCENTS)"
// names fold accented letters: in the window, as the last matching run chose ("Ignore accents"
// until one runs); the others ignore it.

#include "database/Text.h"

class Spreadsheet;

bool exportCities(Spreadsheet &sheet, Accents accents = Accents::Fold);
bool exportClubs(Spreadsheet &sheet, Accents accents = Accents::Fold);
bool exportClubRosters(Spreadsheet &sheet, Accents accents = Accents::Fold);

bool exportStaffExtended(Spreadsheet &sheet, Accents accents = Accents::Fold);
bool exportStaffImporter(Spreadsheet &sheet, Accents accents = Accents::Fold);
bool exportStaffImporterNoAccents(Spreadsheet &sheet, Accents accents = Accents::Fold);
bool exportPlayersImporterNoAccents(Spreadsheet &sheet, Accents accents = Accents::Fold);
