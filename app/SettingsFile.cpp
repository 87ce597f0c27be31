#include "app/SettingsFile.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

SettingsFile::SettingsFile(const QString &name)
    : fileName(name)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_5_11);
    qint32 magic = 0;
    in >> magic;
    if (in.status() != QDataStream::Ok || magic != settingsMagic)
        return;
    QVariantList list;
    in >> list;
    // A list cut short or damaged is discarded whole: the settings start empty.
    if (in.status() == QDataStream::Ok)
        values = list;
}

SettingsFile::~SettingsFile()
{
    write();
}

bool SettingsFile::write() const
{
    // Through a temporary file beside it: a full disk must not leave the remembered
    // settings truncated.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_5_11);
    out << settingsMagic << values;
    // commit() does not notice a failure of the buffered bytes it writes out itself, so they
    // are written out and checked here first.
    if (out.status() != QDataStream::Ok || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QVariant SettingsFile::value(int slot) const
{
    return slot >= 0 && slot < values.size() ? values.at(slot) : QVariant();
}

QString SettingsFile::stringValue(int slot) const
{
    return value(slot).toString();
}

void SettingsFile::set(int slot, const QVariant &v)
{
    if (slot < 0)
        return;
    while (values.size() < slot + 1)
        values.append(QVariant());
    values[slot] = v;
}

void SettingsFile::setBool(int slot, bool b) { set(slot, QVariant(b)); }
void SettingsFile::setInt(int slot, qint32 n) { set(slot, QVariant(n)); }
void SettingsFile::setDouble(int slot, double x) { set(slot, QVariant(x)); }
void SettingsFile::setString(int slot, const QString &text) { set(slot, QVariant(text)); }
