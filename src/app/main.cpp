/*
 * Sets the application's name, version and organisation, builds the text tables and locale
 * delimiter, registers the dialog prompter and the progress display, then shows the main window
 * and runs the event loop. The window and the optional script driver live in an inner scope, so
 * both are destroyed before the global prompter is cleared and main returns the event loop's exit
 * code.
 */
#include "DialogPrompter.h"
#include "MainWindow.h"
#include "ProgressDialogDisplay.h"
#include "shell/ProgressWindow.h"
#include "ScriptDriver.h"
#include "Version.h"
#include "StyleSheet.h"
#include "database/Text.h"
#include "spreadsheet/Spreadsheet.h"

#include <QApplication>

int main(int argc, char *argv[])
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0) // always on in Qt 6
    // Qt reads these attributes only when they are set before the QApplication is constructed.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
#endif
    QCoreApplication::setApplicationName(QStringLiteral("Corvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));
    QCoreApplication::setOrganizationName(QStringLiteral("Halvering"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("halvering.example.org"));

    QApplication app(argc, argv);
    initTextTables();
    initLocaleDelimiter();

    // Registered before the window is built, so any prompt the window raises goes through this
    // object.
    DialogPrompter dialogs;
    setPrompter(&dialogs);
    ProgressWindow::setDisplayFactory(&ProgressDialogDisplay::create);

    loadStyleSheet(QStringLiteral("stylesheet.css"));

    int exitCode = 0;
    {
        MainWindow window;
        window.show();
        // Nothing unless the end-to-end test names a script in CORVANE_E2E_SCRIPT.
        const std::unique_ptr<ScriptDriver> driver = ScriptDriver::fromEnvironment(window, dialogs);
        exitCode = app.exec();
    } // the window's settings file writes settings.dat here
    // Cleared only after the inner scope has destroyed the driver and the window, while dialogs is
    // still alive.
    setPrompter(nullptr);
    return exitCode;
}
