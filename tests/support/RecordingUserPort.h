#pragma once
// A UserPort that records what the user is told and asked. Questions are answered Yes, input
// boxes and choosers as cancelled, unless the test gives an answer of its own. It also takes the
// error signals of the engine objects, as the main window does, so that a test sees every
// message in one list.
#include "platform/Result.h"
#include "session/UserPort.h"

#include <QObject>

#include <functional>
#include <string>
#include <vector>

class RecordingUserPort : public UserPort {
public:
    struct Shown {
        std::string text, caption, details;
        MessageLook look;
    };

    void showMessage(const std::string& text, const std::string& caption = {},
                     MessageLook look = MessageLook::Information, const std::string& details = {}) override {
        messages.push_back(text);
        shown.push_back({text, caption, details, look});
        if (onMessage) onMessage(text, caption);
    }
    bool confirm(const std::string& text, const std::string& caption = {},
                 QuestionOwner = QuestionOwner::Window,
                 QuestionLook look = QuestionLook::QuestionMark) override {
        questionLooks.push_back(look);
        return onConfirm ? onConfirm(text, caption) : true;
    }
    std::string askText(const std::string& caption, const std::string& prompt,
                        const std::string& defaultText) override {
        return onAskText ? onAskText(caption, prompt, defaultText) : defaultText;
    }
    std::string chooseSaveFile(const std::string& title, const std::string& folder,
                               const std::string& fileName) override {
        return onChooseSaveFile ? onChooseSaveFile(title, folder, fileName) : std::string();
    }
    std::string chooseFolder(const std::string& title, const std::string& current) override {
        return onChooseFolder ? onChooseFolder(title, current) : std::string();
    }
    void processEvents() override {
        ++eventPasses;
        if (onProcessEvents) onProcessEvents();
    }
    void setBusyCursor(bool) override {}

    // Shows every error(text, details) that source emits, as the main window would.
    template <class Source> void showErrorsOf(Source& source) {
        QObject::connect(
            &source, &Source::error,
            [this](const std::string& text, const std::string& details) { showError(text, details); });
    }

    std::vector<std::string> messages;       // the texts, in order
    std::vector<Shown> shown;                // the same messages with caption, details and look
    std::vector<QuestionLook> questionLooks; // the look of each question asked, in order
    int eventPasses = 0;

    // The test's answers and observers; each may stay empty.
    std::function<void(const std::string& text, const std::string& caption)> onMessage;
    std::function<bool(const std::string& text, const std::string& caption)> onConfirm;
    std::function<std::string(const std::string& caption, const std::string& prompt,
                              const std::string& defaultText)>
        onAskText;
    std::function<std::string(const std::string& title, const std::string& folder,
                              const std::string& fileName)>
        onChooseSaveFile;
    std::function<std::string(const std::string& title, const std::string& current)> onChooseFolder;
    // What "pending window events" do in this test, e.g. a Stop that arrives meanwhile, or a pass
    // of the real Qt event loop.
    std::function<void()> onProcessEvents;
};
