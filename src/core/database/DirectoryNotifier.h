#pragma once

// Tells views over the directory that a load or save is about to rewrite it and has done so,
// so that a model kept from an earlier Open can reset itself instead of showing stale rows.

#include <QObject>

class DirectoryNotifier : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void aboutToChange();
    void changed();
};
