/*
 * Puts up the recorder's questions and notices as modal Qt dialogs parented to the port's owner
 * window. A single process-wide flag switches every port to fallbacks once the display is gone.
 * From then on messages reach only the standard error stream, questions are answered yes, text
 * prompts return their default and file choosers return an empty name.
 */
#include "app/QtUserPort.h"

#include "app/QtText.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include <cstdio>

namespace {

// Set by setDisplayLost and never cleared here; because it is shared, every window's port falls
// back at the same moment.
bool g_displayLost = false; // one display for the whole process

// An empty caption gives the application's name as the title.
QString captionOr(const std::string& caption) {
    return caption.empty() ? QApplication::applicationName() : QString::fromStdString(caption);
}

// Information has no case of its own and reaches the return after the switch.
QMessageBox::Icon iconOf(MessageLook look) {
    switch (look) {
    case MessageLook::Plain:
        return QMessageBox::NoIcon;
    case MessageLook::Critical:
        return QMessageBox::Critical;
    case MessageLook::Information:
        break;
    }
    return QMessageBox::Information;
}

} // namespace

void QtUserPort::setDisplayLost() {
    g_displayLost = true;
}

void QtUserPort::showMessage(const std::string& text, const std::string& caption, MessageLook look,
                             const std::string& details) {
    // Notices and errors also go to the standard error stream, for a terminal that started the
    // program; the settings dialogs' plain remarks do not.
    if (look != MessageLook::Plain) std::fprintf(stderr, "%s\n", errorMessage(text, details).c_str());
    // The standard error line is written before this check, so a notice still reaches the terminal
    // after the display is lost.
    if (g_displayLost) return;
    QMessageBox box(iconOf(look), captionOr(caption), hintText(text), QMessageBox::Ok, m_owner);
    if (!details.empty()) box.setDetailedText(QString::fromStdString(details));
    box.exec();
}

bool QtUserPort::confirm(const std::string& text, const std::string& caption, QuestionOwner owner,
                         QuestionLook look) {
    // Without a display a question counts as answered yes, so the caller carries on as if
    // confirmed.
    if (g_displayLost) return true;
    // A question owned by the window is parented to the port's owner; any other question has no
    // parent.
    QWidget* parent = owner == QuestionOwner::Window ? m_owner : nullptr;
    const QMessageBox::Icon icon = look == QuestionLook::Plain ? QMessageBox::NoIcon : QMessageBox::Question;
    QMessageBox box(icon, captionOr(caption), hintText(text), QMessageBox::Yes | QMessageBox::No, parent);
    return box.exec() == QMessageBox::Yes;
}

std::string QtUserPort::askText(const std::string& caption, const std::string& prompt,
                                const std::string& defaultText) {
    if (g_displayLost) return defaultText;
    bool ok = false;
    const QString answer = QInputDialog::getText(m_owner, QString::fromStdString(caption), hintText(prompt),
                                                 QLineEdit::Normal, QString::fromStdString(defaultText), &ok);
    // A cancelled prompt also returns defaultText, so the caller cannot tell a cancel from an
    // unchanged answer.
    return ok ? answer.toStdString() : defaultText;
}

std::string QtUserPort::chooseSaveFile(const std::string& title, const std::string& folder,
                                       const std::string& fileName) {
    // The empty name matches what the dialog returns on cancel, so callers treat a lost display as
    // a cancelled choice.
    if (g_displayLost) return {};
    return QFileDialog::getSaveFileName(m_owner, QString::fromStdString(title),
                                        QString::fromStdString(folder + "/" + fileName))
        .toStdString();
}

std::string QtUserPort::chooseFolder(const std::string& title, const std::string& current) {
    if (g_displayLost) return {};
    return QFileDialog::getExistingDirectory(m_owner, QString::fromStdString(title),
                                             QString::fromStdString(current))
        .toStdString();
}

void QtUserPort::processEvents() {
    if (g_displayLost) return;
    QCoreApplication::processEvents();
}

void QtUserPort::setBusyCursor(bool busy) {
    // Qt stacks override cursors, so every busy call must be matched by a non-busy one; after the
    // display is lost both calls are skipped.
    if (g_displayLost) return;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// The cast accepts any QMessageBox, not only those this port created.
bool IsUserPortMessage(const QWidget* widget) {
    return qobject_cast<const QMessageBox*>(widget) != nullptr;
}
