/*
 * Counts the progress of an operation and forwards every change of the shown value to a display.
 * The display is created by a process-wide factory, so setDisplayFactory affects only windows
 * constructed after it. Steps, begin and complete process events at once. advance and setProgress
 * go through the EventPacer, which limits how often events are processed. The maximum is steps + 4
 * from the constructor or begin, and n + 2 from setSteps.
 */
#include "shell/ProgressWindow.h"

namespace {

ProgressDisplayFactory &displayFactory()
{
    static ProgressDisplayFactory factory;
    return factory;
}

constexpr qint64 eventSpacingNs = 40 * 1000 * 1000;
constexpr qint64 strideSpanNs = 1000 * 1000;
constexpr int largestStride = 64;

} // namespace

EventPacer::EventPacer(std::function<void()> processEvents)
    : process(std::move(processEvents))
{
    clock.start();
}

void EventPacer::maybeProcess()
{
    // The clock is read only every stride calls. Below that count the call returns without reading
    // it.
    if (++calls < stride)
        return;
    calls = 0;
    const qint64 now = clock.nsecsElapsed();
    // At one call every 10 µs, the stride goes 1→2→4… because each group of calls spans under 1
    // ms. It stops at 64, a read every 640 µs. A gap of 1 ms or more resets it to 1.
    stride = now - lastRead < strideSpanNs ? qMin(stride * 2, largestStride) : 1;
    lastRead = now;
    // lastProcess of -1 means events were never processed, so the first read always processes
    // them.
    if (lastProcess >= 0 && now - lastProcess < eventSpacingNs)
        return;
    processNow();
}

void EventPacer::processNow()
{
    if (process)
        process();
    // Both timestamps restart here, so the next stride measurement starts from this moment.
    lastProcess = lastRead = clock.nsecsElapsed();
    calls = 0;
}

ProgressWindow::ProgressWindow(const QString &title, quint32 steps, bool visible)
    : pacer([this] {
          if (display)
              display->processEvents();
      })
    , windowTitle(title)
    , visible(visible)
{
    if (displayFactory())
        display = displayFactory()(title, visible);
    max = steps + 4;
    if (display) {
        display->setTitle(title);
        display->setLabel(QStringLiteral("Processing..."));
        display->setMaximum(max);
        display->setValue(0);
    }
}

ProgressWindow::~ProgressWindow()
{
    // complete has already closed the display, so it is closed here only when complete was never
    // called.
    if (display && !closed)
        display->close();
}

void ProgressWindow::setDisplayFactory(ProgressDisplayFactory factory)
{
    displayFactory() = std::move(factory);
}

void ProgressWindow::show(quint32 v)
{
    shown = v;
    if (display)
        display->setValue(v);
}

void ProgressWindow::begin(const QString &title, quint32 steps)
{
    // The shown value returns to 0 and pending events are processed before the new title and
    // maximum apply.
    show(0);
    pacer.processNow();
    windowTitle = title;
    max = steps + 4;
    if (display) {
        display->setTitle(title);
        display->setMaximum(max);
    }
}

void ProgressWindow::step(const QString &label)
{
    if (display)
        display->setLabel(label);
    ++stepValue;
    show(stepValue);
    pacer.processNow();
}

void ProgressWindow::advance()
{
    ++stepValue;
    show(stepValue);
    pacer.maybeProcess();
}

void ProgressWindow::setProgress(quint32 v)
{
    show(v);
    pacer.maybeProcess();
}

void ProgressWindow::setSteps(quint32 n)
{
    max = n + 2;
    if (display)
        display->setMaximum(max);
}

void ProgressWindow::allowCancel()
{
    if (display)
        display->allowCancel();
}

void ProgressWindow::complete(const QString &label)
{
    // The bar is shown full before it closes.
    show(max);
    if (display) {
        display->setLabel(label);
        display->close();
    }
    // Marks the window closed so the destructor does not close the display a second time.
    closed = true;
    pacer.processNow();
}
