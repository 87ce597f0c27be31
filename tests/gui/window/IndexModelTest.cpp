/*
 * Checks IndexModel, a read-only table over the database's directory of table files: five named
 * columns, row numbers that start at 1, integer offsets, and cells that can be selected but not
 * edited. A sample database written to a temporary folder is loaded through Database::load, which
 * has to reset the model. The test then changes a directory entry in place and cuts index.dat
 * short to see that the model reads the entries on each call and copes with a shorter reload.
 */
#include "database/Database.h"
#include "IndexModel.h"
#include "sample/SampleDatabase.h"
#include "database/Tables.h"
#include "support/ScriptedPrompter.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class IndexModelTest : public QObject
{
    Q_OBJECT

private slots:
    void headers()
    {
        const Database db;
        IndexModel model(db);
        QCOMPARE(model.columnCount(), 5);
        const QStringList expected{"Filename", "ID", "Records", "Offest", "Version"};
        for (int c = 0; c < 5; ++c)
            QCOMPARE(model.headerData(c, Qt::Horizontal).toString(), expected.at(c));
        // Section 5 lies past the last column and the tooltip role is not served, so both give an
        // invalid QVariant.
        QVERIFY(!model.headerData(5, Qt::Horizontal).isValid());
        QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
        // Vertical headers number rows from 1: section 0 gives 1 and section 21 gives 22, even
        // with no database loaded.
        QCOMPARE(model.headerData(0, Qt::Vertical).toInt(), 1);
        QCOMPARE(model.headerData(21, Qt::Vertical).toInt(), 22);
    }

    void showsTheLoadedDirectory()
    {
        ScriptedPrompter prompter;
        QTemporaryDir dir;
        QString error;
        QVERIFY(writeSampleDatabase(dir.path(), true, &error));

        Database db;
        IndexModel model(db);
        // The spy is made before the load so that the reset it causes is counted.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QVERIFY(db.load(dir.filePath("index.dat")));
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model.rowCount(), 22);
        QCOMPARE(model.data(model.index(7, 0)).toString(), QStringLiteral("staff.dat"));
        const auto number = [&](int row, int column) {
            const QVariant v = model.data(model.index(row, column));
            return v.toInt();
        };
        // Offsets come back as int, so toInt below takes them as they are.
        QCOMPARE(model.data(model.index(8, 3)).userType(), int(QMetaType::Int));
        // Each offset is the one before it plus a per-table factor times the earlier entry's
        // Records. staff.dat in row 7 starts at 0, so row 8 starts at 110 times row 7's record
        // count.
        QCOMPARE(number(7, 3), 0);
        QCOMPARE(number(8, 3), 110 * number(7, 2));
        QCOMPARE(number(9, 3), number(8, 3) + 68 * number(8, 2));
        QCOMPARE(number(21, 3), number(9, 3) + 70 * number(9, 2));
        QCOMPARE(model.data(model.index(0, 0), Qt::EditRole).toString(), QStringLiteral("club.dat"));
        QVERIFY(!model.data(model.index(0, 0), Qt::ToolTipRole).isValid());
        const Qt::ItemFlags flags = model.flags(model.index(0, 0));
        QVERIFY(flags.testFlag(Qt::ItemIsSelectable) && flags.testFlag(Qt::ItemIsEnabled));
        QVERIFY(!flags.testFlag(Qt::ItemIsEditable));

        // Negative numbers and a name with no zero byte stay within their entry.
        IndexRecord &entry = db.tables().directory[0];
        // entry is a reference into the loaded tables, and the checks after it see the change with
        // no reset, so the model reads the tables each time data is asked for.
        entry.version = -7;
        memset(entry.fileName, 'a', sizeof(entry.fileName));
        QCOMPARE(number(0, 4), -7);
        // With every byte of the name set and no terminator, exactly 51 characters are expected,
        // so the text ends at the field's width.
        QCOMPARE(model.data(model.index(0, 0)).toString(), QString(51, 'a'));

        // A later load with a shorter directory resets the model, and rows past the end read nothing.
        QFile index(dir.filePath("index.dat"));
        QVERIFY(index.open(QIODevice::ReadWrite));
        // The file is cut to 8 + 67 × 3 = 209 bytes. After the reload the model shows three rows.
        index.resize(8 + 67 * 3);
        index.close();
        // The index is taken before the reload and points at row 20, which no longer exists
        // afterwards, so data has to give an invalid QVariant for it.
        const QModelIndex stale = model.index(20, 2);
        // The load reports failure yet still resets the model, making two resets in all.
        QVERIFY(!db.load(dir.filePath("index.dat")));
        QCOMPARE(resets.count(), 2);
        QCOMPARE(model.rowCount(), 3);
        QVERIFY(!model.data(stale).isValid());
    }
};

QTEST_GUILESS_MAIN(IndexModelTest)
#include "IndexModelTest.moc"
