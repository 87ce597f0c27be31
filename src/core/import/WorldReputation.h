#pragma once

// The world reputation a transfer value stands for: 201 ascending value thresholds, one per
// reputation band, and the reputation amount that goes with a band.

#include <QtGlobal>

#include <array>

class WorldReputation
{
public:
    static constexpr int bandCount = 201;

    // The thresholds T0 to T200, built once on first use.
    static const std::array<quint32, bandCount> &thresholds();
    // The number of thresholds at or below value, minus one: 0 below the first band, 200 from T200 up.
    static int forValue(quint32 value);
    // reputation × 100 up to 110, (reputation − 100) × 1000 above, at least 100.
    static qint32 amountFor(int reputation);
};
