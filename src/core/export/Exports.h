#pragma once

// The export functions of the catalogue. Each fills an empty spreadsheet with one header row
// and one data row per record, in table order, reads the loaded tables without changing
// them, and returns true.

class Spreadsheet;

bool exportCities(Spreadsheet &sheet);
bool exportClubs(Spreadsheet &sheet);
bool exportClubRosters(Spreadsheet &sheet);

bool exportStaffExtended(Spreadsheet &sheet);
bool exportStaffImporter(Spreadsheet &sheet);
bool exportStaffImporterNoAccents(Spreadsheet &sheet);
bool exportPlayersImporterNoAccents(Spreadsheet &sheet);
