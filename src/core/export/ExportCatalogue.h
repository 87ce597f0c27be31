#pragma once

// The seven exports, in the order the tab lists them; the tab and corvane-cli take the same list.

#include "export/ExportEntry.h"

#include <QVector>

QVector<ExportEntry> exportCatalogue();

// The catalogue position named by an ID ("0" to "6") or an exact title; -1 when none matches.
int findExport(const QVector<ExportEntry> &catalogue, const QString &idOrTitle);
