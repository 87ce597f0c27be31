#pragma once

// Stand-in for the directory model until the database subsystem's IndexModel is merged;
// app/CMakeLists.txt puts this folder on the include path only while database/IndexModel.h
// is missing. Shows no rows.

#include <QAbstractTableModel>

class IndexModel : public QAbstractTableModel
{
public:
    explicit IndexModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}
    int rowCount(const QModelIndex & = QModelIndex()) const override { return 0; }
    int columnCount(const QModelIndex & = QModelIndex()) const override { return 0; }
    QVariant data(const QModelIndex &, int = Qt::DisplayRole) const override { return {}; }
};
