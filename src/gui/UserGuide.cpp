/*
 * Fills a text view with the user guide as HTML, built from three inserts at the cursor. First
 * come the credits and licence text, then the build sentence that closes the open licence
 * paragraph, then readme.html from the working directory, or a short prompt in its place. The
 * style sheet is set before the first insert and the cursor is moved back to the start after the
 * last.
 */
#include "UserGuide.h"

#include "Version.h"

#include <QFile>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextStream>

const QString userGuideStyleSheet = QStringLiteral(
    "p { font-size: 10px; }h1 { clear: both; }h3 { clear: both; color: #4e4e4e; font-style: italic; }"
    "li { margin-bottom: 10px; }");

namespace {

// The licence paragraph stays open: the build sentence that follows closes it.
const char creditsHtml[] =
    "<h3>Credits</h3>"
    "<p><b>The Corvane authors</b> wrote the program: "
    "<a href=\"https://corvane.example.org\">corvane.example.org</a></p>"
    "<p><b>The Halvering test team</b> tried every release against real game folders: "
    "<a href=\"https://halvering.example.org\">halvering.example.org</a></p>"
    "<p><b>Corvane contributors</b> sent in code and fixes: "
    "<a href=\"https://corvane.example.org/contributors\">corvane.example.org/contributors</a></p>"
    "<h3>Icons</h3>"
    "<p>All icons come from <a href=\"https://corvane.example.org/icons\">corvane.example.org/icons</a> "
    "and are used under the Creative Commons Attribution-NoDerivs 3.0 Unported licence.</p>"
    "<h3>Licence</h3>"
    "<p>Corvane may be used, copied, changed and shared freely. It comes with no warranty of any "
    "kind: keep a copy of your game folder before you save over it.";

const char buildSentence[] =
    "<p>&nbsp;This copy of Corvane was built with Qt %1 and compiler version %2.</p><br><br><br>";

const char missingReadmeHtml[] = "<p><b>Click on Open to load a database<b></p></html>";

} // namespace

void fillUserGuide(QTextEdit *edit)
{
    // Set before any insert so that its rules apply to all the HTML inserted below.
    edit->document()->setDefaultStyleSheet(userGuideStyleSheet);
    edit->insertHtml(QString::fromLatin1(creditsHtml));
    // The Qt and the compiler this copy was actually built with.
    edit->insertHtml(QString::fromLatin1(buildSentence).arg(QStringLiteral(QT_VERSION_STR), QStringLiteral(CORVANE_COMPILER)));

    QFile readme(QStringLiteral("readme.html"));
    // Opened in Text mode, so Windows line ends are read as plain line feeds.
    if (readme.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&readme); // system encoding unless the file starts with a byte-order mark
        edit->insertHtml(in.readAll());
    } else {
        edit->insertHtml(QString::fromLatin1(missingReadmeHtml));
    }
    // Each insertHtml leaves the cursor after the inserted text; moving it back makes the tab open
    // at the top.
    edit->moveCursor(QTextCursor::Start);
}
