#include "tests/support/PrivateXServer.h"

#include "tests/support/PrivateSession.h"

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Reads the display number Xvfb writes once it accepts connections; -1 on failure.
int readDisplayNumber(int fd) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) continue;
        char buffer[32];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return -1;
        text.append(buffer, static_cast<size_t>(n));
    }
    return text.find('\n') == std::string::npos ? -1 : std::stoi(text);
}

} // namespace

bool PrivateXServer::start() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    // Xvfb takes the first display whose socket it can bind and reports the number on
    // descriptor 3 when it is ready, so parallel servers never get the same one.
    const bool started = m_xvfb.start({"bash", privateSessionScript(), "x", "640x480x24"}, {}, {{fds[1], 3}});
    close(fds[1]);
    const int number = started ? readDisplayNumber(fds[0]) : -1;
    close(fds[0]);
    if (number < 0) return false;
    m_display = ":" + std::to_string(number);
    return true;
}
