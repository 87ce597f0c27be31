#pragma once

// Helpers for making writes fail: a snapshot of a folder to compare against after the failure,
// and a file-size limit that stands in for a full disk.

#include <QByteArray>
#include <QMap>
#include <QString>

#include <sys/resource.h>

// Every entry of a folder (hidden ones included) with the bytes of the files; folders map to
// an empty array with a trailing "/" on their name.
QMap<QString, QByteArray> folderSnapshot(const QString &folder);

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
