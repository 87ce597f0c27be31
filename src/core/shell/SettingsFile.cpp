#include "shell/SettingsFile.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <QtEndian>

#include <cerrno>
#include <cstring>

namespace {

// The types of the values the program stores (and the empty slots between them).
bool isStoredType(quint32 type)
{
    switch (type) {
    case QMetaType::UnknownType:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QString:
        return true;
    default:
        return false;
    }
}

} // namespace

SettingsFile::SettingsFile(const QString &name)
    : fileName(name)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (file.exists())
            error = QStringLiteral("%1: %2").arg(fileName, file.errorString());
        return;
    }
    // Whatever stops the reading below leaves the list empty; this says so.
    error = QStringLiteral("%1: not a settings file or damaged; the settings start empty").arg(fileName);
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_5_11);
    qint32 magic = 0;
    in >> magic;
    if (in.status() != QDataStream::Ok || magic != settingsMagic)
        return;
    // The list is read value by value rather than by the stream's list reader, which reserves
    // room for whatever count the file claims: eight damaged bytes could ask for gigabytes.
    // Every value takes at least five bytes, and only the types stored here are accepted, so
    // no nested container can do the same. A list cut short or damaged is discarded whole:
    // the settings start empty.
    quint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok || count > quint64(file.size()) / 5)
        return;
    QVariantList list;
    list.reserve(int(count));
    for (quint32 i = 0; i < count; ++i) {
        const QByteArray type = file.peek(4);
        if (type.size() < 4 || !isStoredType(qFromBigEndian<quint32>(type.constData())))
            return;
        QVariant v;
        in >> v;
        if (in.status() != QDataStream::Ok)
            return;
        list.append(v);
    }
    values = list;
    error.clear();
}

SettingsFile::~SettingsFile()
{
    if (!write())
        QTextStream(stderr) << error << '\n';
}

bool SettingsFile::write() const
{
    // Through a temporary file beside it: a full disk must not leave the remembered
    // settings truncated.
    error.clear();
    QSaveFile file(fileName);
    errno = 0;
    const auto failed = [&] {
        // A write cut short by a full disk leaves the file without a reason of its own.
        QString reason = file.errorString();
        if ((reason.isEmpty() || reason == QLatin1String("Unknown error")) && errno != 0)
            reason = QString::fromLocal8Bit(std::strerror(errno));
        error = QStringLiteral("%1 could not be written: %2").arg(fileName, reason);
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_5_11);
    out << settingsMagic << values;
    // commit() does not notice a failure of the buffered bytes it writes out itself, so they
    // are written out and checked here first.
    if (out.status() != QDataStream::Ok || !file.flush()) {
        failed();
        file.cancelWriting();
        return false;
    }
    return file.commit() || failed();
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
