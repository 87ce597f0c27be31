#pragma once

// Large tables in memory: the tables of a game database and the text of a large spreadsheet fill
// tens of megabytes, each page of which the system hands out, zeroed, on first touch. Where the
// system offers large pages, a large block asks for them: a few dozen faults instead of tens of
// thousands, which halves what filling the block costs the system.

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

// Advises the system to back the whole large pages within [start, start + bytes) by large pages;
// nothing for a block that holds none (a few megabytes of a table of clubs or first names already
// do), or where the system has no such advice.
inline void adviseLargePages(const void *start, qint64 bytes)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    constexpr quintptr large = 2 << 20;
    const quintptr from = (quintptr(start) + large - 1) & ~(large - 1);
    const quintptr to = (quintptr(start) + quintptr(bytes)) & ~(large - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#else
    Q_UNUSED(start)
    Q_UNUSED(bytes)
#endif
}
