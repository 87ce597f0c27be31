#pragma once

// The handful of values remembered between runs in settings.dat: the magic 1002, then a list
// of variants in the framework's binary stream format of version 5.11, addressed by slot.

#include <QString>
#include <QVariant>
#include <QVariantList>

class SettingsFile
{
public:
    // Reads fileName; a missing, foreign or damaged file gives an empty list (errorString()
    // then says why, except for a missing file: the first run has none).
    explicit SettingsFile(const QString &fileName = QStringLiteral("settings.dat"));
    // Writes the list back; a failure is written to standard error, since nobody is left to
    // ask at the end of the run (the run's changes are lost, the file stays as it was).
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

    // What the destructor does; true when the file was written, otherwise errorString()
    // names the file and the reason and the file is left as it was.
    bool write() const;
    // The latest failure to read or write, with the file's path; empty when there was none.
    QString errorString() const { return error; }

    static constexpr qint32 settingsMagic = 1002;

private:
    void set(int slot, const QVariant &v);

    QString fileName;
    QVariantList values;
    mutable QString error;
};
