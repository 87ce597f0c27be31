#pragma once

// The "Index" tab's read-only table over the live directory of a database's index.dat. It holds no copy:
// every call reads the directory as it is now and checks the row against its current size,
// and a load or save that rewrites the directory resets the model.

#include <QAbstractTableModel>

class Database;
struct Tables;

class IndexModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit IndexModel(const Database &database, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const Tables &tables;
    bool resetting = false;
};
