#pragma once

// The window's progress display: a modal progress dialog with a bare title bar. The user cannot
// close or escape it midway; an operation that can stop cleanly (save, export) offers "Cancel",
// which Escape presses too, and the dialog stays until the operation has stopped.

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
    void allowCancel() override;
    bool cancelRequested() const override { return cancelled; }

    // The factory main installs with ProgressWindow::setDisplayFactory.
    static std::unique_ptr<ProgressDisplay> create(const QString &title, bool visible);

private:
    class Dialog;
    void requestCancel();

    std::unique_ptr<Dialog> dialog;  // none for a hidden window
    QProgressBar *bar = nullptr;     // owned by the dialog
    bool cancellable = false;
    bool cancelled = false;
};
