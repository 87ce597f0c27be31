/*
 * The program starts with a headless prompter: both file dialogs answer empty, which means
 * cancelled. Each message is written to standard error as "title: text", followed by its
 * informative and detailed lines, and its icon is ignored. setPrompter replaces the pointer that
 * prompter() dereferences.
 */
#include "shell/Prompter.h"

#include <QTextStream>

namespace {

// Without a person to ask: dialogs are cancelled and messages are written to standard error.
class HeadlessPrompter final : public Prompter
{
public:
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    void message(const Message &m) override
    {
        QTextStream err(stderr);
        if (!m.title.isEmpty())
            err << m.title << ": ";
        err << m.text << '\n';
        if (!m.informativeText.isEmpty())
            err << m.informativeText << '\n';
        if (!m.detailedText.isEmpty())
            err << m.detailedText << '\n';
    }
};

HeadlessPrompter headless;
// Not owned: an installed prompter must outlive its installation or be replaced first.
Prompter *current = &headless;

} // namespace

Prompter &prompter()
{
    return *current;
}

void setPrompter(Prompter *p)
{
    current = p ? p : &headless;
}
