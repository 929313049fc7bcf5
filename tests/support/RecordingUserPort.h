#pragma once
// A UserPort that records what the user is told and answers every question with Yes. It also
// takes the error signals of the engine objects, as the main window does, so that a test sees
// every message in one list.
#include "core/UserPort.h"
#include "platform/Result.h"

#include <QObject>

#include <functional>
#include <string>
#include <vector>

class RecordingUserPort : public UserPort {
public:
    void showMessage(const std::string& text, const std::string& = {}) override { messages.push_back(text); }
    bool confirm(const std::string&) override { return true; }
    void processEvents() override {
        ++eventPasses;
        if (onProcessEvents) onProcessEvents();
    }
    void setBusyCursor(bool) override {}

    // Shows every error(text, details) that source emits, as the main window would.
    template <class Source> void showErrorsOf(Source& source) {
        QObject::connect(&source, &Source::error,
                         [this](const std::string& text, const std::string& details) {
                             showMessage(errorMessage(text, details));
                         });
    }

    std::vector<std::string> messages;
    int eventPasses = 0;
    // What "pending window events" do in this test, e.g. a Stop that arrives meanwhile, or a pass
    // of the real Qt event loop.
    std::function<void()> onProcessEvents;
};
