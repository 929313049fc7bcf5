#pragma once
// The user port of the program: Qt's message boxes, input box and file dialogs over the window
// that owns the port, the wait cursor and event processing. Each window that asks the user on
// its own account has its own port (ProgramContext's is the main window's).
#include "session/UserPort.h"

#include <QWidget>

class QtUserPort : public UserPort {
public:
    explicit QtUserPort(QWidget* owner = nullptr) : m_owner(owner) {}
    void setOwner(QWidget* owner) { m_owner = owner; }
    void showMessage(const std::string& text, const std::string& caption = {},
                     MessageLook look = MessageLook::Information, const std::string& details = {}) override;
    bool confirm(const std::string& text, const std::string& caption = {},
                 QuestionOwner owner = QuestionOwner::Window,
                 QuestionLook look = QuestionLook::QuestionMark) override;
    std::string askText(const std::string& caption, const std::string& prompt,
                        const std::string& defaultText) override;
    std::string chooseSaveFile(const std::string& title, const std::string& folder,
                               const std::string& fileName) override;
    std::string chooseFolder(const std::string& title, const std::string& current) override;
    void processEvents() override;
    void setBusyCursor(bool busy) override;
    // The connection to the display is gone: no port shows or processes anything from then on.
    static void setDisplayLost();

private:
    QWidget* m_owner;
};

// True when widget is one of the port's message boxes or questions: a box that changes no
// settings, under which a recording may start.
bool IsUserPortMessage(const QWidget* widget);
