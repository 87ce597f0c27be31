/*
 * Data-driven QtTest cases that pin down how GameDate, a zero-based day of year plus a 16-bit year
 * and a leap flag, converts to and from text and QDate. Each slot with a _data companion runs once
 * per row, with QFETCH reading that row's columns by name and type. makeDate builds the fixtures.
 * The parse tests start every target at {7, 7, 7}, so a row can tell a parse that left the target
 * untouched from one that wrote the invalid marker {-1, 0}.
 */
#include "database/GameDate.h"

#include <QtTest>

// Registering GameDate lets parseDate_data use it as a column type; QTest::addColumn needs a
// metatype.
Q_DECLARE_METATYPE(GameDate)

namespace {
// Leap defaults to 0, so formatting rows never set the flag, even for years such as 2000.
GameDate makeDate(int dayOfYear, int year, int leap = 0)
{
    GameDate d;
    d.dayOfYear = qint16(dayOfYear);
    d.year = qint16(year);
    d.isLeapYear = leap;
    return d;
}
} // namespace

class GameDateTest : public QObject
{
    Q_OBJECT

private slots:
    void formatDate_data()
    {
        QTest::addColumn<int>("dayOfYear");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("adjustment");
        QTest::addColumn<bool>("fullDate");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first day") << 0 << 2001 << 0 << true << "01.01.2001";
        QTest::newRow("first day adjusted") << 0 << 2001 << 18 << true << "01.01.2019";
        QTest::newRow("year only adjusted") << 0 << 2001 << 18 << false << "2019";
        // The flag is left at 0 here, yet the row expects 29 February, so the expected text is
        // taken from the year: 31 January days plus 28 puts day 59 on the 29th.
        QTest::newRow("leap day") << 59 << 2000 << 0 << true << "29.02.2000";
        QTest::newRow("day 59 of a common year") << 59 << 2001 << 0 << true << "01.03.2001";
        QTest::newRow("day 365 carries into next year") << 365 << 2001 << 0 << true << "01.01.2002";
        QTest::newRow("day 365 year only keeps stored year") << 365 << 2001 << 0 << false << "2001";
        QTest::newRow("negative day goes back a year") << -1 << 2001 << 0 << true << "31.12.2000";
        // In both 1900 rows the adjustment of 5 is passed but the row expects the stored year
        // unchanged.
        QTest::newRow("1900 never adjusted") << 0 << 1900 << 5 << true << "01.01.1900";
        QTest::newRow("1900 year only never adjusted") << 0 << 1900 << 5 << false << "1900";
        QTest::newRow("all zero full") << 0 << 0 << 18 << true << "00.00.0000";
        QTest::newRow("all zero year only") << 0 << 0 << 18 << false << "0";
        // The sign counts toward the four-digit width, so -5 is printed as -005; day 40 is 31 plus
        // 9, which is 10 February.
        QTest::newRow("negative year padded after its sign") << 40 << -5 << 0 << true << "10.02.-005";
        QTest::newRow("five-digit year") << 40 << 10000 << 0 << true << "10.02.10000";
        // 9990 + 18 = 10008, so the year is not cut to four digits.
        QTest::newRow("adjusted past 9999") << 0 << 9990 << 18 << true << "01.01.10008";
    }
    void formatDate()
    {
        QFETCH(int, dayOfYear);
        QFETCH(int, year);
        QFETCH(int, adjustment);
        QFETCH(bool, fullDate);
        QFETCH(QString, expected);
        QCOMPARE(::formatDate(makeDate(dayOfYear, year), adjustment, fullDate), expected);
    }

    void fromCalendarDate_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("dayOfYear");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("leap");
        QTest::newRow("1 January") << QDate(2001, 1, 1) << 0 << 2001 << 0;
        QTest::newRow("31 December leap") << QDate(2000, 12, 31) << 365 << 2000 << 1;
        QTest::newRow("invalid") << QDate() << -1 << 0 << 0;
        QTest::newRow("1 March of a leap year") << QDate(1984, 3, 1) << 60 << 1984 << 1;
        QTest::newRow("1 March of a common year") << QDate(1900, 3, 1) << 59 << 1900 << 0;
        QTest::newRow("31 December of a common year") << QDate(1985, 12, 31) << 364 << 1985 << 0;
        QTest::newRow("a year before 1, leap by the calendar's rule") << QDate(-1, 3, 1) << 60 << -1 << 1;
        // qint16(40000) is 40000 - 65536 = -25536; 40000 is divisible by 400, so its leap flag is
        // 1.
        QTest::newRow("a year beyond the field wraps") << QDate(40000, 1, 2) << 1 << int(qint16(40000)) << 1;
    }
    void fromCalendarDate()
    {
        QFETCH(QDate, date);
        QFETCH(int, dayOfYear);
        QFETCH(int, year);
        QFETCH(int, leap);
        const GameDate d = ::fromCalendarDate(date);
        QCOMPARE(int(d.dayOfYear), dayOfYear);
        QCOMPARE(int(d.year), year);
        QCOMPARE(int(d.isLeapYear), leap);
    }

    void yearZeroIsNoCalendarDate()
    {
        // Day 5 of year 0 is expected to give an invalid QDate.
        QVERIFY(!toCalendarDate(makeDate(5, 0)).isValid());
    }

    void parseDate_data()
    {
        QTest::addColumn<bool>("cell");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("adjustment");
        QTest::addColumn<GameDate>("expected"); // {7, 7, 7} = target left unchanged
        const GameDate unchanged = makeDate(7, 7, 7);
        // 15 June 1985: 31+28+31+30+31 = 151 days before June, plus 14 gives day 165.
        QTest::newRow("text d.m.yyyy") << false << "15.6.1985" << 0 << makeDate(165, 1985);
        QTest::newRow("text one dot unchanged") << false << "15.6" << 0 << unchanged;
        // Only the first three dot-separated parts are read, and the trailing 9 is ignored.
        QTest::newRow("text four parts uses three") << false << "15.6.1985.9" << 0 << makeDate(165, 1985);
        // A day that the calendar rejects writes {-1, 0} instead of leaving the target as it was.
        QTest::newRow("text no real day") << false << "31.2.1985" << 0 << makeDate(-1, 0);
        QTest::newRow("text not numbers") << false << "a.b.c" << 0 << makeDate(-1, 0);
        QTest::newRow("text dd.mm.yyyy with a letter") << false << "1a.06.1985" << 0 << makeDate(-1, 0);
        QTest::newRow("text dd.mm.yyyy no real day") << false << "31.02.1985" << 0 << makeDate(-1, 0);
        QTest::newRow("text dd.mm.yyyy") << false << "15.06.1985" << 0 << makeDate(165, 1985);
        QTest::newRow("text adjusted") << false << "01.07.2019" << 18 << makeDate(181, 2001);
        // 1910 - 18 = 1892, which is divisible by 4, so the leap flag is expected to be 1.
        QTest::newRow("text adjustment subtracted below 1900") << false << "01.01.1910" << 18 << makeDate(0, 1892, 1);
        // Blanks around the value and around each part are allowed in the cell form.
        QTest::newRow("cell blanks around and inside") << true << "  15. 06 .1985 " << 0 << makeDate(165, 1985);
        QTest::newRow("cell dash separator unchanged") << true << "15-06-1985" << 0 << unchanged;
        QTest::newRow("cell year only unchanged") << true << "1985" << 0 << unchanged;
        QTest::newRow("cell three dots unchanged") << true << "15.06.1985." << 0 << unchanged;
    }
    void parseDate()
    {
        QFETCH(bool, cell);
        QFETCH(QString, text);
        QFETCH(int, adjustment);
        QFETCH(GameDate, expected);
        // Each row starts from the same sentinel, so rows that expect no change can compare
        // against {7, 7, 7}.
        GameDate target = makeDate(7, 7, 7);
        if (cell)
            parseDateCell(target, QVariant(text), adjustment);
        else
            parseDateText(target, text, adjustment);
        QCOMPARE(int(target.dayOfYear), int(expected.dayOfYear));
        QCOMPARE(int(target.year), int(expected.year));
        QCOMPARE(int(target.isLeapYear), int(expected.isLeapYear));
    }

    // Parsing with adjustment 18 stores 2001, and formatting with 18 adds it back; the two calls
    // must agree for the original text to return.
    void adjustedRoundTrip()
    {
        GameDate d;
        parseDateText(d, QStringLiteral("01.07.2019"), 18);
        QCOMPARE(::formatDate(d, 18, true), QStringLiteral("01.07.2019"));
    }

    void setYearIfAfter1900_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("expected");
        QTest::newRow("1900 kept") << 1900 << 1984;
        QTest::newRow("negative kept") << -3 << 1984;
        QTest::newRow("0 kept") << 0 << 1984;
        QTest::newRow("1901 stored") << 1901 << 1901;
        QTest::newRow("1985 stored") << 1985 << 1985;
    }
    void setYearIfAfter1900()
    {
        QFETCH(int, year);
        QFETCH(int, expected);
        // Field starts at 1984, so any row that expects 1984 shows the call left the field alone.
        qint16 field = 1984;
        ::setYearIfAfter1900(field, year);
        QCOMPARE(int(field), expected);
    }
};

// No QApplication is created, since these tests need no event loop or GUI.
QTEST_APPLESS_MAIN(GameDateTest)
#include "GameDateTest.moc"
