#pragma once

// Helpers for making writes fail: a file-size limit that stands in for a full disk (compare
// the folder before and after with folderSnapshot).

#include "support/TestFiles.h"

#include <sys/resource.h>

// While alive, no file can grow beyond limit bytes: a write past it fails with EFBIG instead
// of raising SIGXFSZ, as on a full disk. The previous limit and signal action come back after.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t limit);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    struct rlimit previous;
    void (*previousHandler)(int);
};
