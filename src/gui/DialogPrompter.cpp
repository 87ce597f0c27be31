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

bool DialogPrompter::confirm(const Message &m, const QString &acceptText, const QString &rejectText)
{
    QMessageBox box;
    box.setIcon(m.icon == Icon::Critical ? QMessageBox::Critical : m.icon == Icon::Information ? QMessageBox::Information : QMessageBox::Warning);
    if (!m.title.isEmpty())
        box.setWindowTitle(m.title);
    box.setText(m.text);
    box.setInformativeText(m.informativeText);
    QPushButton *accept = box.addButton(acceptText, QMessageBox::AcceptRole);
    QPushButton *reject = box.addButton(rejectText, QMessageBox::RejectRole);
    box.setDefaultButton(reject);
    box.setEscapeButton(reject);
    box.exec();
    return box.clickedButton() == accept;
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
