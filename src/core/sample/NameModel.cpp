/*
 * Builds a letter model from example names and draws new names from it. The constructor numbers
 * the letters the examples use and counts how often each letter follows each pair of letters and
 * each single letter. It then flattens those counts into contexts (one slice per context) and
 * nexts (cumulative weights). make walks these tables, picking each letter in proportion to its
 * weight until it draws the end marker.
 */
#include "sample/NameModel.h"

#include "sample/SampleRandom.h"

#include <algorithm>
#include <map>

namespace {

constexpr int end = 0;   // follows a name's last letter
constexpr int start = 1; // stands before its first
constexpr int none = 2;  // in place of the letter before: the context of the last letter alone
constexpr int firstLetter = 3;
constexpr int fallBackPercent = 20;

} // namespace

NameModel::NameModel(const QStringList &examples)
{
    for (const QString &example : examples)
        alphabet.insert(alphabet.end(), example.begin(), example.end());
    std::sort(alphabet.begin(), alphabet.end(), [](QChar a, QChar b) { return a.unicode() < b.unicode(); });
    alphabet.erase(std::unique(alphabet.begin(), alphabet.end()), alphabet.end());
    symbols = int(alphabet.size()) + firstLetter;
    const auto number = [this](QChar c) {
        return int(std::lower_bound(alphabet.begin(), alphabet.end(), c,
                                    [](QChar a, QChar b) { return a.unicode() < b.unicode(); })
                   - alphabet.begin())
               + firstLetter;
    };

    // Ordered maps, so that the weights are laid out the same way in every run. Each letter is
    // counted after its two letters before, and after its one letter before alone.
    std::map<int, std::map<int, int>> counts;
    for (const QString &example : examples) {
        int before = start, last = start;
        for (int i = 0; i <= example.size(); ++i) {
            const int letter = i < example.size() ? number(example.at(i)) : end;
            // Example: with the alphabet A, a, n numbered 3, 4, 5, "Ana" counts 3 after (1,1), 5
            // after (1,3), 4 after both (3,5) and (2,5), and the end 0 after (5,4) and (2,4). The
            // second letter gets no one-letter count, because make never falls back while before
            // is start.
            ++counts[before * symbols + last][letter];
            if (before != start)
                ++counts[none * symbols + last][letter];
            before = last;
            last = letter;
        }
    }
    contexts.resize(size_t(symbols) * size_t(symbols));
    for (const auto &[context, letters] : counts) {
        // Each context's followers sit next to each other in nexts, in letter order with upTo
        // rising, so make can pick one with a single draw below the last upTo.
        contexts[size_t(context)] = {int(nexts.size()), int(letters.size())};
        int total = 0;
        for (const auto &[letter, weight] : letters) {
            total += weight;
            nexts.push_back({letter, total});
        }
    }
}

QString NameModel::make(SampleRandom &random, int minLength, int maxLength) const
{
    if (nexts.empty())
        return QString();
    QString name;
    name.reserve(maxLength + 1);
    for (int attempt = 0; attempt < 50; ++attempt) {
        name.clear();
        int before = start, last = start;
        // A name may grow to maxLength + 1 here; that ends the try without returning it, so a
        // longer name is never given.
        while (name.size() <= maxLength) {
            const bool fallBack = before != start && random.below(100) < fallBackPercent;
            const Followers &f = contexts[size_t((fallBack ? none : before) * symbols + last)];
            // A one-letter context the examples never counted has no followers, and the try is
            // given up.
            if (f.count == 0)
                break;
            const Next *choices = nexts.data() + f.first;
            const int pick = random.below(choices[f.count - 1].upTo);
            int i = 0;
            while (choices[i].upTo <= pick)
                ++i;
            const int letter = choices[i].letter;
            if (letter == end) {
                if (name.size() >= minLength)
                    return name;
                break;
            }
            if (letter == last && last == before)
                break; // no letter three times over
            name += alphabet[size_t(letter - firstLetter)];
            before = last;
            last = letter;
        }
    }
    return QString();
}
