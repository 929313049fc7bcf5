#include "app/QtUserPort.h"

#include <QApplication>
#include <QMessageBox>

void QtUserPort::showMessage(const std::string& text, const std::string& caption) {
    const QString title = caption.empty() ? QApplication::applicationName() : QString::fromStdString(caption);
    QMessageBox::information(m_owner, title, QString::fromStdString(text));
}

void QtUserPort::showErrorBox(const std::string& text) {
    QMessageBox::critical(m_owner, QApplication::applicationName(), QString::fromStdString(text));
}

bool QtUserPort::confirm(const std::string& text) {
    return QMessageBox::question(m_owner, QApplication::applicationName(), QString::fromStdString(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QtUserPort::processEvents() {
    QCoreApplication::processEvents();
}

void QtUserPort::setBusyCursor(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
