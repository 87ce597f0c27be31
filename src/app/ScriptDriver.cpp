/*
 * Runs the main window from a step file named by CORVANE_E2E_SCRIPT, one command per line, and
 * stops the process on the first step that fails. fromEnvironment loads the steps, installs the
 * driver as the prompter and starts a 20 ms tick. Each tick runs at most one step, and only when
 * it is due: message and press wait for a message box, and every other command waits until no
 * modal widget is open and no step is still running. File dialogs take the paths queued by answer
 * steps, while message, confirm and choose go on to the real prompter, so their boxes really
 * appear and later steps close them. A failure prints the script line and the reason, saves a
 * screenshot of the window and exits with status 3.
 */
#include "ScriptDriver.h"

#include "MainWindow.h"
#include "importtab/SummaryItem.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QLineEdit>
#include <QMessageBox>
#include <QAction>
#include <QMouseEvent>
#include <QPixmap>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

// Time between polls; a tick that finds its step not yet due simply waits for the next one.
constexpr int tickMilliseconds = 20;
// Loading, matching and saving the small sample take well under a second each.
constexpr qint64 stepTimeoutMilliseconds = 30000;

// Finds descendants of root at any depth whose isVisible() is true, which also requires every
// ancestor to be shown, so widgets on hidden tab pages never match.
template <typename T>
QList<T *> visibleChildren(QWidget *root)
{
    QList<T *> found;
    for (T *widget : root->findChildren<T *>())
        if (widget->isVisible())
            found.append(widget);
    return found;
}

// A press and a release at point, as the mouse gives them: item views and tab bars act on
// those, not on a programmatic change of their current item.
void clickAt(QWidget *widget, const QPoint &point)
{
    // sendEvent delivers both events synchronously, so whatever the click sets off has already run
    // when clickAt returns.
    const QPoint global = widget->mapToGlobal(point);
    QMouseEvent press(QEvent::MouseButtonPress, point, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, point, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// Captions of summary boxes may contain line breaks, and a script line cannot, so "Rows\nmatched"
// is compared as "Rows matched".
QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

} // namespace

std::unique_ptr<ScriptDriver> ScriptDriver::fromEnvironment(MainWindow &window, Prompter &messages)
{
    // An unset or empty variable means no driver, so ordinary runs are unaffected.
    const QString path = qEnvironmentVariable("CORVANE_E2E_SCRIPT");
    if (path.isEmpty())
        return nullptr;
    auto driver = std::make_unique<ScriptDriver>(window, messages);
    if (!driver->load(path))
        driver->fail(QStringLiteral("cannot read the script %1").arg(path));
    // The driver becomes the prompter before the first tick, so every file dialog opened from then
    // on takes its path from the queued answers; the waiting timer starts the first step's
    // timeout.
    setPrompter(driver.get());
    driver->waiting.start();
    driver->scheduleTick();
    return driver;
}

ScriptDriver::ScriptDriver(MainWindow &mainWindow, Prompter &messagePrompter)
    : window(mainWindow)
    , messages(messagePrompter)
{
}

ScriptDriver::~ScriptDriver()
{
    // Hands dialogs back to the prompter that was wrapped, so nothing keeps calling a destroyed
    // driver.
    setPrompter(&messages);
}

bool ScriptDriver::load(const QString &scriptPath)
{
    QFile file(scriptPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    in.setCodec("UTF-8"); // Qt 6 text streams read UTF-8 unless told otherwise
#endif
    // Every physical line is counted, blanks and # comments included, so failure reports point at
    // the real line of the file.
    int line = 0;
    while (!in.atEnd()) {
        const QString text = in.readLine().trimmed();
        ++line;
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        Step step;
        step.line = line;
        // "press Confirm|Yes" gives command "press" with arguments "Confirm" and "Yes"; "quit"
        // gives no arguments. Only the whole argument text is trimmed, so spaces beside a "|" stay
        // part of the arguments.
        const int blank = text.indexOf(QLatin1Char(' '));
        step.command = blank < 0 ? text : text.left(blank);
        if (blank >= 0)
            step.arguments = text.mid(blank + 1).trimmed().split(QLatin1Char('|'));
        steps.append(step);
    }
    return true;
}

void ScriptDriver::say(const QString &text)
{
    std::fprintf(stdout, "e2e: %s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

void ScriptDriver::fail(const QString &reason)
{
    const int line = nextStep > 0 && nextStep <= steps.size() ? steps.at(nextStep - 1).line : 0;
    std::fprintf(stderr, "e2e: FAILED at script line %d: %s\n", line, reason.toUtf8().constData());
    // Saved in the working directory before exiting, to show the window as it was when the step
    // failed.
    window.grab().save(QStringLiteral("e2e-failure.png"));
    std::fflush(stdout);
    std::fflush(stderr);
    // Nested event loops (a message box, a progress window) may be on the stack; leaving
    // at once is the only way out that cannot hang.
    std::_Exit(3);
}

QString ScriptDriver::answer(const char *kind, const QString &caption)
{
    // Answers are used in the order they were queued, one for each open or save dialog; a dialog
    // with none left fails the run.
    if (answers.isEmpty())
        fail(QStringLiteral("the %1 dialog \"%2\" opened, but the script gives no answer").arg(QLatin1String(kind), caption));
    const QString path = answers.takeFirst();
    say(QStringLiteral("%1 dialog \"%2\" answered %3").arg(QLatin1String(kind), caption, path));
    return path;
}

QString ScriptDriver::openFileName(const QString &caption, const QString &, const QString &)
{
    return answer("open", caption);
}

QString ScriptDriver::saveFileName(const QString &caption, const QString &, const QString &)
{
    return answer("save", caption);
}

void ScriptDriver::message(const Message &m)
{
    // Passed on to the real prompter, so the box stays open and the script has to close it with a
    // message or press step.
    messages.message(m);
}

bool ScriptDriver::confirm(const Message &question, const QString &acceptText, const QString &rejectText)
{
    return messages.confirm(question, acceptText, rejectText);
}

int ScriptDriver::choose(const Message &question, const QStringList &answers)
{
    return messages.choose(question, answers);
}

// A fresh single-shot timer per tick: a timer does not fire again while its own handler runs,
// and a step whose click opens a message box is still running when the next step must close it.
void ScriptDriver::scheduleTick()
{
    QTimer::singleShot(tickMilliseconds, this, &ScriptDriver::onTick);
}

void ScriptDriver::onTick()
{
    if (finished)
        return;
    // The next tick is scheduled before the step runs, so ticks keep firing inside any nested
    // event loop the step starts; the running counter stops those nested ticks from starting an
    // ordinary step.
    scheduleTick();
    if (nextStep >= steps.size())
        fail(QStringLiteral("the script ended without quit"));
    const Step &step = steps.at(nextStep);
    QWidget *modal = QApplication::activeModalWidget();
    auto *box = qobject_cast<QMessageBox *>(modal);
    const bool answersBox = step.command == QLatin1String("message") || step.command == QLatin1String("press");
    // A message box that no step expects is a failure at once rather than a wait for the timeout.
    if (box && !answersBox)
        fail(QStringLiteral("unexpected message box \"%1\": %2").arg(box->windowTitle(), box->text()));
    const bool due = answersBox ? box != nullptr : (!modal && running == 0);
    if (!due) {
        // waiting is restarted after every step, so the 30 s limit counts from the end of the
        // previous step.
        if (waiting.elapsed() > stepTimeoutMilliseconds)
            fail(QStringLiteral("line %1 (%2) could not start within %3 s")
                     .arg(step.line).arg(step.command).arg(stepTimeoutMilliseconds / 1000));
        return;
    }
    // The step is consumed before it runs, so a tick nested inside run already considers the
    // following step, such as the one that answers a box the click opened.
    ++nextStep;
    ++running;
    run(step);
    --running;
    waiting.restart();
}

void ScriptDriver::run(const Step &step)
{
    const QStringList &args = step.arguments;
    const QString first = args.value(0);
    const QString &command = step.command;
    say(QStringLiteral("line %1: %2 %3").arg(step.line).arg(command, args.join(QLatin1Char('|'))));

    // Matches the button's text() exactly and returns the first visible match in the window.
    auto buttonShowing = [&](const QString &text) {
        for (QAbstractButton *button : visibleChildren<QAbstractButton>(&window))
            if (button->text() == text)
                return button;
        fail(QStringLiteral("no visible button shows \"%1\"").arg(text));
    };
    QTabWidget *tabs = window.tabWidget();
    auto tabTitles = [&] {
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i)
            titles.append(tabs->tabText(i));
        return titles;
    };

    if (command == QLatin1String("answer")) {
        // Only queues the path; nothing checks it until a dialog consumes it.
        answers.append(first);
    } else if (command == QLatin1String("click")) {
        QAbstractButton *button = buttonShowing(first);
        if (!button->isEnabled())
            fail(QStringLiteral("the button \"%1\" is disabled").arg(first));
        button->click();
    } else if (command == QLatin1String("tab")) {
        // Tabs are found by exact title, then clicked on the bar as a user would, and the result
        // is checked afterwards.
        const int index = tabTitles().indexOf(first);
        if (index < 0)
            fail(QStringLiteral("no tab \"%1\" among %2").arg(first, tabTitles().join(QStringLiteral(", "))));
        QTabBar *bar = tabs->tabBar();
        clickAt(bar, bar->tabRect(index).center());
        if (tabs->currentIndex() != index)
            fail(QStringLiteral("clicking the tab \"%1\" did not make it current").arg(first));
    } else if (command == QLatin1String("select")) {
        // Only views on the current tab page are searched. match starts at row 0 of column 0 and
        // stops at the first exact hit; scrollTo brings that row into the viewport so its
        // rectangle can be clicked.
        for (QAbstractItemView *view : visibleChildren<QAbstractItemView>(tabs->currentWidget())) {
            const QModelIndexList hits = view->model()->match(view->model()->index(0, 0),
                                                              Qt::DisplayRole, first, 1, Qt::MatchExactly);
            if (hits.isEmpty())
                continue;
            view->scrollTo(hits.first());
            clickAt(view->viewport(), view->visualRect(hits.first()).center());
            return;
        }
        fail(QStringLiteral("no list in the current tab shows \"%1\"").arg(first));
    } else if (command == QLatin1String("message") || command == QLatin1String("press")) {
        // Never null here, because onTick runs message and press only once a QMessageBox is the
        // active modal widget.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        say(QStringLiteral("message box \"%1\": %2").arg(box->windowTitle(), box->text()));
        if (box->windowTitle() != first)
            fail(QStringLiteral("the message box is titled \"%1\", not \"%2\"").arg(box->windowTitle(), first));
        if (command == QLatin1String("press")) {
            for (QAbstractButton *button : box->buttons()) {
                if (button->text() == args.value(1)) {
                    button->click();
                    return;
                }
            }
            fail(QStringLiteral("the message box has no button \"%1\"").arg(args.value(1)));
        }
        // The second argument is optional and needs only to occur somewhere in the box's text; the
        // box is then closed with its Ok button.
        if (args.size() > 1 && !box->text().contains(args.at(1)))
            fail(QStringLiteral("the message box says \"%1\", not \"%2\"").arg(box->text(), args.at(1)));
        box->button(QMessageBox::Ok)->click();
    } else if (command == QLatin1String("key")) {
        // The menu item the keys are bound to, as the keyboard reaches it (Qt's own delivery of
        // keys to shortcuts is not open to a program; the window tests press the real keys).
        const QKeySequence keys(first);
        QAction *bound = nullptr;
        // An empty sequence matches nothing; when several actions share the keys, the last one
        // found is triggered.
        for (QAction *action : window.findChildren<QAction *>()) {
            if (!keys.isEmpty() && action->shortcut() == keys)
                bound = action;
        }
        if (!bound)
            fail(QStringLiteral("no menu item is bound to %1").arg(first));
        if (!bound->isEnabled())
            fail(QStringLiteral("%1 (%2) is disabled").arg(first, bound->text()));
        bound->trigger();
    } else if (command == QLatin1String("expect-status") || command == QLatin1String("expect-no-status")) {
        // The transient message plus any visible labels on the status bar; filter is a
        // case-sensitive substring test, so one partial match is enough.
        QStringList shown{window.statusBar()->currentMessage()};
        for (QLabel *label : visibleChildren<QLabel>(window.statusBar()))
            shown.append(label->text());
        const bool present = !shown.filter(first).isEmpty();
        if (present != (command == QLatin1String("expect-status")))
            fail(QStringLiteral("the status bar shows %1").arg(shown.join(QStringLiteral(" | "))));
    } else if (command == QLatin1String("expect-tabs")) {
        // The whole ordered list of titles must equal the arguments, with no extra or missing
        // tabs.
        if (tabTitles() != args)
            fail(QStringLiteral("the tabs are %1").arg(tabTitles().join(QLatin1Char('|'))));
    } else if (command == QLatin1String("expect-current-tab")) {
        if (tabs->tabText(tabs->currentIndex()) != first)
            fail(QStringLiteral("the current tab is \"%1\"").arg(tabs->tabText(tabs->currentIndex())));
    } else if (command == QLatin1String("expect-text")) {
        QStringList shown;
        for (QLabel *label : visibleChildren<QLabel>(&window))
            shown.append(label->text());
        for (QLineEdit *field : visibleChildren<QLineEdit>(&window))
            shown.append(field->text());
        for (QAbstractButton *button : visibleChildren<QAbstractButton>(&window))
            shown.append(button->text());
        // Needs a whole-text match on one visible label, line edit or button.
        if (!shown.contains(first))
            fail(QStringLiteral("nothing visible shows \"%1\"").arg(first));
    } else if (command == QLatin1String("expect-guide")) {
        if (!window.userGuideEdit()->toPlainText().contains(first))
            fail(QStringLiteral("the user guide does not say \"%1\"").arg(first));
    } else if (command == QLatin1String("expect-enabled") || command == QLatin1String("expect-disabled")) {
        const bool wanted = command == QLatin1String("expect-enabled");
        if (buttonShowing(first)->isEnabled() != wanted)
            fail(QStringLiteral("the button \"%1\" is %2").arg(first, wanted ? QStringLiteral("disabled") : QStringLiteral("enabled")));
    } else if (command == QLatin1String("expect-box") || command == QLatin1String("expect-box-like")) {
        for (SummaryItem *item : visibleChildren<SummaryItem>(&window)) {
            if (oneLine(item->text()) != first)
                continue;
            const QString value = item->valueText();
            // expect-box compares exactly; expect-box-like anchors the pattern, so "\d+" accepts
            // "42" but not "42 rows".
            const bool ok = command == QLatin1String("expect-box")
                                ? value == args.value(1)
                                : QRegularExpression(QRegularExpression::anchoredPattern(args.value(1))).match(value).hasMatch();
            if (!ok)
                fail(QStringLiteral("the box \"%1\" shows \"%2\"").arg(first, value));
            say(QStringLiteral("box \"%1\" shows %2").arg(first, value));
            return;
        }
        fail(QStringLiteral("no visible summary box \"%1\"").arg(first));
    } else if (command == QLatin1String("grab")) {
        QApplication::processEvents(); // let the last click repaint
        // The strongest compression: the pictures go into the repository.
        if (!window.grab().save(first, "PNG", 0))
            fail(QStringLiteral("cannot write %1").arg(first));
    } else if (command == QLatin1String("open-menu")) {
        for (QAction *menu : window.menuBar()->actions()) {
            if (menu->menu() && QString(menu->text()).remove(QLatin1Char('&')) == first) {
                window.menuBar()->setActiveAction(menu);
                return;
            }
        }
        fail(QStringLiteral("no menu \"%1\"").arg(first));
    } else if (command == QLatin1String("close-menu")) {
        // Closes whichever popup is active, normally the menu that open-menu showed.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        else
            fail(QStringLiteral("no menu is open"));
    } else if (command == QLatin1String("grab-screen")) {
        QApplication::processEvents(); // let the menu paint
        // Grabs the screen area under the window rather than the widget alone, so an open menu
        // popup is part of the picture.
        const QRect area(window.mapToGlobal(QPoint(0, 0)), window.size());
        if (!window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(first, "PNG", 0))
            fail(QStringLiteral("cannot write %1").arg(first));
    } else if (command == QLatin1String("quit")) {
        // A question the close asks is answered by the next steps, run while it is open.
        window.close();
        // A close that asks a question leaves the window visible, so finished stays false and
        // ticks go on to run the steps that answer it.
        finished = !window.isVisible();
    } else {
        fail(QStringLiteral("unknown command \"%1\"").arg(command));
    }
}
