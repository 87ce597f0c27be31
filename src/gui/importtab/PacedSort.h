#pragma once

// A stable sort of many rows by a key, done in steps short enough for the window to process its
// events between them: the keys are worked out a batch of rows at a time (a key may need the
// row's review worded, tens of microseconds each), then blocks of rows are sorted and merged
// pass by pass. Rows with equal keys keep their order, ascending or descending.

#include <QString>
#include <QVector>

#include <functional>

class QElapsedTimer;

class PacedSort
{
public:
    // What a row is sorted by: the number first, then the text (compared code point by code
    // point, so callers fold case and accents first).
    struct Key
    {
        qint64 number = 0;
        QString text;
    };
    using KeyOf = std::function<Key(int row)>;

    // Sorts rows (each an index below rowCount) by keyOf(row).
    PacedSort(QVector<int> rows, int rowCount, KeyOf keyOf, bool descending);

    // Works until clock has passed untilMs or the sort is done; true once done.
    bool run(const QElapsedTimer &clock, qint64 untilMs);
    bool isDone() const { return phase == Phase::Done; }
    // The rows in order, once done.
    const QVector<int> &result() const { return rows; }
    // How far the work is, 0 to 100: keying takes most of it.
    int percent() const;

private:
    enum class Phase { Keys, Blocks, Merges, Done };
    bool less(int a, int b) const;
    void sortBlock();
    void mergePair();

    static constexpr int blockSize = 2048;
    QVector<int> rows;
    QVector<int> buffer;
    QVector<Key> keys; // by row
    KeyOf keyOf;
    bool descending = false;
    Phase phase = Phase::Keys;
    int next = 0;  // the next row to key, block to sort or pair to merge
    int width = 0; // the length of the runs being merged
};
