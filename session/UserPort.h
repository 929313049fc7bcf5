#pragma once
// The one way from the program to the user: messages, questions, the input box and the file and
// folder choosers, a pass of pending window events and the wait cursor. Every window and model
// that needs the user holds a UserPort&; the program implements it with Qt (app/QtUserPort.h),
// tests with a recorder of calls (tests/support/RecordingUserPort.h). Window thread only.
//
// Texts are UTF-8; a "\r" ends a line. An empty caption means the program's name. Errors are
// shown as their fixed text followed by the system's reason (platform/Result.h).
#include "platform/Result.h"

#include <string>

// The icon a message carries: none, the information mark, or the error mark.
enum class MessageLook { Plain, Information, Critical };

// A question is shown over the window that asks, or on its own, owned by no window.
enum class QuestionOwner { Window, None };

// A question carries the question mark, or no icon at all.
enum class QuestionLook { QuestionMark, Plain };

class UserPort {
public:
    virtual ~UserPort() = default;

    // A message box with an OK button. details, when given, is the system's reason for a
    // message whose text is fixed and has no room for it: the box offers it below the text.
    virtual void showMessage(const std::string& text, const std::string& caption = {},
                             MessageLook look = MessageLook::Information,
                             const std::string& details = {}) = 0;
    // An error: its fixed text, then the reason after a colon when there is one.
    void showError(const std::string& error, const std::string& details,
                   MessageLook look = MessageLook::Information) {
        showMessage(errorMessage(error, details), {}, look);
    }
    void showError(const Result& failed, MessageLook look = MessageLook::Information) {
        showError(failed.error, failed.details, look);
    }
    // A question with the buttons Yes and No, by default with a question mark; true for Yes.
    virtual bool confirm(const std::string& text, const std::string& caption = {},
                         QuestionOwner owner = QuestionOwner::Window,
                         QuestionLook look = QuestionLook::QuestionMark) = 0;
    // An input box: caption, prompt and the text it starts with; that text when cancelled.
    virtual std::string askText(const std::string& caption, const std::string& prompt,
                                const std::string& defaultText) = 0;
    // The save-file chooser in folder, proposing fileName: the confirmed path, "" when cancelled.
    virtual std::string chooseSaveFile(const std::string& title, const std::string& folder,
                                       const std::string& fileName) = 0;
    // The folder chooser, starting at current: the chosen folder, "" when cancelled.
    virtual std::string chooseFolder(const std::string& title, const std::string& current) = 0;

    // Lets pending window events run.
    virtual void processEvents() = 0;
    // The hourglass cursor on (true) or off.
    virtual void setBusyCursor(bool busy) = 0;
};
