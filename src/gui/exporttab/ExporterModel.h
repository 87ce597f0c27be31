#pragma once

#include "export/ExportEntry.h"

#include <QAbstractTableModel>
#include <QVector>

// The tab's list of exports: column 0 the title, 1 the description, 2 the ID.
class ExporterModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    ExporterModel(QVector<ExportEntry> &entries, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Appends to the tab's entries and tells the views.
    void appendEntry(const ExportEntry &entry);

private:
    QVector<ExportEntry> &entries;
};
