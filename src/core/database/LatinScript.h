#pragma once

// Letters of other scripts written in Latin letters, so that a name the game's text cannot
// hold (Cyrillic, Greek, any script but the Latin one) is stored as its standard romanisation
// instead of a row of "?": Cyrillic by the BGN/PCGN system of the language its letters show
// (Serbian, Ukrainian, else Russian), Greek by ISO 843, any other script by the Unicode
// transliterations. The ICU transliterators do the work.

#include <QString>
#include <QStringView>

// One run of letters the game cannot store (a word of another script), in Latin letters.
// Letters no transliteration knows are left as they are.
QString latinScript(QStringView run);
