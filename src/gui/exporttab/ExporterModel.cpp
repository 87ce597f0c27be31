/*
 * Presents the exporter's entries, held by reference, as a flat three-column table for a list view
 * and a widget mapper. data answers only for existing rows and the three known columns.
 * appendEntry is the way to add rows while views are attached.
 */
#include "exporttab/ExporterModel.h"

ExporterModel::ExporterModel(QVector<ExportEntry> &entries, QObject *parent)
    : QAbstractTableModel(parent)
    , entries(entries)
{
}

int ExporterModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : entries.size();
}

int ExporterModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant ExporterModel::data(const QModelIndex &index, int role) const
{
    // EditRole is answered too because QDataWidgetMapper fills its fields through the delegate,
    // which reads that role.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    if (!index.isValid() || index.row() < 0 || index.row() >= entries.size())
        return {};
    const ExportEntry &entry = entries[index.row()];
    switch (index.column()) {
    case 0:
        return entry.title;
    case 1:
        return entry.description;
    case 2:
        return int(entry.id);
    default:
        return {};
    }
}

QVariant ExporterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Row headers number from 1, e.g. section 0 shows 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    switch (section) {
    case 0:
        return QStringLiteral("Title");
    case 1:
        return QStringLiteral("Description");
    case 2:
        return QStringLiteral("ID");
    default:
        return {};
    }
}

void ExporterModel::appendEntry(const ExportEntry &entry)
{
    const int row = entries.size();
    // row is the size before appending, so the announced range is exactly the new last row.
    beginInsertRows(QModelIndex(), row, row);
    entries.append(entry);
    endInsertRows();
}
