#include "app/CommandChannel.h"

#include "platform/CommandClient.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

QString CommandSocketPath(const QString& programName) {
    return QString::fromLocal8Bit(commandSocketPath(programName.toLocal8Bit().toStdString()));
}

CommandChannel::CommandChannel(const QString& programName, std::function<QString(const QString&)> handler,
                               QObject* parent)
    : QObject(parent), m_path(CommandSocketPath(programName)), m_handler(std::move(handler)) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &CommandChannel::onNewConnection);
}

bool CommandChannel::listen() {
    QLocalSocket probe;
    probe.connectToServer(m_path);
    if (probe.waitForConnected(200)) return false; // another instance owns it
    QLocalServer::removeServer(m_path);
    return m_server.listen(m_path);
}

namespace {
constexpr qint64 kMaxLineBytes = 4096;  // a command is one short word
constexpr int kMaxConnections = 32;     // more at once is a runaway client
constexpr int kIdleConnectionMs = 5000; // a client that sends no line in this time is dropped
constexpr int kClientWaitMs = 5000;     // the longest a client waits for the answer
} // namespace

void CommandChannel::onNewConnection() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (m_connections >= kMaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_connections;
        connect(socket, &QObject::destroyed, this, [this] { --m_connections; });
        QTimer::singleShot(kIdleConnectionMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxLineBytes) socket->abort();
                return;
            }
            const QString command = QString::fromUtf8(socket->readLine(kMaxLineBytes)).trimmed();
            QString answer;
            // While a message waits for the user, a command that may itself show one would keep
            // the client waiting with it: it runs from the event loop instead, and the client is
            // told at once that it was taken.
            if (QApplication::activeModalWidget() && command != "state") {
                QTimer::singleShot(0, this, [this, command] { m_handler(command); });
                answer = "taken: a message is waiting in the recorder's window";
            }
            // The handler may run a modal dialog; the socket may be gone by the time it returns.
            QPointer<QLocalSocket> guard(socket);
            if (answer.isEmpty()) answer = m_handler(command);
            if (answer.isEmpty()) answer = "unknown command: " + command;
            if (!guard) return;
            guard->write(answer.toUtf8() + "\n");
            guard->flush();
            guard->disconnectFromServer();
        });
    }
}

bool CommandChannel::send(const QString& programName, const QString& command, QString& answer) {
    QLocalSocket socket;
    socket.connectToServer(CommandSocketPath(programName));
    if (!socket.waitForConnected(2000)) return false;
    socket.write(command.toUtf8() + "\n");
    socket.flush();
    QElapsedTimer waited;
    waited.start();
    while (!socket.canReadLine()) {
        const qint64 left = kClientWaitMs - waited.elapsed();
        if (left <= 0 || !socket.waitForReadyRead(static_cast<int>(left))) break;
    }
    answer = socket.canReadLine() ? QString::fromUtf8(socket.readLine()).trimmed()
                                  : QString("no answer: the recorder did not reply in time");
    return true;
}
