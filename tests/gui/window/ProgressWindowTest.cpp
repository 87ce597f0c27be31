/*
 * Checks ProgressWindow in two ways: against a recording display put in through its display
 * factory, and against the real QProgressDialog display. init installs a factory that gives each
 * new window a RecordingDisplay writing into the shared Recorded member, so each test reads back
 * what the window asked of its display. cleanup empties the factory after every test. The dialog
 * tests switch to ProgressDialogDisplay::create and inspect the top-level QProgressDialog
 * directly. Together they cover maximum arithmetic, event pacing, hidden windows, closing and
 * cancellation.
 */
#include "ProgressDialogDisplay.h"
#include "shell/ProgressWindow.h"

#include <QApplication>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>

namespace {

// Records what a progress window asks of its display.
struct Recorded
{
    QList<bool> created; // the visible flag of each display made
    // Counts processEvents calls; tests compare it before and after steps to see how often the
    // window yields.
    int events = 0;
    // Counts close calls, so a test can prove a window closes exactly once.
    int closes = 0;
    QString label;
    quint32 maximum = 0;
    quint32 value = 0;
};

// Keeps only the latest label, maximum and value, so assertions see final state rather than
// history. It holds a reference, so the Recorded must outlive it; here that is the test object's
// member.
class RecordingDisplay final : public ProgressDisplay
{
public:
    explicit RecordingDisplay(Recorded &r) : rec(r) {}
    void setLabel(const QString &l) override { rec.label = l; }
    void setMaximum(quint32 m) override { rec.maximum = m; }
    void setValue(quint32 v) override { rec.value = v; }
    void processEvents() override { ++rec.events; }
    void close() override { ++rec.closes; }

private:
    Recorded &rec;
};

// Finds progress dialogs among top-level widgets only, which works because dialogDisplay checks
// that the dialog has no parent.
QList<QProgressDialog *> progressDialogs()
{
    QList<QProgressDialog *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QProgressDialog *>(w))
            found.append(d);
    return found;
}

} // namespace

class ProgressWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function: it resets the record and installs a factory capturing this,
    // which appends each requested visibility so tests can count displays made and see whether
    // each was shown.
    void init()
    {
        rec = Recorded();
        ProgressWindow::setDisplayFactory([this](const QString &, bool visible) {
            rec.created.append(visible);
            return std::make_unique<RecordingDisplay>(rec);
        });
    }

    void cleanup()
    {
        // Clears the factory so no later test creates displays through a lambda bound to this
        // test's record.
        ProgressWindow::setDisplayFactory({});
    }

    // Rows trace the maximum: after begin it is steps + 4 (23 gives 27, 0 gives 4); after setSteps
    // it is steps + 2 whatever begin passed (35 gives 37, 0 gives 2).
    void maximum_data()
    {
        QTest::addColumn<quint32>("beginSteps");
        QTest::addColumn<int>("setSteps"); // -1: not called
        QTest::addColumn<quint32>("maximum");
        QTest::newRow("load: begin 23") << 23u << -1 << 27u;
        QTest::newRow("begin 996") << 996u << -1 << 1000u;
        QTest::newRow("begin 0") << 0u << -1 << 4u;
        QTest::newRow("setSteps 0") << 23u << 0 << 2u;
        QTest::newRow("setSteps 1 (maximum 3)") << 23u << 1 << 3u;
        QTest::newRow("validation: setSteps 27 + 8") << 23u << 35 << 37u;
    }

    void maximum()
    {
        QFETCH(quint32, beginSteps);
        QFETCH(int, setSteps);
        QFETCH(quint32, maximum);
        ProgressWindow w(QStringLiteral("Progress Dialog Window"), 100);
        // A fresh window of 100 steps already reports 104, the same +4 as begin.
        QCOMPARE(w.maximum(), 104u);
        w.begin(QStringLiteral("Loading Database"), beginSteps);
        if (setSteps >= 0)
            w.setSteps(quint32(setSteps));
        QCOMPARE(w.maximum(), maximum);
        // The display must receive the same maximum the window reports.
        QCOMPARE(rec.maximum, maximum);
        QCOMPARE(w.title(), QStringLiteral("Loading Database"));
    }

    // setSteps rescales without moving the bar: begin 10 gives maximum 14, then setSteps 40 gives
    // 42 while the shown 7 stays.
    void setStepsKeepsShownValue()
    {
        ProgressWindow w(QStringLiteral("t"), 100);
        w.begin(QStringLiteral("t"), 10);
        w.step(QStringLiteral("a"));
        w.step(QStringLiteral("b"));
        w.setProgress(7);
        w.setSteps(40);
        QCOMPARE(w.shownValue(), 7u);
        QCOMPARE(rec.value, 7u);
        QCOMPARE(w.value(), 2u); // setProgress leaves the step counter alone
        QCOMPARE(w.maximum(), 42u);
    }

    void stepProcessesAtOnceAdvanceIsPaced()
    {
        ProgressWindow w(QStringLiteral("t"), 0);
        w.begin(QStringLiteral("t"), 0);
        const int afterBegin = rec.events;
        // begin itself makes one event pass, and each step one more.
        QCOMPARE(afterBegin, 1);
        w.step(QStringLiteral("index.dat"));
        w.step(QStringLiteral("club.dat"));
        QCOMPARE(rec.events, afterBegin + 2);
        QCOMPARE(rec.label, QStringLiteral("club.dat"));
        // Far more rows than event passes; values past the maximum and 0 are harmless.
        const int before = rec.events;
        // 20000 advances must cost fewer than 200 event passes, so advance is rate-limited, unlike
        // step.
        for (int i = 0; i < 20000; ++i) {
            w.advance();
            w.setProgress(quint32(i % 3));
        }
        // Two steps plus 20000 advances; the setProgress calls do not change this counter.
        QCOMPARE(w.value(), 20002u);
        QVERIFY2(rec.events - before < 200, qPrintable(QString::number(rec.events - before)));
    }

    void hiddenWindowStillCounts()
    {
        // The third argument false asks for a hidden display; the factory is still called, with
        // visible false.
        ProgressWindow quiet(QStringLiteral("t"), 1, false);
        QVERIFY(!quiet.isShown());
        quiet.step(QStringLiteral("a"));
        QCOMPARE(rec.events, 1); // a hidden window still processes events
        ProgressWindow next(QStringLiteral("t"), 1);
        QVERIFY(next.isShown());
        QCOMPARE(rec.created, (QList<bool>{false, true}));
    }

    void completeShowsMaximumAndCloses()
    {
        {
            ProgressWindow w(QStringLiteral("Progress Dialog Window"), 100);
            w.begin(QStringLiteral("Loading Database"), 23);
            // Maximum 27 plus 8 gives setSteps(35) and maximum 37; complete must then drive the
            // shown value to 37 before closing.
            w.setSteps(w.maximum() + 8);
            w.complete(QStringLiteral("Process Complete"));
            QVERIFY(w.isClosed());
            QCOMPARE(w.shownValue(), 37u);
            QCOMPARE(rec.value, 37u);
            QCOMPARE(rec.label, QStringLiteral("Process Complete"));
            QCOMPARE(rec.closes, 1);
        }
        QCOMPARE(rec.closes, 1); // not closed twice when discarded
        {
            // Destroyed without complete, so destruction alone must close the display.
            ProgressWindow abandoned(QStringLiteral("t"), 1);
        }
        QCOMPARE(rec.closes, 2); // a window discarded without complete closes too
    }

    void dialogDisplay()
    {
        // Uses the real dialog display for the rest of this test.
        ProgressWindow::setDisplayFactory(&ProgressDialogDisplay::create);
        {
            ProgressWindow w(QStringLiteral("Progress Dialog Window"), 100);
            const QList<QProgressDialog *> dialogs = progressDialogs();
            QCOMPARE(dialogs.size(), 1);
            QProgressDialog *d = dialogs.first();
            QVERIFY(d->isVisible());
            QVERIFY(d->isModal());
            // No parent keeps the dialog top-level, where progressDialogs looks for it.
            QVERIFY(!d->parent());
            const Qt::WindowFlags flags = d->windowFlags();
            QVERIFY(flags.testFlag(Qt::Dialog));
            QVERIFY(flags.testFlag(Qt::WindowTitleHint));
            QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
            QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
            QCOMPARE(d->windowTitle(), QStringLiteral("Progress Dialog Window"));
            QCOMPARE(d->labelText(), QStringLiteral("Processing..."));
            QCOMPARE(d->minimumWidth(), 250);
            QVERIFY(!d->autoReset());
            QVERIFY(d->findChildren<QPushButton *>().isEmpty());

            w.begin(QStringLiteral("Loading Database"), 23);
            w.step(QStringLiteral("index.dat"));
            QCOMPARE(d->windowTitle(), QStringLiteral("Loading Database"));
            QCOMPARE(d->labelText(), QStringLiteral("index.dat"));
            QProgressBar *bar = d->findChild<QProgressBar *>();
            QVERIFY(bar);
            // 23 steps + 4 gives 27; one step gives value 1.
            QCOMPARE(bar->maximum(), 27);
            QCOMPARE(bar->value(), 1);
            w.complete(QStringLiteral("Process Complete"));
            QVERIFY(!d->isVisible());
        }
        // Destroying the window removes the dialog rather than leaving it hidden.
        QVERIFY(progressDialogs().isEmpty());

        ProgressWindow quiet(QStringLiteral("t"), 1, false);
        quiet.step(QStringLiteral("a"));
        // A hidden window creates no dialog at all, even after a step.
        QVERIFY(progressDialogs().isEmpty());
    }

    // Escape and the window manager's close leave the dialog up: without Cancel they do nothing;
    // with it (a save or an export) they ask, as the button does, and the dialog stays until the
    // operation has stopped.
    void dialogCancel_data()
    {
        // Six rows: each way of dismissing, with and without Cancel.
        QTest::addColumn<bool>("cancellable");
        QTest::addColumn<QString>("how");
        for (const char *how : {"button", "Escape", "close"}) {
            QTest::addRow("%s, no Cancel offered", how) << false << how;
            QTest::addRow("%s, Cancel offered", how) << true << how;
        }
    }

    void dialogCancel()
    {
        QFETCH(bool, cancellable);
        QFETCH(QString, how);
        ProgressWindow::setDisplayFactory(&ProgressDialogDisplay::create);
        ProgressWindow w(QStringLiteral("Progress Dialog Window"), 100);
        if (cancellable)
            w.allowCancel();
        QProgressDialog *d = progressDialogs().value(0);
        QVERIFY(d);
        const QList<QPushButton *> buttons = d->findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), cancellable ? 1 : 0);
        if (how == QLatin1String("button")) {
            // Without Cancel there is no button to click, so this row ends here.
            if (!cancellable)
                return;
            QCOMPARE(buttons.at(0)->text(), QStringLiteral("Cancel"));
            buttons.at(0)->click();
        } else if (how == QLatin1String("Escape")) {
            QTest::keyClick(d, Qt::Key_Escape);
        } else {
            d->close();
        }
        // Only an offered Cancel records a request; in every row the dialog stays visible until
        // complete.
        QCOMPARE(w.cancelRequested(), cancellable);
        QVERIFY(d->isVisible());
        w.step(QStringLiteral("next file"));
        // After a cancel request, step shows the cancelling text instead of the new label.
        QCOMPARE(d->labelText(), cancellable ? QStringLiteral("Cancelling...") : QStringLiteral("next file"));
        w.complete(QStringLiteral("Process Complete"));
        QVERIFY(!d->isVisible());
    }

private:
    // Shared by init's factory lambda and every test function, and reset in init.
    Recorded rec;
};

QTEST_MAIN(ProgressWindowTest)
#include "ProgressWindowTest.moc"
