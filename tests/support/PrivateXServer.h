#pragma once
// A private Xvfb server on a free display number, stopped on destruction.
#include "tests/support/SpawnProcess.h"

#include <string>

class PrivateXServer {
public:
    // Starts Xvfb and waits until it accepts connections; display() is empty on failure.
    bool start();
    void stop() { m_xvfb.stop(); }
    const std::string& display() const { return m_display; }

private:
    ChildProcess m_xvfb;
    std::string m_display;
};
