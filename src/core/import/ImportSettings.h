#pragma once

// The seven import settings of the "Transfer Import" tab, as the matching and the import
// read them. The tab's settings panel fills one from its widgets; corvane-cli from its options.

#include "database/Text.h"

struct ImportSettings
{
    Accents accents = Accents::Fold;    // "Accent Matching": "Ignore accents" (Keep: "Use accents")
    bool clubNameLookup = true;         // "Club Name Lookup": "Enabled" applies vlookup_clubs.csv
    bool shortAndLongClubNames = true;  // "Club Name Source": "Short and Long" (false: "Short Only")
    bool firstNameLookup = true;        // "First Name Lookup": stored and restored only
    bool protectedPlayers = true;       // "Protected Players": "Enabled"
    double exchangeRate = 1.0;          // "Exchange Rate", 0 to 99.99
    int yearAdjustment = 0;             // "Year Adjustment", 0 to 99
};
