#pragma once

// The content of the read-only "User Guide" tab: credits and licence, the build sentence and
// the help document readme.html from the working directory.

#include <QString>

class QTextEdit;

// The document style sheet of the user guide.
extern const QString userGuideStyleSheet;

void fillUserGuide(QTextEdit *edit);
