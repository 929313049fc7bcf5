#pragma once
// What the models need from the window side: a modal message or question, a pass of pending
// window events, the wait cursor. The program implements it with Qt, tests with a recorder of
// calls. Window thread only.
//
// The engine itself never shows a message: it returns a Result or emits error(text, details),
// and the main window shows it with showError.
#include <string>

class UserPort {
public:
    virtual ~UserPort() = default;
    // A plain message box with an OK button; an empty caption means the program's title.
    virtual void showMessage(const std::string& text, const std::string& caption = {}) = 0;
    // An error box: the same message, marked as an error where the toolkit can.
    virtual void showErrorBox(const std::string& text) { showMessage(text); }
    // A Yes/No confirmation; true for Yes.
    virtual bool confirm(const std::string& text) = 0;
    // Lets pending window events run.
    virtual void processEvents() = 0;
    // The hourglass cursor on (true) or off.
    virtual void setBusyCursor(bool busy) = 0;
};
