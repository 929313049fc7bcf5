#pragma once
// The one QApplication of a widget test program, made on first use under the program's name.
// It is left alive to the end of the process: pictures held in static stores are released at
// exit after it.
#include <QApplication>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

inline QApplication& testApplication(const char* programName) {
    static int argc = 1;
    static std::string name = programName;
    static char* argv[] = {name.data(), nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Lets the window thread's events and timers run until condition holds; false when it still does
// not after limit.
inline bool runEventsUntil(const std::function<bool()>& condition,
                           std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
