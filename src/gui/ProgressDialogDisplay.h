#pragma once

// The window's progress display: a modal, button-less progress dialog with a bare title bar,
// so that the user can neither cancel nor close a load, save or export midway.

#include "shell/ProgressWindow.h"

#include <memory>

class QProgressBar;
class QProgressDialog;

class ProgressDialogDisplay final : public ProgressDisplay
{
public:
    ProgressDialogDisplay(const QString &title, bool visible);
    ~ProgressDialogDisplay() override;

    void setTitle(const QString &title) override;
    void setLabel(const QString &label) override;
    void setMaximum(quint32 maximum) override;
    void setValue(quint32 value) override;
    void processEvents() override;
    void close() override;

    // The factory main installs with ProgressWindow::setDisplayFactory.
    static std::unique_ptr<ProgressDisplay> create(const QString &title, bool visible);

private:
    std::unique_ptr<QProgressDialog> dialog; // none for a hidden window
    QProgressBar *bar = nullptr;             // owned by the dialog
};
