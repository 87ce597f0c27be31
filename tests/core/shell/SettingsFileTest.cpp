/*
 * Checks how SettingsFile stores a numbered list of typed values in settings.dat in the working
 * directory. The expected bytes are built by hand from big-endian pieces. Each test runs in a
 * fresh temporary folder, so the first construction finds no file. The file is written when a
 * SettingsFile leaves its scope, which is why the writing cases close a block before reading the
 * bytes back. A damaged or foreign file must load as an empty list, report one fixed error text
 * and be overwritten with an empty list.
 */
#include "shell/SettingsFile.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cstring>

namespace {

// The stream's encodings spelled out by hand, so the expected bytes do not come from the
// code under test.
QByteArray be32(quint32 v)
{
    // Four zero bytes that qToBigEndian fills most significant byte first, so be32(1002) gives 00
    // 00 03 EA.
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

QByteArray textValue(const QString &s)
{
    // A text is its type code, a zero byte, and its length in bytes, which is two per UTF-16 unit,
    // so "C:/" gives 6. Then comes each unit, high byte first.
    QByteArray b = be32(10) + QByteArray(1, '\0') + be32(quint32(s.size() * 2));
    for (QChar c : s) {
        b.append(char(c.unicode() >> 8));
        b.append(char(c.unicode() & 0xff));
    }
    return b;
}

// Only the invalid value has 1 in the byte after the type code; every other helper writes 0 there
// and then its payload.
QByteArray invalidValue() { return be32(0) + QByteArray(1, '\1'); }
QByteArray boolValue(bool v) { return be32(1) + QByteArray(1, '\0') + QByteArray(1, v ? '\1' : '\0'); }
QByteArray intValue(qint32 v) { return be32(2) + QByteArray(1, '\0') + be32(quint32(v)); }

QByteArray doubleValue(double v)
{
    quint64 bits;
    // memcpy copies the double's bit pattern without any numeric conversion, so its eight bytes
    // are written high byte first, exactly as stored.
    std::memcpy(&bits, &v, sizeof bits);
    QByteArray b(8, '\0');
    qToBigEndian(bits, b.data());
    return be32(6) + QByteArray(1, '\0') + b;
}

void writeBytes(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

const QString dbPath = QStringLiteral("C:/Game/Data/index.dat");

// A file as the importer leaves it: fifteen values of the right types.
QByteArray importerFileBytes()
{
    // The magic and a count of 15 come first. Then slot 0 holds the path, slot 1 is invalid, slot
    // 2 holds a folder, and slots 3 to 12 hold flags that are true when the index is a multiple of
    // 3. Slot 13 is a double and slot 14 an int; importerSlotsHaveTheirTypes builds the same list
    // through the setters.
    QByteArray b = be32(1002) + be32(15) + textValue(dbPath) + invalidValue() + textValue(QStringLiteral("C:/sheets/"));
    for (int i = 0; i < 10; ++i)
        b += boolValue(i % 3 == 0);
    return b + doubleValue(1.25) + intValue(-3);
}

} // namespace

class SettingsFileTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Resetting the pointer deletes the previous folder. Making the new one current gives each
        // test its own settings.dat, absent at the start.
        dir.reset(new QTemporaryDir);
        QVERIFY(dir->isValid());
        QVERIFY(QDir::setCurrent(dir->path()));
    }

    void firstRunWritesMagicAndOneText()
    {
        {
            SettingsFile settings;
            QCOMPARE(settings.size(), 0);
            QCOMPARE(settings.errorString(), QString()); // the first run has no file: not a failure
            QVERIFY(!settings.value(0).isValid());
            QCOMPARE(settings.stringValue(5), QString());
            settings.setString(0, dbPath);
            QCOMPARE(settings.size(), 1);
        }
        // The file is written as settings leaves the block above; it holds one value, so the count
        // is 1.
        QCOMPARE(fileBytes("settings.dat"), be32(1002) + be32(1) + textValue(dbPath));
    }

    void importerSlotsHaveTheirTypes()
    {
        {
            SettingsFile settings;
            settings.setString(0, dbPath);
            settings.setInt(14, -3); // grows the list of one value by thirteen invalid ones
            QCOMPARE(settings.size(), 15);
            for (int slot = 1; slot < 14; ++slot)
                QVERIFY(!settings.value(slot).isValid());
            settings.setString(2, QStringLiteral("C:/sheets/"));
            for (int i = 0; i < 10; ++i)
                settings.setBool(3 + i, i % 3 == 0);
            settings.setDouble(13, 1.25);
        }
        QCOMPARE(fileBytes("settings.dat"), importerFileBytes());

        // A second SettingsFile reads back what the first wrote, so every type must survive the
        // round trip, the invalid slot 1 included.
        SettingsFile reread;
        QCOMPARE(reread.size(), 15);
        QCOMPARE(reread.value(0).userType(), int(QMetaType::QString));
        QVERIFY(!reread.value(1).isValid());
        QCOMPARE(reread.stringValue(2), QStringLiteral("C:/sheets/"));
        QCOMPARE(reread.value(3).userType(), int(QMetaType::Bool));
        QCOMPARE(reread.value(3).toBool(), true);
        QCOMPARE(reread.value(4).toBool(), false);
        QCOMPARE(reread.value(13).userType(), int(QMetaType::Double));
        QCOMPARE(reread.value(13).toDouble(), 1.25);
        QCOMPARE(reread.value(14).userType(), int(QMetaType::Int));
        QCOMPARE(reread.value(14).toInt(), -3);
    }

    void slotTakesNewType()
    {
        SettingsFile settings;
        settings.setBool(3, true);
        settings.setString(3, QStringLiteral("yes"));
        QCOMPARE(settings.value(3).userType(), int(QMetaType::QString));
        // Slot 1 was filled as invalid when setBool grew the list to four values, and an invalid
        // value converts to false and to 0.0.
        QVERIFY(!settings.value(1).toBool());
        QCOMPARE(settings.value(1).toDouble(), 0.0);
    }

    void unreadableFileStartsEmptyAndIsReplaced_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = importerFileBytes();
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("foreign magic") << be32(1003) + good.mid(4);
        QTest::newRow("magic only, no list") << be32(1002);
        // Six bytes are the magic and half of the count.
        QTest::newRow("cut inside the count") << good.left(6);
        // Twenty bytes end three bytes into the path's characters: the 8 bytes of magic and count
        // and the text's 9 bytes of type, flag and length come first.
        QTest::newRow("cut inside the first text") << good.left(20);
        // The int takes 9 bytes and the double 13, so dropping 12 removes the int and the last
        // three bytes of the double.
        QTest::newRow("cut inside the double") << good.left(good.size() - 12);
        // Dropping 9 bytes removes exactly the int, which leaves 14 whole values under a count of
        // 15.
        QTest::newRow("cut before the last value") << good.left(good.size() - 9);
        // A count far above the one value present must fail the read rather than be trusted.
        QTest::newRow("count larger than the values") << be32(1002) + be32(1000000) + textValue(dbPath);
    }

    void unreadableFileStartsEmptyAndIsReplaced()
    {
        QFETCH(QByteArray, bytes);
        writeBytes("settings.dat", bytes);
        {
            SettingsFile settings;
            QCOMPARE(settings.size(), 0);
            QCOMPARE(settings.stringValue(0), QString());
            QCOMPARE(settings.errorString(), QStringLiteral("settings.dat: not a settings file or damaged; the settings start empty"));
        }
        // When the object is destroyed, the unreadable file is overwritten with the magic and a
        // count of zero.
        QCOMPARE(fileBytes("settings.dat"), be32(1002) + be32(0));
    }

private:
    // Held by pointer so that init can replace it before each test.
    std::unique_ptr<QTemporaryDir> dir;
};

QTEST_GUILESS_MAIN(SettingsFileTest)
#include "SettingsFileTest.moc"
