#include "ProgressDialogDisplay.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QProgressDialog>

#include <limits>

namespace {

int clampToInt(quint32 v)
{
    return int(qMin<quint32>(v, quint32(std::numeric_limits<int>::max())));
}

} // namespace

// A hidden window gets no dialog at all: a progress dialog that exists shows itself after
// its minimum duration even when nobody asked, and a quiet spreadsheet read must stay quiet.
// Such a window still processes events.
ProgressDialogDisplay::ProgressDialogDisplay(const QString &title, bool visible)
{
    if (!visible)
        return;
    dialog.reset(new QProgressDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint));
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
    dialog->show();
}

ProgressDialogDisplay::~ProgressDialogDisplay() = default;

void ProgressDialogDisplay::setTitle(const QString &title)
{
    if (dialog)
        dialog->setWindowTitle(title);
}

void ProgressDialogDisplay::setLabel(const QString &label)
{
    if (dialog)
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
        dialog->close();
        dialog->reset();
        dialog->hide();
    }
}

std::unique_ptr<ProgressDisplay> ProgressDialogDisplay::create(const QString &title, bool visible)
{
    return std::make_unique<ProgressDialogDisplay>(title, visible);
}
