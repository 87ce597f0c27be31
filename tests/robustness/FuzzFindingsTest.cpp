// The inputs the fuzz targets in fuzz/ found faults with, kept as cases once the faults were fixed.

#include "database/Text.h"

#include <QtTest>

#include <cstring>

class FuzzFindingsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initTextTables(); }
    void recordTextStopsAtNul_data();
    void recordTextStopsAtNul();
};

void FuzzFindingsTest::recordTextStopsAtNul_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("stored");
    // A spreadsheet cell holding a NUL once stored the letters after it behind the field's
    // terminator, where no reader sees them: the same name then read back shorter than it was
    // written, and stored different bytes on its next save.
    QTest::newRow("letters after a NUL") << QStringLiteral("29.02.20") + QChar(0) + QStringLiteral("1 }")
                                         << QByteArray("29.02.20");
    QTest::newRow("NUL first") << QString(QChar(0)) + QStringLiteral("Smith") << QByteArray();
    QTest::newRow("no NUL") << QStringLiteral("Smith") << QByteArray("Smith");
}

void FuzzFindingsTest::recordTextStopsAtNul()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, stored);
    char field[12];
    std::memset(field, 'x', sizeof field);
    encodeRecordText(text, field, int(sizeof field));
    QByteArray expected = stored;
    expected.append(QByteArray(int(sizeof field) - stored.size(), '\0'));
    QCOMPARE(QByteArray(field, int(sizeof field)), expected);
    QCOMPARE(decodeRecordText(field, int(sizeof field)), QString::fromLatin1(stored));
}

QTEST_GUILESS_MAIN(FuzzFindingsTest)
#include "FuzzFindingsTest.moc"
