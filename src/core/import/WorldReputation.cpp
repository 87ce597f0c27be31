/*
 * Maps a transfer value to one of 201 reputation bands, and a band to a reputation amount. The
 * thresholds table is laid out in six stretches of even steps. forValue works out the band from
 * those same stretches by arithmetic instead of searching the table, so the two must keep the same
 * breakpoints.
 */
#include "import/WorldReputation.h"

#include <algorithm>

const std::array<quint32, WorldReputation::bandCount> &WorldReputation::thresholds()
{
    static const std::array<quint32, bandCount> table = [] {
        std::array<quint32, bandCount> t{};
        for (int i = 0; i < bandCount; ++i) {
            if (i <= 20)
                t[i] = 25000u * i;
            else if (i <= 30)
                t[i] = 500000u + 50000u * (i - 20);
            else if (i <= 100)
                t[i] = 1000000u + 100000u * (i - 30);
            else if (i <= 110)
                t[i] = 8000000u + 200000u * (i - 100);
            else if (i <= 170)
                t[i] = 10000000u + 500000u * (i - 110);
            else
                t[i] = 40000000u + 2000000u * (i - 170);
        }
        return t;
    }();
    return table;
}

int WorldReputation::forValue(quint32 value)
{
    // The bands are evenly spaced within each stretch of the table: the band is counted out
    // by one division instead of searched for (an import asks once per row).
    struct Stretch
    {
        quint32 from;
        int firstBand;
        quint32 step;
    };
    static constexpr Stretch stretches[] = {
        {40000000u, 170, 2000000u}, {10000000u, 110, 500000u}, {8000000u, 100, 200000u},
        {1000000u, 30, 100000u},    {500000u, 20, 50000u},     {0u, 0, 25000u},
    };
    // T200 is 100,000,000, and any value from there up is the top band. Stretches are listed from
    // the highest start down, so the first one at or below the value is its stretch. Example:
    // 1,250,000 falls in the stretch that starts at 1,000,000 (band 30, step 100,000), giving 30 +
    // 2 = 32, between T32 = 1,200,000 and T33 = 1,300,000.
    if (value >= 100000000u)
        return bandCount - 1;
    for (const Stretch &s : stretches) {
        if (value >= s.from)
            return s.firstBand + int((value - s.from) / s.step);
    }
    return 0;
}

qint32 WorldReputation::amountFor(int reputation)
{
    // The two formulas meet at 110 and 111, both giving 11000; reputation 0 gives 0, which is
    // raised to 100.
    const qint32 amount = reputation <= 110 ? reputation * 100 : (reputation - 100) * 1000;
    return std::max<qint32>(amount, 100);
}
