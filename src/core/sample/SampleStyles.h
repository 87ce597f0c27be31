#pragma once

// The look of the sample database's world: the families of nations that share the style of their
// names, with example names for each, and the nations themselves as the game's database spells
// them. Every letter used is one a record text can store (Latin-1 and the game's further letters).

struct LanguageGroup
{
    // Examples, separated by blanks, the most common first; "_" stands for a blank inside a name.
    const char *firstNames;
    const char *surnames;
    const char *cities;
    const char *surnamePrefixes; // "|"-separated, each ending in its joint ("van |Al-"); may be empty
    const char *cityForms;       // ";"-separated forms of a town's name, "%1" the name itself
    const char *clubPatterns;    // ";"-separated; "%1" is the city, "|" separates the long and short form
    const char *nicknameEnds;    // endings that make nicknames of first names; may be empty
    const char *doubleSurnameJoint; // how two family names are joined
    int doubleSurnames;          // percent of family names made of two
    int commonNameShare;         // percent of players known by a common name
    int commonNameWeight;        // how many common names its nations keep, relative to the others
};

struct NationSpec
{
    const char *name;
    const char *shortName;
    int group;     // index into sampleLanguageGroups
    int weight;    // relative size of the nation's football: clubs, people, names
    int continent; // 0 Europe, 1 Africa, 2 South America, 3 North & Central America, 4 Asia, 5 Oceania
};

extern const LanguageGroup sampleLanguageGroups[];
extern const int sampleLanguageGroupCount;
extern const NationSpec sampleNations[];
extern const int sampleNationCount;
