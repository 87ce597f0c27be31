#pragma once

// corvane-cli's progress display: one line on standard error, redrawn in place, showing the
// window title, the current step's label and a bar. Only used when standard error is a terminal.

#include "shell/ProgressWindow.h"

#include <QByteArray>

class TerminalProgress final : public ProgressDisplay
{
public:
    explicit TerminalProgress(const QString &title);

    void setTitle(const QString &title) override;
    void setLabel(const QString &label) override;
    void setMaximum(quint32 maximum) override;
    void setValue(quint32 value) override;
    void close() override;

    // The factory corvane-cli installs; hidden windows get no line.
    static std::unique_ptr<ProgressDisplay> create(const QString &title, bool visible);
    // True when standard error is a terminal.
    static bool stderrIsTerminal();

private:
    void redraw(bool force);

    QString title;
    QString label;
    quint32 maximum = 0;
    quint32 value = 0;
    int lastPermille = -1;
    bool drawn = false;
};
