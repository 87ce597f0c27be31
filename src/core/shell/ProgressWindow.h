#pragma once

// The progress window every long operation shares. This class counts steps and keeps the
// arithmetic of the bar; what the user sees is a ProgressDisplay: a modal dialog in the
// window, a terminal line in corvane-cli, nothing in tests.

#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <memory>

class ProgressDisplay
{
public:
    virtual ~ProgressDisplay() = default;
    virtual void setTitle(const QString &) {}
    virtual void setLabel(const QString &) {}
    virtual void setMaximum(quint32) {}
    virtual void setValue(quint32) {}
    virtual void processEvents() {}
    virtual void close() {}
    // Offers the user a way to stop the operation (the dialog's "Cancel" button).
    virtual void allowCancel() {}
    // True once the user asked to stop; the operation notices it at its next row or file.
    virtual bool cancelRequested() const { return false; }
};

// Creates the display of a new progress window; visible is false when the window must stay hidden.
using ProgressDisplayFactory = std::function<std::unique_ptr<ProgressDisplay>(const QString &title, bool visible)>;

// Processes pending events at most every 40 ms: processing them once per row of a large
// spreadsheet would cost more than the work itself. Even reading the clock costs more than a
// row of the fastest loops (an export's), so the clock is read every `stride` calls: the stride
// doubles, up to 64, while that many calls pass within a millisecond, and is one again as soon
// as they do not.
class EventPacer
{
public:
    explicit EventPacer(std::function<void()> processEvents);
    void maybeProcess(); // when 40 ms have passed since the last time
    void processNow();

private:
    std::function<void()> process;
    QElapsedTimer clock;
    qint64 lastProcess = -1; // on clock, in nanoseconds; -1: never
    qint64 lastRead = 0;
    int stride = 1;
    int calls = 0;
};

class ProgressWindow
{
public:
    // A window that is not visible counts and keeps its arithmetic all the same.
    ProgressWindow(const QString &title, quint32 steps, bool visible = true);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow &) = delete;
    ProgressWindow &operator=(const ProgressWindow &) = delete;

    void begin(const QString &title, quint32 steps); // maximum = steps + 4
    void step(const QString &label);                 // value + 1, events processed at once
    void advance();                                  // value + 1, events processed from time to time
    void setProgress(quint32 shown);                 // shown value only, events from time to time
    void setSteps(quint32 n);                        // maximum = n + 2
    void complete(const QString &label);             // shows the maximum and closes
    // For an operation that can stop cleanly: the display offers "Cancel", and the operation
    // asks cancelRequested() at each row or file and, once true, stops leaving every file and
    // table as it was.
    void allowCancel();
    bool cancelRequested() const { return display && display->cancelRequested(); }

    quint32 value() const { return stepValue; }
    quint32 maximum() const { return max; }
    quint32 shownValue() const { return shown; }
    QString title() const { return windowTitle; }
    bool isShown() const { return visible; }
    bool isClosed() const { return closed; }

    static void setDisplayFactory(ProgressDisplayFactory factory); // empty: no display

private:
    void show(quint32 v);

    std::unique_ptr<ProgressDisplay> display;
    EventPacer pacer;
    quint32 stepValue = 0;
    quint32 max = 0;
    quint32 shown = 0;
    QString windowTitle;
    bool visible = true;
    bool closed = false;
};
