#pragma once

// A prompter for tests: file dialogs take their answers from a queue (an empty queue answers
// "cancelled"), and every message box is recorded instead of shown.

#include "shell/Prompter.h"

#include <QList>
#include <QStringList>

class ScriptedPrompter final : public Prompter
{
public:
    struct Dialog
    {
        bool save = false;
        QString caption;
        QString startPath;
        QString filter;
    };

    ScriptedPrompter() { setPrompter(this); }
    ~ScriptedPrompter() override { setPrompter(nullptr); }

    QStringList answers;     // next dialog answers, front first
    QList<Dialog> dialogs;   // every dialog asked, in order
    QList<Message> messages; // every message shown, in order

    QString openFileName(const QString &caption, const QString &startPath, const QString &filter) override
    {
        dialogs.append({false, caption, startPath, filter});
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QString saveFileName(const QString &caption, const QString &startPath, const QString &filter) override
    {
        dialogs.append({true, caption, startPath, filter});
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    void message(const Message &m) override { messages.append(m); }
    // Questions are recorded with the messages and answered from confirmations (empty: no).
    QList<bool> confirmations;
    bool confirm(const Message &m, const QString &, const QString &) override
    {
        messages.append(m);
        return confirmations.isEmpty() ? false : confirmations.takeFirst();
    }
    // Questions with several answers are recorded with the messages, their answers offered in
    // offeredAnswers, and answered from choices (empty: the last answer, as Escape gives).
    QList<int> choices;
    QList<QStringList> offeredAnswers;
    int choose(const Message &m, const QStringList &answers) override
    {
        messages.append(m);
        offeredAnswers.append(answers);
        return choices.isEmpty() ? int(answers.size()) - 1 : choices.takeFirst();
    }
};
