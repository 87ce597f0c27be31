/*
 * Draws one progress line on standard error. Each setter stores its value and calls redraw, which
 * works out tenths of a percent and rewrites the line after a carriage return and an erase-to-end
 * escape. Title and label changes always redraw, while value and maximum changes redraw only when
 * the shown tenth changes. close erases a drawn line.
 */
#include "TerminalProgress.h"

#include <cstdio>
#include <unistd.h>

namespace {

constexpr int barWidth = 24;
constexpr int lineWidth = 79; // never wraps on a standard terminal

} // namespace

TerminalProgress::TerminalProgress(const QString &t)
    : title(t)
{
}

void TerminalProgress::setTitle(const QString &t)
{
    title = t;
    redraw(true);
}

void TerminalProgress::setLabel(const QString &l)
{
    label = l;
    redraw(true);
}

void TerminalProgress::setMaximum(quint32 m)
{
    maximum = m;
    redraw(false);
}

// Called once per row by spreadsheet reads and writes: the line is only redrawn when the
// shown tenth of a percent changes.
void TerminalProgress::setValue(quint32 v)
{
    value = v;
    redraw(false);
}

void TerminalProgress::close()
{
    if (drawn) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
    }
    drawn = false;
}

void TerminalProgress::redraw(bool force)
{
    // Clamping to maximum and treating a zero maximum as 0 keeps the bar within bounds, e.g. 1234
    // of 5000 gives 246 permille, 5 of 24 cells filled and "24%".
    const quint32 shown = qMin(value, maximum);
    // The product is taken in 64 bits because shown * 1000 overflows 32 bits once shown passes
    // about 4.29 million.
    const int permille = maximum == 0 ? 0 : int(quint64(shown) * 1000 / maximum);
    if (!force && permille == lastPermille)
        return;
    lastPermille = permille;

    const int filled = permille * barWidth / 1000;
    QString text = QStringLiteral("[%1%2] %3% ")
                       .arg(QString(filled, QLatin1Char('#')), QString(barWidth - filled, QLatin1Char('-')))
                       .arg(permille / 10, 3);
    text += title;
    if (!label.isEmpty())
        text += QStringLiteral(": ") + label;
    // A line that wrapped could not be erased by the carriage return and escape of the next
    // redraw.
    if (text.size() > lineWidth)
        text.truncate(lineWidth);
    std::fputs("\r\033[K", stderr);
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    drawn = true;
}

std::unique_ptr<ProgressDisplay> TerminalProgress::create(const QString &title, bool visible)
{
    if (!visible)
        return nullptr;
    return std::make_unique<TerminalProgress>(title);
}

bool TerminalProgress::stderrIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}
