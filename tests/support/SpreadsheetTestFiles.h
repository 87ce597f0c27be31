#pragma once

// Small helpers shared by the spreadsheet tests: files written byte for byte, the per-user
// settings kept away from the real store, and a progress display that remembers what it showed.

#include "shell/ProgressWindow.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

inline void writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(fileName));
    file.write(bytes);
}

// The window's names, with the per-user settings store (the remembered spreadsheet path, the
// recent databases) in a folder of this test program's own: test programs run side by side and
// must not read or overwrite each other's values.
inline void useTestSettings()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("Halvering"));
    QCoreApplication::setApplicationName(QStringLiteral("Corvane"));
    static QTemporaryDir store;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, store.path());
}

struct ShownProgress
{
    QString title;
    bool visible = false;
    quint32 maximum = 0;
    quint32 lastValue = 0;
    bool closed = false;
};

// Installs a display factory that records the last progress window; removed on destruction.
class ProgressRecorder
{
public:
    ProgressRecorder()
    {
        ProgressWindow::setDisplayFactory([this](const QString &title, bool visible) {
            shown = ShownProgress();
            shown.title = title;
            shown.visible = visible;
            return std::unique_ptr<ProgressDisplay>(new Display(shown));
        });
    }
    ~ProgressRecorder() { ProgressWindow::setDisplayFactory({}); }

    ShownProgress shown;

private:
    class Display final : public ProgressDisplay
    {
    public:
        explicit Display(ShownProgress &shown)
            : shown(shown)
        {
        }
        void setTitle(const QString &title) override { shown.title = title; }
        void setMaximum(quint32 maximum) override { shown.maximum = maximum; }
        void setValue(quint32 value) override { shown.lastValue = value; }
        void close() override { shown.closed = true; }

    private:
        ShownProgress &shown;
    };
};
