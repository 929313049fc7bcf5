#include "app/QtUserPort.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

void QtUserPort::showMessage(const std::string& text, const std::string& caption) {
    // Also on the standard error stream, for a terminal that started the program.
    std::fprintf(stderr, "%s\n", text.c_str());
    if (m_displayLost) return;
    const QString title = caption.empty() ? QApplication::applicationName() : QString::fromStdString(caption);
    QMessageBox::information(m_owner, title, QString::fromStdString(text));
}

void QtUserPort::showErrorBox(const std::string& text) {
    QMessageBox::critical(m_owner, QApplication::applicationName(), QString::fromStdString(text));
}

bool QtUserPort::confirm(const std::string& text) {
    if (m_displayLost) return true;
    return QMessageBox::question(m_owner, QApplication::applicationName(), QString::fromStdString(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QtUserPort::processEvents() {
    if (m_displayLost) return;
    QCoreApplication::processEvents();
}

void QtUserPort::setBusyCursor(bool busy) {
    if (m_displayLost) return;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
