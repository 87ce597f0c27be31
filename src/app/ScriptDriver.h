#pragma once

// Drives the running window from a script file, for the end-to-end test: it clicks the real
// buttons, tabs and list items, checks what they show, takes screenshots and closes the
// window. Only the file dialogs are answered from the script (through the prompter seam);
// message boxes are the real ones, and the script names each one it expects and closes it.
//
// It exists only when the environment variable CORVANE_E2E_SCRIPT names a script; without it
// the program runs exactly as before. Each script line is a command and its arguments, the
// arguments separated by "|":
//
//   answer PATH               the next file dialog returns PATH
//   click TEXT                click the visible button showing TEXT (it must be enabled)
//   tab TITLE                 click the tab titled TITLE
//   select TEXT               click the item showing TEXT in the current tab's list
//   message TITLE[|TEXT]      a message box titled TITLE (its text containing TEXT) is open: press OK
//   press TITLE|BUTTON        a message box titled TITLE is open: press its button showing BUTTON
//   key KEYS                  trigger the menu item bound to KEYS (e.g. Ctrl+Z); it must be enabled
//   expect-tabs A|B|...       the tab titles, in order
//   expect-current-tab TITLE  the current tab
//   expect-text TEXT          a visible label, field or button shows exactly TEXT
//   expect-guide TEXT         the "User Guide" tab's text contains TEXT
//   expect-enabled TEXT       the visible button showing TEXT is enabled
//   expect-disabled TEXT      ... is disabled
//   expect-box TEXT|VALUE     the summary box whose text is TEXT (line breaks as blanks) shows VALUE
//   expect-box-like TEXT|RE   ... shows a value that the regular expression RE matches entirely
//   expect-status TEXT        the status bar shows TEXT (in one of its labels or its message)
//   expect-no-status TEXT     ... does not
//   grab PATH                 save a PNG of the window
//   open-menu TITLE           open the menu bar's menu TITLE (e.g. Edit), as a click on it does
//   close-menu                close the open menu
//   grab-screen PATH          save a PNG of the screen where the window is, open menus included
//   quit                      close the window as its title bar's X does; a question it asks is
//                             answered by the next step, and when the window stays open the
//                             script goes on
//
// Empty lines and lines starting with "#" are skipped. A step runs once the previous one has
// returned and no progress window is showing. The first failed check, an unexpected message box
// or a step that cannot start within its time prints the reason, saves e2e-failure.png in the
// working directory and ends the program with exit status 3. Every step is echoed on standard
// output.

#include "shell/Prompter.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QVector>

#include <memory>

class MainWindow;

class ScriptDriver final : public QObject, public Prompter
{
public:
    // The driver for the script named by CORVANE_E2E_SCRIPT, or nullptr when it is not set.
    // Message boxes go on to messages; the driver is the prompter while it lives.
    static std::unique_ptr<ScriptDriver> fromEnvironment(MainWindow &window, Prompter &messages);

    ScriptDriver(MainWindow &window, Prompter &messages);
    ~ScriptDriver() override;

    QString openFileName(const QString &caption, const QString &startPath, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &startPath, const QString &filter) override;
    void message(const Message &message) override;
    bool confirm(const Message &question, const QString &acceptText, const QString &rejectText) override;
    int choose(const Message &question, const QStringList &answers) override;

private:
    struct Step
    {
        int line = 0;
        QString command;
        QStringList arguments;
    };

    bool load(const QString &scriptPath);
    void scheduleTick();
    void onTick();
    void run(const Step &step);
    QString answer(const char *kind, const QString &caption);
    [[noreturn]] void fail(const QString &reason);
    void say(const QString &text);

    MainWindow &window;
    Prompter &messages;
    QVector<Step> steps;
    int nextStep = 0;
    int running = 0; // steps on the stack: a click can open a message box that the next step closes
    QStringList answers;
    bool finished = false; // quit has run
    QElapsedTimer waiting; // since the next step became due
};
