#pragma once

// The handful of values remembered between runs in settings.dat: the magic 1002, then a list
// of variants in the framework's binary stream format of version 5.11, addressed by slot.

#include <QString>
#include <QVariant>
#include <QVariantList>

class SettingsFile
{
public:
    // Reads fileName; a missing, foreign or damaged file gives an empty list.
    explicit SettingsFile(const QString &fileName = QStringLiteral("settings.dat"));
    // Writes the list back (failures are silent: the run's changes are lost).
    ~SettingsFile();
    SettingsFile(const SettingsFile &) = delete;
    SettingsFile &operator=(const SettingsFile &) = delete;

    QVariant value(int slot) const;
    QString stringValue(int slot) const;
    int size() const { return values.size(); }

    void setBool(int slot, bool b);
    void setInt(int slot, qint32 n);
    void setDouble(int slot, double x);
    void setString(int slot, const QString &text);

    bool write() const; // what the destructor does; true when the file was written

    static constexpr qint32 settingsMagic = 1002;

private:
    void set(int slot, const QVariant &v);

    QString fileName;
    QVariantList values;
};
