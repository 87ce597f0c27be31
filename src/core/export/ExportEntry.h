#pragma once

#include "database/Text.h"

#include <QString>
#include <QtGlobal>

#include <functional>

class ExportSink;
struct Tables;

// Puts the export's rows from the given tables into the sink, folding accents in the names
// that are folded as given; false when the export failed.
using ExportFunction = std::function<bool(const Tables &, ExportSink &, Accents)>;

// One export offered by the "Data Export" tab and by corvane-cli's export command.
struct ExportEntry
{
    qint16 id = 0; // position in the tab's list, from 0
    QString title; // also the suggested file name
    QString description;
    ExportFunction run;
    bool transferLayout = false; // written in the layout the transfer import reads
};
