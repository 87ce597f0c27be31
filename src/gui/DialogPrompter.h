#pragma once

#include "shell/Prompter.h"

// The window's answer to the prompter seam: the framework's file dialogs and message boxes.
class DialogPrompter final : public Prompter
{
public:
    QString openFileName(const QString &caption, const QString &startPath, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &startPath, const QString &filter) override;
    void message(const Message &message) override;
    bool confirm(const Message &question, const QString &acceptText, const QString &rejectText) override;
    int choose(const Message &question, const QStringList &answers) override;
};
