/*
 * Puts the prompter's questions to the user through the framework's file dialogs and message
 * boxes. The file dialogs are parented to whichever window is active. confirm() and choose() share
 * setUpQuestion() for icon, title and texts, then add their own buttons and turn the clicked
 * button back into a yes/no or an index. message() sets its icon itself, including no icon, and
 * shows a single Ok button.
 */
#include "DialogPrompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

QString DialogPrompter::openFileName(const QString &caption, const QString &startPath, const QString &filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, startPath, filter);
}

QString DialogPrompter::saveFileName(const QString &caption, const QString &startPath, const QString &filter)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, startPath, filter);
}

namespace {

// A question box: a warning unless the question says otherwise; its buttons are added by the caller.
void setUpQuestion(QMessageBox &box, const Prompter::Message &m)
{
    // Only Critical and Information pass through; None and Warning both give the warning icon
    // here.
    box.setIcon(m.icon == Prompter::Icon::Critical      ? QMessageBox::Critical
                : m.icon == Prompter::Icon::Information ? QMessageBox::Information
                                                        : QMessageBox::Warning);
    if (!m.title.isEmpty())
        box.setWindowTitle(m.title);
    box.setText(m.text);
    box.setInformativeText(m.informativeText);
}

} // namespace

bool DialogPrompter::confirm(const Message &m, const QString &acceptText, const QString &rejectText)
{
    QMessageBox box;
    setUpQuestion(box, m);
    QPushButton *accept = box.addButton(acceptText, QMessageBox::AcceptRole);
    QPushButton *reject = box.addButton(rejectText, QMessageBox::RejectRole);
    // Reject is both default and escape button, so Enter or Escape answers no.
    box.setDefaultButton(reject);
    box.setEscapeButton(reject);
    box.exec();
    return box.clickedButton() == accept;
}

int DialogPrompter::choose(const Message &m, const QStringList &answers)
{
    QMessageBox box;
    setUpQuestion(box, m);
    QList<QPushButton *> buttons;
    for (int i = 0; i < answers.size(); ++i) {
        // The first answer accepts, the last rejects, any between is destructive: Save, Discard,
        // Cancel become Accept, Destructive, Reject. A single answer is Accept.
        const QMessageBox::ButtonRole role = i == 0 ? QMessageBox::AcceptRole
                                             : i == answers.size() - 1 ? QMessageBox::RejectRole
                                                                      : QMessageBox::DestructiveRole;
        buttons.append(box.addButton(answers.at(i), role));
    }
    // An empty list returns -1 without showing a box.
    if (buttons.isEmpty())
        return -1;
    box.setDefaultButton(buttons.first());
    box.setEscapeButton(buttons.last());
    box.exec();
    const int chosen = int(buttons.indexOf(qobject_cast<QPushButton *>(box.clickedButton())));
    // A click that is none of the buttons counts as the last answer, the escape one: 2 for Save,
    // Discard, Cancel.
    return chosen >= 0 ? chosen : int(buttons.size()) - 1;
}

void DialogPrompter::message(const Message &m)
{
    QMessageBox box;
    switch (m.icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    if (!m.title.isEmpty())
        box.setWindowTitle(m.title);
    box.setText(m.text);
    box.setInformativeText(m.informativeText);
    box.setDetailedText(m.detailedText);
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}
