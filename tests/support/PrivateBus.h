#pragma once
// A session bus of the test's own (dbus-daemon --session, ended with the object) and
// connections to it by name, for the program's side and for stand-in desktop services.
// Header only: it needs Qt's D-Bus module, which only the window tests link.
#include "tests/support/SpawnProcess.h"

#include <QDBusConnection>
#include <QString>

#include <cerrno>
#include <string>
#include <unistd.h>
#include <vector>

class PrivateBus {
public:
    PrivateBus() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        const bool started = m_daemon.start(
            {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=3"}, {}, {{fds[1], 3}});
        ::close(fds[1]);
        if (started) m_address = readLine(fds[0]);
        ::close(fds[0]);
    }
    ~PrivateBus() {
        for (const QString& name : m_connections)
            QDBusConnection::disconnectFromBus(name);
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Empty when the daemon could not be started.
    const std::string& address() const { return m_address; }

    // A connection of its own under name (each side of a test takes one).
    QDBusConnection connect(const QString& name) {
        m_connections.push_back(name);
        return QDBusConnection::connectToBus(QString::fromStdString(m_address), name);
    }

private:
    static std::string readLine(int fd) {
        std::string line;
        char c;
        for (;;) {
            const ssize_t n = ::read(fd, &c, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || c == '\n') break;
            line += c;
        }
        return line;
    }

    ChildProcess m_daemon;
    std::string m_address;
    std::vector<QString> m_connections;
};
