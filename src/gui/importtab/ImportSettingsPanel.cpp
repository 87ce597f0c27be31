/*
 * Builds the panel as one fixed-width column of group boxes: five two-way radio choices, then one
 * row holding the exchange-rate and year-adjustment spin boxes. Every radio button is kept in
 * radioButtons at its Button value, so the same index links a button on screen to its settings
 * slot in restoreSettings and storeSettings. The constructor sets the defaults and then restores
 * saved values over them. importSettings reads the current widgets into an ImportSettings for the
 * import, and setLocked stops edits while the panel must not change.
 */
#include "importtab/ImportSettingsPanel.h"

#include "shell/SettingsFile.h"

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

ImportSettingsPanel::ImportSettingsPanel(SettingsFile &settingsFile, int firstOptionSlot, QWidget *parent)
    : QWidget(parent)
    , settings(settingsFile)
    , firstSlot(firstOptionSlot)
{
    setFixedWidth(panelWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);

    // Ten empty places first, so that addChoice can put each button at its Button value whatever
    // the order the pairs are added in; the five pairs below fill all ten places.
    for (int i = 0; i < ButtonCount; ++i)
        radioButtons.append(nullptr);

    // Each call names the enum value of the button shown first and of the one shown second. Club
    // Name Lookup, for example, shows Enabled first, although its stored pair is
    // ClubLookupDisabled (2) then ClubLookupEnabled (3).
    addChoice(QStringLiteral("Accent Matching"), QStringLiteral("Accented text matching sensitivity"),
              IgnoreAccents, UseAccents, QStringLiteral("Ignore accents"), QStringLiteral("Use accents"));
    addChoice(QStringLiteral("Club Name Lookup"), QStringLiteral("Use lookup data from vlookup_clubs.csv"),
              ClubLookupEnabled, ClubLookupDisabled, QStringLiteral("Enabled"), QStringLiteral("Disabled"));
    addChoice(QStringLiteral("Club Name Source"), QStringLiteral("Match against long and/or short club names"),
              ShortOnly, ShortAndLong, QStringLiteral("Short Only"), QStringLiteral("Short and Long"));
    addChoice(QStringLiteral("First Name Lookup"), QStringLiteral("Attempt to match using similar first names"),
              FirstNameLookupEnabled, FirstNameLookupDisabled, QStringLiteral("Enabled"), QStringLiteral("Disabled"));
    addChoice(QStringLiteral("Protected Players"),
              QStringLiteral("Use lookup data from vlookup_protected_players.csv"),
              ProtectedEnabled, ProtectedDisabled, QStringLiteral("Enabled"), QStringLiteral("Disabled"));

    // The two number settings share a row, so that all seven fit the tab of a window at its
    // minimum size without a scroll.
    auto *numbers = new QHBoxLayout;
    numbers->setContentsMargins(0, 0, 0, 0);
    numbers->setSpacing(layout->spacing());
    layout->addLayout(numbers);
    // Receives the label that addGroup makes, so that it can go into the group's own layout above
    // its spin box; addGroup leaves placing it to the caller.
    QLabel *description = nullptr;
    QGroupBox *group = addGroup(QStringLiteral("Exchange Rate"),
                                QStringLiteral("The number of \u00a3\u00a3\u00a3 per 1 unit of currency"), &description, numbers);
    auto *rateLayout = new QVBoxLayout(group);
    compact(rateLayout);
    exchangeRateSpin = new QDoubleSpinBox(group);
    // Decimals first: the spin box rounds every value to its current number of decimals.
    exchangeRateSpin->setDecimals(5);
    exchangeRateSpin->setSingleStep(0.00001);
    exchangeRateSpin->setPrefix(QStringLiteral("\u00a3 "));
    rateLayout->addWidget(description);
    rateLayout->addWidget(exchangeRateSpin);

    group = addGroup(QStringLiteral("Year Adjustment"),
                     QStringLiteral("Years in file minus years in DB = value below"), &description, numbers);
    auto *yearLayout = new QVBoxLayout(group);
    compact(yearLayout);
    yearAdjustmentSpin = new QSpinBox(group);
    yearLayout->addWidget(description);
    yearLayout->addWidget(yearAdjustmentSpin);

    // Defaults first, so that a settings list too short to hold the option slots still leaves
    // every widget with a value.
    applyDefaults();
    restoreSettings();
}

// Tighter than the style's default margins: seven groups share the height of the tab, which
// on the smallest screen is less than 480 pixels.
void ImportSettingsPanel::compact(QLayout *groupLayout)
{
    groupLayout->setContentsMargins(6, 0, 6, 0);
    groupLayout->setSpacing(0);
}

QGroupBox *ImportSettingsPanel::addGroup(const QString &title, const QString &description, QLabel **descriptionLabel,
                                         QBoxLayout *into)
{
    auto *group = new QGroupBox(title, this);
    // The object names let a style sheet, or a lookup by name, pick out these groups and their
    // descriptions.
    group->setObjectName(QStringLiteral("TextSettingGroup"));
    auto *label = new QLabel(description, group);
    label->setObjectName(QStringLiteral("TextSettingDescription"));
    label->setWordWrap(true);
    label->setContentsMargins(0, 0, 0, 0);
    // With no into, the group goes to the panel's own column layout, which the constructor sets up
    // before the first call.
    if (into)
        into->addWidget(group);
    else
        layout()->addWidget(group);
    groupBoxes.append(group);
    descriptions.append(label);
    *descriptionLabel = label;
    return group;
}

void ImportSettingsPanel::addChoice(const QString &title, const QString &description, int firstShown,
                                   int secondShown, const QString &firstText, const QString &secondText)
{
    QLabel *label = nullptr;
    QGroupBox *group = addGroup(title, description, &label);
    auto *grid = new QGridLayout(group);
    compact(grid);
    grid->addWidget(label, 0, 0, 1, 2);

    // Parented to the group box, which then owns it; because the group is exclusive, checking one
    // button of the pair unchecks the other.
    auto *buttons = new QButtonGroup(group);
    buttons->setExclusive(true);
    buttonGroups.append(buttons);

    auto *first = new QRadioButton(firstText, group);
    auto *second = new QRadioButton(secondText, group);
    buttons->addButton(first);
    buttons->addButton(second);
    grid->addWidget(first, 1, 0);
    grid->addWidget(second, 1, 1);
    // Stored by enum value, not by screen position, so radioButtons stays in storage order.
    radioButtons[firstShown] = first;
    radioButtons[secondShown] = second;
}

void ImportSettingsPanel::applyDefaults()
{
    // Checking one button per pair is enough, because its partner starts unchecked.
    radioButtons.at(IgnoreAccents)->setChecked(true);
    radioButtons.at(ClubLookupEnabled)->setChecked(true);
    radioButtons.at(ShortAndLong)->setChecked(true);
    radioButtons.at(FirstNameLookupEnabled)->setChecked(true);
    radioButtons.at(ProtectedEnabled)->setChecked(true);
    exchangeRateSpin->setValue(1.0);
    yearAdjustmentSpin->setValue(0);
}

void ImportSettingsPanel::restoreSettings()
{
    // A list that ends before the option slots has never held settings: keep the defaults.
    if (settings.size() <= firstSlot)
        return;
    // Unchecking the checked button of an exclusive pair has no effect, and checking the other
    // moves the check, so each stored pair ends with its stored choice checked.
    for (int i = 0; i < ButtonCount; ++i)
        radioButtons.at(i)->setChecked(settings.value(firstSlot + i).toBool());
    // The number settings follow the ten radio slots. With firstSlot 20, the buttons use slots 20
    // to 29, the exchange rate slot 30 and the year adjustment slot 31.
    exchangeRateSpin->setValue(settings.value(firstSlot + ButtonCount).toDouble());
    yearAdjustmentSpin->setValue(settings.value(firstSlot + ButtonCount + 1).toInt());
}

void ImportSettingsPanel::storeSettings()
{
    // Both buttons of every pair are written, so each slot holds a plain true or false that
    // restoreSettings reads back in the same order.
    for (int i = 0; i < ButtonCount; ++i)
        settings.setBool(firstSlot + i, isChecked(i));
    settings.setDouble(firstSlot + ButtonCount, exchangeRateSpin->value());
    settings.setInt(firstSlot + ButtonCount + 1, yearAdjustmentSpin->value());
}

void ImportSettingsPanel::setLocked(bool locked)
{
    // Only the inputs are disabled; the group boxes and descriptions stay enabled and readable.
    for (QRadioButton *button : qAsConst(radioButtons))
        button->setEnabled(!locked);
    exchangeRateSpin->setEnabled(!locked);
    yearAdjustmentSpin->setEnabled(!locked);
}

bool ImportSettingsPanel::isChecked(int index) const
{
    return radioButtons.at(index)->isChecked();
}

bool ImportSettingsPanel::accentsIgnored() const { return isChecked(IgnoreAccents); }
bool ImportSettingsPanel::clubNameLookup() const { return isChecked(ClubLookupEnabled); }
bool ImportSettingsPanel::shortAndLongClubNames() const { return isChecked(ShortAndLong); }
bool ImportSettingsPanel::firstNameLookup() const { return isChecked(FirstNameLookupEnabled); }
// Reads the Disabled button, so importSettings inverts it to get protectedPlayers.
bool ImportSettingsPanel::protectedPlayersDisabled() const { return isChecked(ProtectedDisabled); }
double ImportSettingsPanel::exchangeRate() const { return exchangeRateSpin->value(); }
int ImportSettingsPanel::yearAdjustment() const { return yearAdjustmentSpin->value(); }

ImportSettings ImportSettingsPanel::importSettings() const
{
    ImportSettings s;
    // Ignoring accents means texts are compared with their accents folded.
    s.accents = accentsIgnored() ? Accents::Fold : Accents::Keep;
    s.clubNameLookup = clubNameLookup();
    s.shortAndLongClubNames = shortAndLongClubNames();
    s.firstNameLookup = firstNameLookup();
    s.protectedPlayers = !protectedPlayersDisabled();
    s.exchangeRate = exchangeRate();
    s.yearAdjustment = yearAdjustment();
    return s;
}
