#include "shell/ProgressWindow.h"

#include <QtTest>

// Events are processed at the first call, then at most every 40 ms; calls that come fast are
// counted rather than each reading the clock, but a pause of 40 ms is noticed within the
// largest stride of calls, whatever came before.
class EventPacerTest : public QObject
{
    Q_OBJECT

private slots:
    void processesAtTheFirstCallThenAfterEachPause()
    {
        int processed = 0;
        EventPacer pacer([&processed] { ++processed; });
        pacer.maybeProcess();
        QCOMPARE(processed, 1);

        for (int round = 0; round < 3; ++round) {
            // Many fast calls: the clock is read ever more seldom.
            QElapsedTimer fast;
            fast.start();
            const int before = processed;
            for (int i = 0; i < 100000; ++i)
                pacer.maybeProcess();
            // Not once per call: at most once per 40 ms that passed, and once more for a stride
            // of calls that straddled the pause before.
            QVERIFY2(processed - before <= fast.elapsed() / 40 + 2, qPrintable(QString::number(processed - before)));

            QTest::qSleep(45);
            const int waiting = processed;
            int calls = 0;
            while (processed == waiting && calls < 1000) {
                pacer.maybeProcess();
                ++calls;
            }
            QVERIFY2(calls <= 64, qPrintable(QString::number(calls)));
        }
    }

    void processNowStartsTheWaitAgain()
    {
        int processed = 0;
        EventPacer pacer([&processed] { ++processed; });
        pacer.processNow();
        QCOMPARE(processed, 1);
        pacer.maybeProcess(); // right after: too soon
        QCOMPARE(processed, 1);
        QTest::qSleep(45);
        for (int calls = 0; calls < 64 && processed == 1; ++calls)
            pacer.maybeProcess();
        QCOMPARE(processed, 2);
    }
};

QTEST_APPLESS_MAIN(EventPacerTest)
#include "EventPacerTest.moc"
