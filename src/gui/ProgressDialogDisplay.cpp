#include "ProgressDialogDisplay.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>

#include <functional>
#include <limits>

namespace {

int clampToInt(quint32 v)
{
    return int(qMin<quint32>(v, quint32(std::numeric_limits<int>::max())));
}

} // namespace

// A progress dialog that neither Escape nor the window manager can close: closing it midway
// would end its modality and let the window start a second operation inside the first. Both
// only ask the operation to stop, when it can.
class ProgressDialogDisplay::Dialog final : public QProgressDialog
{
public:
    explicit Dialog(std::function<void()> cancel)
        : QProgressDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
        , onCancel(std::move(cancel))
    {
    }

    void reject() override { onCancel(); }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        event->ignore();
        onCancel();
    }

private:
    std::function<void()> onCancel;
};

// A hidden window gets no dialog at all: a progress dialog that exists shows itself after
// its minimum duration even when nobody asked, and a quiet spreadsheet read must stay quiet.
// Such a window still processes events.
ProgressDialogDisplay::ProgressDialogDisplay(const QString &title, bool visible)
{
    if (!visible)
        return;
    dialog = std::make_unique<Dialog>([this] { requestCancel(); });
    // The dialog's own setValue processes events on every call when modal; the bar is set
    // directly instead, so that event processing stays with the window's pacing.
    bar = new QProgressBar;
    dialog->setBar(bar);
    dialog->setWindowTitle(title);
    dialog->setLabelText(QStringLiteral("Processing..."));
    dialog->setMinimumWidth(250);
    bar->setValue(0);
    dialog->setCancelButton(nullptr);
    dialog->setAutoReset(false);
    dialog->setModal(true);
    // The dialog's own answer to "Cancel" hides it at once, while the operation still runs.
    QObject::disconnect(dialog.get(), &QProgressDialog::canceled, dialog.get(), nullptr);
    QObject::connect(dialog.get(), &QProgressDialog::canceled, dialog.get(), [this] { requestCancel(); });
    dialog->show();
}

ProgressDialogDisplay::~ProgressDialogDisplay() = default;

void ProgressDialogDisplay::allowCancel()
{
    cancellable = true;
    if (dialog)
        dialog->setCancelButton(new QPushButton(QStringLiteral("Cancel")));
}

void ProgressDialogDisplay::requestCancel()
{
    if (!cancellable || cancelled)
        return;
    cancelled = true;
    if (dialog) {
        dialog->setLabelText(QStringLiteral("Cancelling..."));
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
            button->setEnabled(false);
    }
}

void ProgressDialogDisplay::setTitle(const QString &title)
{
    if (dialog)
        dialog->setWindowTitle(title);
}

void ProgressDialogDisplay::setLabel(const QString &label)
{
    // Once cancelled, the dialog says so until the operation has stopped.
    if (dialog && !cancelled)
        dialog->setLabelText(label);
}

void ProgressDialogDisplay::setMaximum(quint32 maximum)
{
    if (bar)
        bar->setRange(0, clampToInt(maximum));
}

void ProgressDialogDisplay::setValue(quint32 value)
{
    if (bar)
        bar->setValue(clampToInt(value));
}

void ProgressDialogDisplay::processEvents()
{
    QCoreApplication::processEvents();
}

void ProgressDialogDisplay::close()
{
    // reset() also stops the dialog's pending forced show, which would otherwise bring a
    // closed dialog back once its minimum duration has passed.
    if (dialog) {
        dialog->hide();
        dialog->reset();
    }
}

std::unique_ptr<ProgressDisplay> ProgressDialogDisplay::create(const QString &title, bool visible)
{
    return std::make_unique<ProgressDialogDisplay>(title, visible);
}
