/*
 * Runs the export chosen in the Data Export tab. The entries live in this widget's vector and are
 * shown through an ExporterModel that refers to it. A list view and a QDataWidgetMapper share that
 * model, so moving the list's current row fills the three fields. exportSelected reads the ID back
 * from its field, asks for a file, checks it against the open inputs, then hands the entry to
 * ExportRun.
 */
#include "exporttab/Exporter.h"

#include "SaveTargets.h"
#include "SpreadsheetFiles.h"
#include "export/ExportCatalogue.h"
#include "export/ExportRun.h"
#include "exporttab/ExporterModel.h"
#include "shell/Prompter.h"

#include <QDataWidgetMapper>
#include <QDir>
#include <QLocale>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

namespace {

QLineEdit *readOnlyField(const QString &text, QWidget *parent)
{
    auto *field = new QLineEdit(text, parent);
    field->setReadOnly(true);
    return field;
}

void showCritical(const QString &text)
{
    Prompter::Message message;
    message.icon = Prompter::Icon::Critical;
    message.title = QStringLiteral("Export Error");
    message.text = text;
    prompter().message(message);
}

} // namespace

Exporter::Exporter(const Tables &tables, QWidget *parent)
    : QWidget(parent)
    , tables(tables)
{
    // entries is a member already constructed when the body runs, so the model may keep a
    // reference to it; the model is a child of this widget and goes with it.
    model = new ExporterModel(entries, this);
    mapper = new QDataWidgetMapper(this);
    mapper->setModel(model);

    button = new QPushButton(QStringLiteral("Export Data"), this);
    descriptionEdit = readOnlyField(QStringLiteral("Description"), this);
    numberEdit = readOnlyField(QStringLiteral("ID"), this);
    titleEdit = readOnlyField(QStringLiteral("Title"), this);
    list = new QListView(this);
    list->setUniformItemSizes(true);
    list->setModel(model);
    list->setModelColumn(0);

    mapper->addMapping(titleEdit, 0);
    mapper->addMapping(descriptionEdit, 1);
    mapper->addMapping(numberEdit, 2);

    auto *layout = new QGridLayout(this);
    layout->addWidget(list, 0, 0, 3, 1);
    layout->addWidget(numberEdit, 0, 1, 1, 1);
    layout->addWidget(titleEdit, 0, 2, 1, 1);
    layout->addWidget(descriptionEdit, 1, 1, 1, 2);
    layout->addWidget(button, 2, 1, 1, 2, Qt::AlignTop);
    // The list takes the tab's height; the fields and the button stay together at its top
    // instead of spreading over it, and the number field is only as wide as a number needs.
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(2, 1);
    numberEdit->setMaximumWidth(numberEdit->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);

    // The list's current item decides what "Export Data" runs, whether it was moved by a
    // click or by the keyboard.
    connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, mapper,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    mapper->setCurrentIndex(current.row());
            });
    connect(button, &QPushButton::clicked, this, &Exporter::exportSelected);
}

Exporter::~Exporter() = default;

void Exporter::addExport(const ExportFunction &function, const QString &title, const QString &description)
{
    ExportEntry entry;
    // The ID is the size before appending, so the first export gets 0, the next 1, and
    // exportSelected can index entries by it.
    entry.id = qint16(entries.size());
    entry.title = title;
    entry.description = description;
    entry.run = function;
    model->appendEntry(entry);
    // Every addition moves the fields and the list back to the first entry.
    mapper->toFirst();
    list->setCurrentIndex(model->index(0, 0));
}

void Exporter::addCatalogue()
{
    for (const ExportEntry &entry : exportCatalogue())
        addExport(entry.run, entry.title, entry.description);
}

void Exporter::exportSelected()
{
    // The ID comes back from the field's text. A negative value wraps to a large quint16, e.g. -1
    // to 65535, and the size check below drops it.
    const quint16 id = quint16(numberEdit->text().toShort(nullptr, 10));
    if (id >= entries.size())
        return;

    // The dialog starts where the user last saved a spreadsheet, else in the database's folder.
    QString place = SpreadsheetFiles::startPlace(SpreadsheetFiles::storedPath(), databaseFolder);
    // Empty only when nothing is stored and there is no database folder; rememberedPath then gives
    // its fixed fallback.
    if (place.isEmpty())
        place = SpreadsheetFiles::rememberedPath();
    const QString path = SpreadsheetFiles::chooseSaveFile(SpreadsheetFiles::exportStartPath(place, titleEdit->text()));
    if (path.isEmpty())
        return;
    // The inputs are gathered afresh on each export, so the current spreadsheet path and working
    // folder are the ones checked.
    if (!SaveTargets::mayWrite(path, SaveTargets::openInputs(databaseFolder, openSpreadsheet ? openSpreadsheet() : QString())))
        return;
    // Remembered before the run, so the path is kept even when the export then fails or is
    // cancelled.
    SpreadsheetFiles::rememberPath(path);

    ExportRun run(tables, entries[id], accents);
    const QString shown = QDir::toNativeSeparators(path);
    // rowsWritten is formatted for the user's locale, e.g. 12345 as 12,345 in English;
    // wasCancelled is asked only after writeTo failed.
    if (run.writeTo(path))
        emit statusMessage(tr("Exported %1 rows to %2").arg(QLocale().toString(run.rowsWritten()), shown));
    else if (run.wasCancelled())
        emit statusMessage(tr("Export cancelled: nothing was written to %1.").arg(shown));
    else
        showCritical(run.errorString());
}
