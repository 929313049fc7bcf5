#pragma once
// The engine's way to the user, with Qt message boxes, the wait cursor and event processing.
#include "app/UserPort.h"

#include <QWidget>

class QtUserPort : public UserPort {
public:
    explicit QtUserPort(QWidget* owner = nullptr) : m_owner(owner) {}
    void setOwner(QWidget* owner) { m_owner = owner; }
    void showMessage(const std::string& text, const std::string& caption = {}) override;
    void showErrorBox(const std::string& text) override;
    bool confirm(const std::string& text) override;
    void processEvents() override;
    void setBusyCursor(bool busy) override;
    // The connection to the display is gone: nothing is shown or processed from then on.
    void setDisplayLost() { m_displayLost = true; }

private:
    QWidget* m_owner;
    bool m_displayLost = false;
};
