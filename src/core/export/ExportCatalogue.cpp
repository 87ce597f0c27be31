/*
 * Builds the list of exports from a fixed table and finds an entry in it by ID or title. Each
 * entry's ID is its position in the table, so the table's order decides the IDs that callers pass
 * to findExport. The three entries marked transferLayout are the exports written in the transfer
 * import's layout.
 */
#include "export/ExportCatalogue.h"

#include "export/Exports.h"

QVector<ExportEntry> exportCatalogue()
{
    struct Item
    {
        const char *title;
        const char *description;
        bool (*run)(const Tables &, ExportSink &, Accents);
        bool transferLayout;
    };
    // Reordering these entries changes every later ID, and any ID that callers already use then
    // names a different export.
    static const Item items[] = {
        {"Cities", "List of cities.", exportCities, false},
        {"Clubs", "List of clubs.", exportClubs, false},
        {"Club Rosters", "Club roster list in the form of Staff Id numbers. This is primarily for testing purposes.",
         exportClubRosters, false},
        {"Staff List (Extended)", "Staff list with extended data.", exportStaffExtended, false},
        {"Staff List (Transfer Importer Format)", "Staff list formatted as a Transfer Importer spreadsheet.",
         exportStaffImporter, true},
        {"Staff List (Transfer Importer Format) (NO ACCENTS)",
         "Staff list formatted as a Transfer Importer spreadsheet (no accents in staff and club names).",
         exportStaffImporterNoAccents, true},
        {"Player List (Transfer Importer Format) (NO ACCENTS)",
         "Players (only) list formatted as a Transfer Importer spreadsheet (no accents in staff and club names).",
         exportPlayersImporterNoAccents, true},
    };

    QVector<ExportEntry> catalogue;
    catalogue.reserve(int(sizeof items / sizeof items[0]));
    for (const Item &item : items) {
        ExportEntry entry;
        // Read before the append, so the IDs run 0, 1, 2 and so on with no gaps.
        entry.id = qint16(catalogue.size());
        entry.title = QString::fromLatin1(item.title);
        entry.description = QString::fromLatin1(item.description);
        entry.run = item.run;
        entry.transferLayout = item.transferLayout;
        catalogue.append(entry);
    }
    return catalogue;
}

int findExport(const QVector<ExportEntry> &catalogue, const QString &idOrTitle)
{
    bool isNumber = false;
    // Any text that parses as a base-10 number is matched only against IDs, so "7" gives -1
    // without any title being checked.
    const int id = idOrTitle.toInt(&isNumber, 10);
    if (isNumber) {
        for (int i = 0; i < catalogue.size(); ++i) {
            if (catalogue[i].id == id)
                return i;
        }
        return -1;
    }
    for (int i = 0; i < catalogue.size(); ++i) {
        // Titles match only exactly, case included.
        if (catalogue[i].title == idOrTitle)
            return i;
    }
    return -1;
}
