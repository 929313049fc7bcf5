#include "app/CommandChannel.h"

#include <QDir>
#include <QLocalSocket>
#include <QPointer>

#include <unistd.h>

QString CommandSocketPath(const QString& programName) {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(QString::fromLocal8Bit(runtime)).exists())
        return QString::fromLocal8Bit(runtime) + "/" + programName + ".sock";
    return QString("/tmp/%1-%2.sock").arg(programName).arg(getuid());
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

void CommandChannel::onNewConnection() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) return;
            const QString command = QString::fromUtf8(socket->readLine()).trimmed();
            // The handler may run a modal dialog (quit asks while recording); the socket may be
            // gone by the time it returns.
            QPointer<QLocalSocket> guard(socket);
            QString answer = m_handler(command);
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
    // A quit that asks for confirmation answers only once the user has chosen.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(-1)) break;
    }
    answer = QString::fromUtf8(socket.readLine()).trimmed();
    return true;
}
