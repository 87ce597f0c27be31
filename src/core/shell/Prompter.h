#pragma once

// The one seam through which the program asks the user something or tells them something:
// file dialogs and message boxes. The window installs a widget implementation, tests install
// a scripted one, and without either (corvane-cli) dialogs answer "cancelled" and messages go
// to standard error.

#include <QString>
#include <QStringList>

class Prompter
{
public:
    enum class Icon { None, Information, Warning, Critical };
    struct Message
    {
        Icon icon = Icon::None;
        QString title;
        QString text;
        QString informativeText;
        QString detailedText;
    };

    virtual ~Prompter() = default;
    // An empty result means the user cancelled.
    virtual QString openFileName(const QString &caption, const QString &startPath, const QString &filter) = 0;
    virtual QString saveFileName(const QString &caption, const QString &startPath, const QString &filter) = 0;
    // Modal: returns when the user has closed the box.
    virtual void message(const Message &message) = 0;
    // Modal: asks with two buttons, acceptText and rejectText; true when the user accepted.
    // Without anyone to ask the message is shown and the answer is no.
    virtual bool confirm(const Message &question, const QString &acceptText, const QString &rejectText)
    {
        Q_UNUSED(acceptText)
        Q_UNUSED(rejectText)
        message(question);
        return false;
    }
    // Modal: asks with one button per answer, the first the default and the last the one
    // Escape gives; returns the index of the answer given. Without anyone to ask the message
    // is shown and the answer is the last one.
    virtual int choose(const Message &question, const QStringList &answers)
    {
        message(question);
        return int(answers.size()) - 1;
    }
};

Prompter &prompter();
// Installs p (not owned); nullptr restores the headless default.
void setPrompter(Prompter *p);
