#pragma once
// Polls a condition that another thread or process makes true, for tests against real servers.
#include <chrono>
#include <functional>
#include <thread>

// True as soon as `condition` holds; false when it still does not after `limit`.
inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The seconds since it was made: how far anything that runs in real time can have got since.
class Stopwatch {
public:
    double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

// How far a sound server's clock may run ahead of a Stopwatch: a playing position read after a
// stopwatch was started at a known place is at most that place, its seconds and this.
inline constexpr double kServerClockSlack = 0.1;
