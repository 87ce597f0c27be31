#pragma once

#include "export/ExportEntry.h"

#include <QVector>

#include <functional>
#include <QWidget>

class ExporterModel;
class QDataWidgetMapper;
class QLineEdit;
class QListView;
class QPushButton;
struct Tables;

// The "Data Export" tab: the list of exports, the selected one's title, description and ID,
// and the "Export Data" button that runs it into a file the user chooses.
class Exporter : public QWidget
{
    Q_OBJECT

public:
    // The exports read tables.
    explicit Exporter(const Tables &tables, QWidget *parent = nullptr);
    ~Exporter() override;

    // Registers an export under the next ID and shows entry 0 in the fields.
    void addExport(const ExportFunction &function, const QString &title, const QString &description);
    // Registers every export of the catalogue, in its order.
    void addCatalogue();

    // How the exports fold accents: the window passes the choice of the last matching run.
    void setAccents(Accents choice) { accents = choice; }
    // The open database's folder, where the save dialog starts until the user has chosen a file.
    void setDatabaseFolder(const QString &folder) { databaseFolder = folder; }
    // Where the path of the open transfer spreadsheet comes from, so that an export never
    // overwrites it.
    void setOpenSpreadsheetSource(std::function<QString()> source) { openSpreadsheet = std::move(source); }

    const QVector<ExportEntry> &exportEntries() const { return entries; }
    QListView *listView() const { return list; }
    QPushButton *exportButton() const { return button; }
    QLineEdit *titleField() const { return titleEdit; }
    QLineEdit *descriptionField() const { return descriptionEdit; }
    QLineEdit *numberField() const { return numberEdit; }

public slots:
    void exportSelected();

signals:
    // What an export wrote (or that it was cancelled), for the window's status bar.
    void statusMessage(const QString &text);

private:
    const Tables &tables;
    QVector<ExportEntry> entries;
    Accents accents = Accents::Fold;
    QString databaseFolder;
    std::function<QString()> openSpreadsheet;
    QDataWidgetMapper *mapper = nullptr;
    ExporterModel *model = nullptr;
    QPushButton *button = nullptr;
    QLineEdit *descriptionEdit = nullptr;
    QLineEdit *numberEdit = nullptr;
    QLineEdit *titleEdit = nullptr;
    QListView *list = nullptr;
};
