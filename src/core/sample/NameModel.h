#pragma once

// Invented names in the style of a list of examples. Each letter is chosen by the two before it,
// as often as it follows them in the examples (now and then by the one before it alone, which
// gives names the examples do not hold), so a model of a few dozen real-looking names makes
// thousands of new ones of the same look and length, with the same letters.

#include <QString>
#include <QStringList>

#include <vector>

class SampleRandom;

class NameModel
{
public:
    NameModel() = default;
    explicit NameModel(const QStringList &examples);

    // A name of minLength to maxLength characters (it may be one of the examples); empty when
    // the model has no examples or none of its tries falls within the lengths.
    QString make(SampleRandom &random, int minLength, int maxLength) const;

private:
    // Letters are numbered in the order of the alphabet the examples use; 0 marks a name's end,
    // 1 stands before its first letter and 2 for "any letter" in the context of one letter.
    struct Next
    {
        int letter;
        int upTo; // running total of the weights up to and including this letter
    };
    struct Followers
    {
        int first = 0; // position in nexts
        int count = 0;
    };
    int symbols = 0;                 // letters of the alphabet plus the three markers
    std::vector<QChar> alphabet;     // by letter number minus 3
    std::vector<Followers> contexts; // by (letter before) * symbols + (last letter)
    std::vector<Next> nexts;
};
