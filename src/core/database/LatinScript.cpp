#include "database/LatinScript.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <string>

namespace {

// A transliterator by its ICU id, made on first use (making one reads its rules) and kept.
icu::Transliterator *transliterator(const char *id)
{
    static std::map<std::string, std::unique_ptr<icu::Transliterator>> made;
    auto known = made.find(id);
    if (known == made.end()) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> created(
            icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8(id), UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            created.reset();
        known = made.emplace(id, std::move(created)).first;
    }
    return known->second.get();
}

bool isGreek(ushort u)
{
    return (u >= 0x0370 && u <= 0x03FF) || (u >= 0x1F00 && u <= 0x1FFF);
}

bool isCyrillic(ushort u)
{
    return u >= 0x0400 && u <= 0x052F;
}

// The romanisation a word of Cyrillic letters takes: its letters tell Serbian and Macedonian
// (ђ ј љ њ ћ џ ѓ ќ ѕ) and Ukrainian (є і ї ґ) from Russian, whose system also serves the
// languages that share its letters. Letters the chosen system lacks go by the general one.
const char *cyrillicSystem(QStringView run)
{
    for (const QChar c : run) {
        switch (c.toLower().unicode()) {
        case 0x0452: case 0x0458: case 0x0459: case 0x045A: case 0x045B: case 0x045F: // ђ ј љ њ ћ џ
        case 0x0453: case 0x045C: case 0x0455:                                         // ѓ ќ ѕ
            return "Serbian-Latin/BGN; Any-Latin";
        case 0x0454: case 0x0456: case 0x0457: case 0x0491: // є і ї ґ
            return "Ukrainian-Latin/BGN; Any-Latin";
        default:
            break;
        }
    }
    return "Russian-Latin/BGN; Any-Latin";
}

} // namespace

QString latinScript(QStringView run)
{
    if (run.isEmpty())
        return QString();
    const char *id = "Any-Latin";
    for (const QChar c : run) {
        if (isGreek(c.unicode())) {
            id = "Greek-Latin";
            break;
        }
        if (isCyrillic(c.unicode())) {
            id = cyrillicSystem(run);
            break;
        }
    }
    icu::Transliterator *latin = transliterator(id);
    if (!latin)
        return run.toString();
    icu::UnicodeString text(reinterpret_cast<const UChar *>(run.utf16()), int32_t(run.size()));
    latin->transliterate(text);
    // Some systems write an accented letter as the letter and its accent apart.
    QString result = QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length()).normalized(QString::NormalizationForm_C);
    // The signs BGN/PCGN writes for the soft and hard signs and between letters that would
    // otherwise read as one sound have no place in a footballer's name.
    for (const ushort sign : {ushort(0x02B9), ushort(0x02BA), ushort(0x00B7)})
        result.remove(QChar(sign));
    return result;
}
