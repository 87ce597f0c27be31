/*
 * Keeps the state of one sort across calls to run, so that each call does a bounded amount of work
 * and then returns. First every row's key is computed into keys, indexed by row number. Then
 * blocks of 2048 positions are stable-sorted. Finally runs are merged pairwise into buffer and
 * swapped back, and their width doubles with each pass.
 */
#include "importtab/PacedSort.h"

#include <QElapsedTimer>

#include <algorithm>

PacedSort::PacedSort(QVector<int> sortedRows, int rowCount, KeyOf key, bool descendingOrder)
    : rows(std::move(sortedRows))
    , keys(rowCount)
    , keyOf(std::move(key))
    , descending(descendingOrder)
{
}

bool PacedSort::less(int a, int b) const
{
    // Descending swaps the arguments rather than negating the result, so equal keys still compare
    // false both ways and keep their order.
    const Key &x = keys.at(descending ? b : a);
    const Key &y = keys.at(descending ? a : b);
    if (x.number != y.number)
        return x.number < y.number;
    return x.text < y.text;
}

void PacedSort::sortBlock()
{
    const int begin = next * blockSize;
    const int end = qMin(rows.size(), begin + blockSize);
    std::stable_sort(rows.begin() + begin, rows.begin() + end, [this](int a, int b) { return less(a, b); });
    ++next;
}

// Merges the next two neighbouring runs of the pass into the buffer; a run without a partner
// is copied as it is. std::merge takes from the first run on equal keys, which keeps the sort
// stable.
void PacedSort::mergePair()
{
    const int begin = next * 2 * width;
    const int middle = qMin(rows.size(), begin + width);
    const int end = qMin(rows.size(), begin + 2 * width);
    std::merge(rows.cbegin() + begin, rows.cbegin() + middle, rows.cbegin() + middle, rows.cbegin() + end,
               buffer.begin() + begin, [this](int a, int b) { return less(a, b); });
    ++next;
}

bool PacedSort::run(const QElapsedTimer &clock, qint64 untilMs)
{
    while (phase != Phase::Done) {
        switch (phase) {
        case Phase::Keys:
            // A batch between looks at the clock: wording a row takes tens of microseconds.
            for (int end = qMin(rows.size(), next + 64); next < end; ++next)
                keys[rows.at(next)] = keyOf(rows.at(next));
            // Dropping keyOf frees whatever it captured once all keys are in.
            if (next == rows.size()) {
                keyOf = nullptr;
                phase = Phase::Blocks;
                next = 0;
            }
            break;
        case Phase::Blocks:
            if (next * blockSize < rows.size()) {
                sortBlock();
                break;
            }
            phase = Phase::Merges;
            width = blockSize;
            next = 0;
            buffer.resize(rows.size());
            break;
        case Phase::Merges:
            // For 5000 rows the blocks are [0,2048), [2048,4096) and [4096,5000). Width 2048
            // merges the first two and copies the third alone. Width 4096 merges [0,4096) with
            // [4096,5000). Width 8192 is at least 5000, so the sort is done. An empty list passes
            // every phase in one call.
            if (width >= rows.size()) {
                phase = Phase::Done;
                buffer = QVector<int>();
                keys = QVector<Key>();
                break;
            }
            if (next * 2 * width < rows.size()) {
                mergePair();
                break;
            }
            rows.swap(buffer);
            width *= 2;
            next = 0;
            break;
        case Phase::Done:
            break;
        }
        // The clock is read only after a step, so every call advances by at least one step.
        if (clock.elapsed() >= untilMs)
            break;
    }
    return phase == Phase::Done;
}

int PacedSort::percent() const
{
    if (rows.isEmpty())
        return 100;
    switch (phase) {
    case Phase::Keys:
        // Keying reports 0 to 89; blocks and merges all report 90.
        return int(qint64(next) * 90 / rows.size());
    case Phase::Blocks:
    case Phase::Merges:
        return 90;
    case Phase::Done:
        break;
    }
    return 100;
}
