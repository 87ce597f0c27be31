// The inputs the fuzz targets in fuzz/ found faults with, kept as cases once the faults were fixed.

#include "shell/SettingsFile.h"
#include "database/Text.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

class FuzzFindingsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initTextTables(); }
    void recordTextStopsAtNul_data();
    void recordTextStopsAtNul();
    void settingsWithImpossibleCounts_data();
    void settingsWithImpossibleCounts();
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

void FuzzFindingsTest::settingsWithImpossibleCounts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The magic 1002, then a list that claims 989 million values in a file of nine bytes: the
    // list was reserved at that size and the allocation failed, ending the program at start-up.
    QTest::newRow("list count") << QByteArray::fromBase64("AAAD6jsAAgAA");
    // One value that is itself a list (type 9) of 989 million values.
    QTest::newRow("nested list") << QByteArray::fromHex("000003ea" "00000001" "00000009" "00" "3b000200");
    // One value that is a byte array (type 12): a type the program never stores.
    QTest::newRow("foreign type") << QByteArray::fromHex("000003ea" "00000001" "0000000c" "00" "00000001" "41");
}

void FuzzFindingsTest::settingsWithImpossibleCounts()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.dat"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    SettingsFile settings(path);
    QCOMPARE(settings.size(), 0);
}

QTEST_GUILESS_MAIN(FuzzFindingsTest)
#include "FuzzFindingsTest.moc"
