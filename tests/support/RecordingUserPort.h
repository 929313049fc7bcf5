#pragma once
// A UserPort that records what the engine tells the user and answers every question with Yes.
#include "app/UserPort.h"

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

    std::vector<std::string> messages;
    int eventPasses = 0;
    // What "pending window events" do in this test, e.g. a Stop that arrives meanwhile, or a pass
    // of the real Qt event loop.
    std::function<void()> onProcessEvents;
};
