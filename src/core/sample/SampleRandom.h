#pragma once

// The random numbers of the sample database and its transfer spreadsheets: a fixed generator
// (splitmix64) rather than the library's, so that the sample's bytes never depend on the Qt or
// compiler version. Integer arithmetic only: the same seed gives the same numbers everywhere.

#include <QtGlobal>

#include <cstddef>

class SampleRandom
{
public:
    explicit SampleRandom(quint64 seed) : state(seed) {}

    quint64 next()
    {
        quint64 z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return n <= 0 ? 0 : int(next() % quint64(n)); }
    int between(int low, int high) { return low + below(high - low + 1); } // inclusive
    bool chance(int percent) { return below(100) < percent; }
    // Below n, the low values more often than the high ones (the smaller of two draws): the
    // first entries of a list of names are the common ones.
    int belowSkewed(int n) { return qMin(below(n), below(n)); }
    void fill(void *bytes, size_t n)
    {
        auto *out = static_cast<unsigned char *>(bytes);
        for (size_t i = 0; i < n; ++i)
            out[i] = static_cast<unsigned char>(next());
    }

private:
    quint64 state;
};
