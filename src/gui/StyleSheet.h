#pragma once

// The application style sheet: read from stylesheet.css in the working directory, or the
// built-in default, which is then written to that name so that a first start leaves an
// editable copy behind. Widgets are styled only through their object names.

#include <QString>

// The built-in style sheet, exactly as it is written to a missing stylesheet.css.
QString defaultStyleSheet();

// The text loadStyleSheet applies: the file's bytes up to the first zero byte, as Latin-1;
// when the file cannot be opened, the default, written to fileName (a failed write is ignored).
QString readStyleSheet(const QString &fileName);

// Applies readStyleSheet(fileName) to the whole application.
void loadStyleSheet(const QString &fileName);
