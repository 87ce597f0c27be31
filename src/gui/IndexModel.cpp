/*
 * Shows the directory records of a database's index as a five-column table, reading
 * tables.directory afresh on each call. The constructor hooks the directory notifier so that a
 * rewrite of the directory is bracketed by beginResetModel() and endResetModel(). The resetting
 * flag keeps those two calls paired.
 */
#include "IndexModel.h"

#include "database/Database.h"
#include "database/Text.h"

IndexModel::IndexModel(const Database &database, QObject *parent)
    : QAbstractTableModel(parent)
    , tables(database.tables())
{
    connect(&database.directoryNotifier(), &DirectoryNotifier::aboutToChange, this, [this] {
        // A second aboutToChange before changed starts no second reset.
        if (!resetting) {
            resetting = true;
            beginResetModel();
        }
    });
    connect(&database.directoryNotifier(), &DirectoryNotifier::changed, this, [this] {
        // A changed that follows no aboutToChange ends nothing.
        if (resetting) {
            resetting = false;
            endResetModel();
        }
    });
}

int IndexModel::rowCount(const QModelIndex &) const
{
    return tables.directory.size();
}

int IndexModel::columnCount(const QModelIndex &) const
{
    return 5;
}

QVariant IndexModel::data(const QModelIndex &index, int role) const
{
    const QVector<IndexRecord> &directory = tables.directory;
    // Only display and edit roles give a value; any other role gives an empty one.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    // The row is checked against the directory's size now, which may have changed since the view
    // last asked.
    if (index.row() < 0 || index.row() >= directory.size())
        return QVariant();
    const IndexRecord &entry = directory.at(index.row());
    switch (index.column()) {
    case 0:
        // Stops at the end of the field when the name has no zero byte.
        return decodeRecordText(entry.fileName, int(sizeof(entry.fileName)));
    case 1:
        return int(entry.id);
    case 2:
        return int(entry.recordCount);
    case 3:
        return int(entry.offset);
    case 4:
        return int(entry.version);
    default:
        return QVariant();
    }
}

QVariant IndexModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    switch (section) {
    case 0:
        return QStringLiteral("Filename");
    case 1:
        return QStringLiteral("ID");
    case 2:
        return QStringLiteral("Records");
    case 3:
        return QStringLiteral("Offest");
    case 4:
        return QStringLiteral("Version");
    default:
        return QVariant();
    }
}
