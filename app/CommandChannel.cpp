#include "app/CommandChannel.h"

#include "platform/CommandClient.h"

#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <sys/socket.h>

QString CommandSocketPath(const QString& programName) {
    return QString::fromLocal8Bit(commandSocketPath(programName.toLocal8Bit().toStdString()));
}

namespace {
constexpr qsizetype kMaxLineBytes = 4096; // a command is one short word
constexpr int kMaxConnections = 32;       // more at once is a runaway client
constexpr int kIdleConnectionMs = 5000;   // a client that sends no line in this time is dropped

// One client's connection: collects its line, then hands it to the channel. Closing the
// connection is deleting this object; the descriptor goes with it.
class ClientConnection : public QObject {
public:
    ClientConnection(UniqueFd fd, std::function<void(ClientConnection*, const QString&)> onLine,
                     QObject* parent)
        : QObject(parent), m_fd(std::move(fd)), m_onLine(std::move(onLine)),
          m_notifier(m_fd.get(), QSocketNotifier::Read, this) {
        connect(&m_notifier, &QSocketNotifier::activated, this, [this] { readSome(); });
        QTimer::singleShot(kIdleConnectionMs, this, [this] { deleteLater(); });
    }

    void answer(const QString& text) {
        const QByteArray line = QByteArray::fromStdString(answerLine(text.toStdString())) + "\n";
        // The answer is one short line: it fits the socket's buffer, so one send does.
        [[maybe_unused]] const ssize_t sent = ::send(m_fd.get(), line.constData(), line.size(), MSG_NOSIGNAL);
        deleteLater();
    }

private:
    void readSome() {
        char buffer[512];
        const ssize_t n = ::recv(m_fd.get(), buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
        if (n <= 0) {
            deleteLater();
            return;
        }
        m_received.append(buffer, n);
        const qsizetype end = m_received.indexOf('\n');
        if (end < 0) {
            if (m_received.size() > kMaxLineBytes) deleteLater();
            return;
        }
        m_notifier.setEnabled(false);
        m_onLine(this, QString::fromUtf8(m_received.left(end)).trimmed());
    }

    UniqueFd m_fd;
    std::function<void(ClientConnection*, const QString&)> m_onLine;
    QSocketNotifier m_notifier;
    QByteArray m_received;
};
} // namespace

CommandChannel::CommandChannel(const QString& programName, std::function<QString(const QString&)> handler,
                               QObject* parent)
    : QObject(parent), m_path(CommandSocketPath(programName)), m_handler(std::move(handler)) {}

bool CommandChannel::listen() {
    m_listener = listenOnCommandSocket(m_path.toLocal8Bit().toStdString());
    if (!m_listener) return false;
    m_notifier = new QSocketNotifier(m_listener.get(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { acceptClients(); });
    return true;
}

void CommandChannel::acceptClients() {
    for (;;) {
        UniqueFd client(::accept4(m_listener.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!client) {
            if (errno == EINTR) continue;
            return; // EAGAIN: all taken; anything else: try again at the next notice
        }
        if (m_connections >= kMaxConnections) continue; // closed at once
        ++m_connections;
        auto* connection = new ClientConnection(
            std::move(client), [this](ClientConnection* c, const QString& command) { answer(c, command); },
            this);
        connect(connection, &QObject::destroyed, this, [this] { --m_connections; });
    }
}

void CommandChannel::answer(QObject* client, const QString& command) {
    auto* connection = static_cast<ClientConnection*>(client);
    QString reply;
    // While a message waits for the user, a command that may itself show one would keep the
    // client waiting with it: it runs from the event loop instead, and the client is told at
    // once that it was taken.
    if (QApplication::activeModalWidget() && command != "state") {
        QTimer::singleShot(0, this, [this, command] { m_handler(command); });
        reply = "taken: a message is waiting in the recorder's window";
    }
    // The handler may run a modal dialog; the connection may be gone by the time it returns.
    QPointer<ClientConnection> guard(connection);
    if (reply.isEmpty()) reply = m_handler(command);
    if (reply.isEmpty()) reply = "unknown command: " + command;
    if (guard) guard->answer(reply);
}

bool CommandChannel::send(const QString& programName, const QString& command, QString& answer) {
    std::string reply;
    switch (sendCommand(CommandSocketPath(programName).toLocal8Bit().toStdString(), command.toStdString(),
                        reply)) {
    case CommandReply::NotRunning:
        return false;
    case CommandReply::NoAnswer:
        answer = "no answer: the recorder did not reply in time";
        return true;
    case CommandReply::Answered:
        answer = QString::fromStdString(reply);
        return true;
    }
    return false;
}
