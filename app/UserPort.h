#pragma once
// How the engine reaches the user: the program implements it with Qt message boxes and event
// processing, tests with a recorder of calls. Window thread only.
#include <string>

class UserPort {
public:
    virtual ~UserPort() = default;
    // A plain message box with an OK button; an empty caption means the program's title.
    virtual void showMessage(const std::string& text, const std::string& caption = {}) = 0;
    // A Yes/No confirmation; true for Yes.
    virtual bool confirm(const std::string& text) = 0;
    // Lets pending window events run.
    virtual void processEvents() = 0;
    // The hourglass cursor on (true) or off.
    virtual void setBusyCursor(bool busy) = 0;
};
