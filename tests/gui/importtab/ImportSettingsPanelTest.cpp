// The import settings column: its widgets, defaults, and how it is stored in and restored
// from settings.dat.

#include "shell/SettingsFile.h"
#include "importtab/ImportSettingsPanel.h"

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The panel's options start at this settings slot: ten booleans in slots 3 to 12, the exchange
// rate in 13 and the year adjustment in 14, as storedSettingsSurviveARestart checks.
constexpr int firstSlot = 3;

// Collects every radio button's checked state in index order, giving ButtonCount booleans that
// compare directly with defaultStates.
QList<bool> checkedStates(const ImportSettingsPanel &panel)
{
    QList<bool> states;
    for (int i = 0; i < ImportSettingsPanel::ButtonCount; ++i)
        states.append(panel.radioButton(i)->isChecked());
    return states;
}

// The buttons come in pairs (0,1), (2,3) and so on, and each pair has one true: Ignore accents,
// club lookup Enabled, Short and Long, first name Enabled and protected players Enabled.
const QList<bool> defaultStates = {true, false, false, true, false, true, false, true, false, true};
} // namespace

class ImportSettingsPanelTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void groupsCarryTitlesDescriptionsAndStyleNames();
    void radioButtonsAreInStorageOrder_data();
    void radioButtonsAreInStorageOrder();
    void firstStartShowsDefaults();
    void spinBoxesKeepTheirRanges_data();
    void spinBoxesKeepTheirRanges();
    void storedSettingsSurviveARestart();
    void restoresOnlyWhenTheListReachesTheOptionSlots();
    void importSettingsFollowTheButtons();
    void lockingDisablesEveryControl();

private:
    QTemporaryDir dir;
    QString settingsPath;
};

void ImportSettingsPanelTest::init()
{
    QVERIFY(dir.isValid());
    settingsPath = dir.filePath(QStringLiteral("settings.dat"));
    // Removing the file makes each test start with no stored settings, whatever an earlier test's
    // SettingsFile wrote on destruction.
    QFile::remove(settingsPath);
}

void ImportSettingsPanelTest::groupsCarryTitlesDescriptionsAndStyleNames()
{
    SettingsFile settings(settingsPath);
    ImportSettingsPanel panel(settings, firstSlot);
    // Width, minimum and maximum are all the same constant, so the panel cannot be resized.
    QCOMPARE(panel.width(), ImportSettingsPanel::panelWidth);
    QCOMPARE(panel.minimumWidth(), ImportSettingsPanel::panelWidth);
    QCOMPARE(panel.maximumWidth(), ImportSettingsPanel::panelWidth);

    const QList<QPair<QString, QString>> expected = {
        {"Accent Matching", "Accented text matching sensitivity"},
        {"Club Name Lookup", "Use lookup data from vlookup_clubs.csv"},
        {"Club Name Source", "Match against long and/or short club names"},
        {"First Name Lookup", "Attempt to match using similar first names"},
        {"Protected Players", "Use lookup data from vlookup_protected_players.csv"},
        {"Exchange Rate", QString::fromUtf8("The number of £££ per 1 unit of currency")},
        {"Year Adjustment", "Years in file minus years in DB = value below"},
    };
    // Only direct children are counted, giving the seven groups, which the loop expects in the
    // order listed above.
    const auto groups = panel.findChildren<QGroupBox *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(groups.size(), expected.size());
    for (int i = 0; i < groups.size(); ++i) {
        QCOMPARE(groups.at(i)->title(), expected.at(i).first);
        QCOMPARE(groups.at(i)->objectName(), QStringLiteral("TextSettingGroup"));
        const auto labels = groups.at(i)->findChildren<QLabel *>();
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first()->text(), expected.at(i).second);
        QCOMPARE(labels.first()->objectName(), QStringLiteral("TextSettingDescription"));
        QVERIFY(labels.first()->wordWrap());
    }
    // Only the last two groups hold spin boxes: a double box for the exchange rate, an int box for
    // the years.
    QCOMPARE(groups.at(5)->findChildren<QDoubleSpinBox *>().size(), 1);
    QCOMPARE(groups.at(6)->findChildren<QSpinBox *>().size(), 1);
}

void ImportSettingsPanelTest::radioButtonsAreInStorageOrder_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("text");
    // The on-screen column differs from the storage index: Enabled comes after Disabled in storage
    // but sits in column 0.
    QTest::addColumn<int>("column"); // on screen
    QTest::newRow("0") << 0 << "Accent Matching" << "Ignore accents" << 0;
    QTest::newRow("1") << 1 << "Accent Matching" << "Use accents" << 1;
    QTest::newRow("2") << 2 << "Club Name Lookup" << "Disabled" << 1;
    QTest::newRow("3") << 3 << "Club Name Lookup" << "Enabled" << 0;
    QTest::newRow("4") << 4 << "Club Name Source" << "Short Only" << 0;
    QTest::newRow("5") << 5 << "Club Name Source" << "Short and Long" << 1;
    QTest::newRow("6") << 6 << "First Name Lookup" << "Disabled" << 1;
    QTest::newRow("7") << 7 << "First Name Lookup" << "Enabled" << 0;
    QTest::newRow("8") << 8 << "Protected Players" << "Disabled" << 1;
    QTest::newRow("9") << 9 << "Protected Players" << "Enabled" << 0;
}

void ImportSettingsPanelTest::radioButtonsAreInStorageOrder()
{
    QFETCH(int, index);
    QFETCH(QString, group);
    QFETCH(QString, text);
    QFETCH(int, column);
    SettingsFile settings(settingsPath);
    ImportSettingsPanel panel(settings, firstSlot);
    QRadioButton *button = panel.radioButton(index);
    QCOMPARE(button->text(), text);
    auto *box = qobject_cast<QGroupBox *>(button->parentWidget());
    QVERIFY(box);
    QCOMPARE(box->title(), group);
    auto *grid = qobject_cast<QGridLayout *>(box->layout());
    QVERIFY(grid);
    int row = -1, col = -1, rowSpan = 0, colSpan = 0;
    grid->getItemPosition(grid->indexOf(button), &row, &col, &rowSpan, &colSpan);
    // Both buttons of a pair share row 1 of their group's grid.
    QCOMPARE(row, 1);
    QCOMPARE(col, column);
    // Each pair is exclusive on its own.
    QVERIFY(button->group());
    QVERIFY(button->group()->exclusive());
    // Two buttons per group make each on/off choice a pair of its own, apart from the other pairs.
    QCOMPARE(button->group()->buttons().size(), 2);
}

void ImportSettingsPanelTest::firstStartShowsDefaults()
{
    SettingsFile settings(settingsPath);
    ImportSettingsPanel panel(settings, firstSlot);
    QCOMPARE(checkedStates(panel), defaultStates);
    QCOMPARE(panel.exchangeRateBox()->value(), 1.0);
    // The rate shows a "£ " prefix with five decimals, which matches the 0.00001 step.
    QCOMPARE(panel.exchangeRateBox()->text(), QString::fromUtf8("£ 1.00000"));
    QCOMPARE(panel.exchangeRateBox()->decimals(), 5);
    QCOMPARE(panel.exchangeRateBox()->singleStep(), 0.00001);
    QCOMPARE(panel.yearAdjustmentBox()->value(), 0);
    QCOMPARE(panel.yearAdjustmentBox()->prefix(), QString());
    // Building the panel stores nothing: only an Open does.
    QCOMPARE(settings.size(), 0);
}

void ImportSettingsPanelTest::spinBoxesKeepTheirRanges_data()
{
    QTest::addColumn<QVariant>("storedRate");
    QTest::addColumn<QVariant>("storedYears");
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("years");
    QTest::newRow("in range") << QVariant(0.12345) << QVariant(7) << 0.12345 << 7;
    QTest::newRow("rounded to five decimals") << QVariant(2.1234567) << QVariant(0) << 2.12346 << 0;
    // Stored values past the maxima are clamped to 99.99 and 99; negatives are raised to 0.
    QTest::newRow("above the maxima") << QVariant(150.0) << QVariant(120) << 99.99 << 99;
    QTest::newRow("negative") << QVariant(-1.0) << QVariant(-5) << 0.0 << 0;
    // An absent rate reads as 0, not the 1.0 default, because the stored slot 3 makes the panel
    // restore from the list.
    QTest::newRow("absent") << QVariant() << QVariant() << 0.0 << 0;
}

void ImportSettingsPanelTest::spinBoxesKeepTheirRanges()
{
    QFETCH(QVariant, storedRate);
    QFETCH(QVariant, storedYears);
    QFETCH(double, rate);
    QFETCH(int, years);
    SettingsFile settings(settingsPath);
    // Storing slot 3 makes the list reach the option slots, so the panel restores; the rate and
    // year slots are added only when a row gives them.
    settings.setBool(firstSlot, true);
    if (storedRate.isValid())
        settings.setDouble(firstSlot + 10, storedRate.toDouble());
    if (storedYears.isValid())
        settings.setInt(firstSlot + 11, storedYears.toInt());
    ImportSettingsPanel panel(settings, firstSlot);
    QCOMPARE(panel.exchangeRate(), rate);
    QCOMPARE(panel.yearAdjustment(), years);
}

void ImportSettingsPanelTest::storedSettingsSurviveARestart()
{
    {
        SettingsFile settings(settingsPath);
        // Only slot 0 is filled before storing, so slots 1 and 2 stay invalid when storeSettings
        // fills 3 to 14 and the list reaches 15.
        settings.setString(0, QStringLiteral("/games/db/index.dat"));
        ImportSettingsPanel panel(settings, firstSlot);
        // Checking a button unchecks its partner through the exclusive pair group, so these four
        // calls flip four pairs and leave the first-name pair at Enabled.
        panel.radioButton(ImportSettingsPanel::UseAccents)->setChecked(true);
        panel.radioButton(ImportSettingsPanel::ClubLookupDisabled)->setChecked(true);
        panel.radioButton(ImportSettingsPanel::ShortOnly)->setChecked(true);
        panel.radioButton(ImportSettingsPanel::ProtectedDisabled)->setChecked(true);
        panel.exchangeRateBox()->setValue(1.23456);
        panel.yearAdjustmentBox()->setValue(2);
        panel.storeSettings();

        QCOMPARE(settings.size(), 15);
        QVERIFY(!settings.value(1).isValid());
        QVERIFY(!settings.value(2).isValid());
        for (int slot = 3; slot <= 12; ++slot)
            QCOMPARE(settings.value(slot).userType(), int(QMetaType::Bool));
        QCOMPARE(settings.value(13).userType(), int(QMetaType::Double));
        QCOMPARE(settings.value(14).userType(), int(QMetaType::Int));
    } // the settings file is written here, as at the end of a run

    SettingsFile settings(settingsPath);
    QCOMPARE(settings.size(), 15);
    ImportSettingsPanel panel(settings, firstSlot);
    // UseAccents, club lookup Disabled, Short Only, first name Enabled and protected players
    // Disabled give indices 1, 2, 4, 7 and 8 as true.
    const QList<bool> expected = {false, true, true, false, true, false, false, true, true, false};
    QCOMPARE(checkedStates(panel), expected);
    QCOMPARE(panel.exchangeRate(), 1.23456);
    QCOMPARE(panel.yearAdjustment(), 2);
}

void ImportSettingsPanelTest::restoresOnlyWhenTheListReachesTheOptionSlots()
{
    {
        SettingsFile settings(settingsPath);
        // With only slot 2 filled the list stops short of slot 3, so nothing is restored and the
        // defaults, including rate 1.0, remain.
        settings.setString(2, QStringLiteral("/data/"));
        ImportSettingsPanel panel(settings, firstSlot);
        QCOMPARE(checkedStates(panel), defaultStates);
        QCOMPARE(panel.exchangeRate(), 1.0);
    }
    {
        // One stored option: it is restored, the absent ones leave their pairs as they were,
        // and the absent exchange rate reads as 0.
        SettingsFile settings(settingsPath);
        // Both buttons of pair 0 are stored, false then true, so "Use accents" comes back checked.
        settings.setBool(firstSlot, false);
        settings.setBool(firstSlot + 1, true);
        ImportSettingsPanel panel(settings, firstSlot);
        QList<bool> expected = defaultStates;
        expected[0] = false;
        expected[1] = true;
        QCOMPARE(checkedStates(panel), expected);
        QCOMPARE(panel.exchangeRate(), 0.0);
    }
}

void ImportSettingsPanelTest::importSettingsFollowTheButtons()
{
    SettingsFile settings(settingsPath);
    ImportSettingsPanel panel(settings, firstSlot);
    ImportSettings s = panel.importSettings();
    // The default buttons give folded accents with every lookup and source option on.
    QVERIFY(s.accents == Accents::Fold);
    QVERIFY(s.clubNameLookup);
    QVERIFY(s.shortAndLongClubNames);
    QVERIFY(s.firstNameLookup);
    QVERIFY(s.protectedPlayers);
    QCOMPARE(s.exchangeRate, 1.0);
    QCOMPARE(s.yearAdjustment, 0);

    // Checking the other button of all five pairs flips every boolean in the ImportSettings.
    for (int i : {ImportSettingsPanel::UseAccents, ImportSettingsPanel::ClubLookupDisabled,
                  ImportSettingsPanel::ShortOnly, ImportSettingsPanel::FirstNameLookupDisabled,
                  ImportSettingsPanel::ProtectedDisabled})
        panel.radioButton(i)->setChecked(true);
    panel.exchangeRateBox()->setValue(0.85);
    panel.yearAdjustmentBox()->setValue(1);
    s = panel.importSettings();
    QVERIFY(s.accents == Accents::Keep);
    QVERIFY(!s.clubNameLookup);
    QVERIFY(!s.shortAndLongClubNames);
    QVERIFY(!s.firstNameLookup);
    QVERIFY(!s.protectedPlayers);
    // protectedPlayersDisabled agrees with the Disabled button of the protected-players pair being
    // checked.
    QVERIFY(panel.protectedPlayersDisabled());
    QCOMPARE(s.exchangeRate, 0.85);
    QCOMPARE(s.yearAdjustment, 1);
}

void ImportSettingsPanelTest::lockingDisablesEveryControl()
{
    SettingsFile settings(settingsPath);
    ImportSettingsPanel panel(settings, firstSlot);
    panel.radioButton(ImportSettingsPanel::ShortOnly)->setChecked(true);
    // Locks and then unlocks, checking every control each time, so both directions are tested.
    for (bool locked : {true, false}) {
        panel.setLocked(locked);
        for (int i = 0; i < ImportSettingsPanel::ButtonCount; ++i)
            QCOMPARE(panel.radioButton(i)->isEnabled(), !locked);
        QCOMPARE(panel.exchangeRateBox()->isEnabled(), !locked);
        QCOMPARE(panel.yearAdjustmentBox()->isEnabled(), !locked);
    }
    // Locking and unlocking leave the checked state as it was.
    QVERIFY(panel.radioButton(ImportSettingsPanel::ShortOnly)->isChecked());
}

QTEST_MAIN(ImportSettingsPanelTest)
#include "ImportSettingsPanelTest.moc"
