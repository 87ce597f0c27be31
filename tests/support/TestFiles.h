#pragma once

// Reading files and folders back in tests: the bytes of one file and a snapshot of a folder,
// so that "the folder is untouched" and "these bytes were written" are checked the same way
// everywhere.

#include <QByteArray>
#include <QMap>
#include <QString>

// The bytes of the file at path; empty when it is missing or cannot be read.
QByteArray fileBytes(const QString &path);

// Every entry under folder, hidden ones included, by its path relative to folder: files with
// their bytes, folders (their entries follow) with an empty array and a trailing "/".
QMap<QString, QByteArray> folderSnapshot(const QString &folder);
