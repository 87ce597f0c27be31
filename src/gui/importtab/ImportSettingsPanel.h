#pragma once

// The right-hand column of the "Transfer Import" tab: the seven settings that steer matching
// and import. They are remembered in settings.dat from the first option slot on: slot + i for
// radio button i (in the fixed order below), then the exchange rate and the year adjustment.

#include "import/ImportSettings.h"

#include <QList>
#include <QWidget>

class QBoxLayout;
class QButtonGroup;
class QLayout;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class SettingsFile;

class ImportSettingsPanel : public QWidget
{
    Q_OBJECT

public:
    // Storage order of the radio buttons; it differs from their on-screen order.
    enum Button {
        IgnoreAccents = 0,
        UseAccents,
        ClubLookupDisabled,
        ClubLookupEnabled,
        ShortOnly,
        ShortAndLong,
        FirstNameLookupDisabled,
        FirstNameLookupEnabled,
        ProtectedDisabled,
        ProtectedEnabled,
        ButtonCount
    };

    ImportSettingsPanel(SettingsFile &settings, int firstOptionSlot, QWidget *parent = nullptr);

    void restoreSettings(); // only when the list reaches beyond the first option slot
    void storeSettings();
    void setLocked(bool locked);

    bool accentsIgnored() const;
    bool clubNameLookup() const;
    bool shortAndLongClubNames() const;
    bool firstNameLookup() const;
    bool protectedPlayersDisabled() const;
    double exchangeRate() const;
    int yearAdjustment() const;
    ImportSettings importSettings() const;

    QRadioButton *radioButton(int index) const { return radioButtons.at(index); }
    QDoubleSpinBox *exchangeRateBox() const { return exchangeRateSpin; }
    QSpinBox *yearAdjustmentBox() const { return yearAdjustmentSpin; }

    // Wide enough that the descriptions of the five choices take one line, so that all seven
    // groups fit the tab of a window at its minimum size; the left-hand column keeps room for
    // its four boxes.
    static constexpr int panelWidth = 372;

private:
    // A group box with its title and description, added to the panel's column or to into.
    QGroupBox *addGroup(const QString &title, const QString &description, QLabel **descriptionLabel,
                        QBoxLayout *into = nullptr);
    static void compact(QLayout *groupLayout);
    void addChoice(const QString &title, const QString &description, int firstShown, int secondShown,
                   const QString &firstText, const QString &secondText);
    void applyDefaults();
    bool isChecked(int index) const;

    SettingsFile &settings;
    int firstSlot;
    QList<QGroupBox *> groupBoxes;
    QList<QLabel *> descriptions;
    QList<QButtonGroup *> buttonGroups;
    QList<QRadioButton *> radioButtons; // storage order
    QDoubleSpinBox *exchangeRateSpin = nullptr;
    QSpinBox *yearAdjustmentSpin = nullptr;
};
