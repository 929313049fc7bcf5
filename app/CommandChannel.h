#pragma once
// The running recorder's local command socket: `velqoron --command record|pause|stop|quit|state`
// reaches the running instance, so desktop shortcuts (and Wayland sessions, which have no
// global key grabs) can drive it, and a second start brings the running window to the front
// ("raise"). One line in, one line back; a line is at most a few KiB, a few dozen clients at a
// time, and a client that says nothing for a few seconds is dropped.
#include "platform/Handles.h"

#include <QObject>
#include <QString>

#include <functional>

class QSocketNotifier;

// $XDG_RUNTIME_DIR/<program>.sock, or /tmp/<program>-<uid>.sock without a runtime folder (or
// when the first is too long for a socket): the path the program's own client (platform/CommandClient.h)
// connects to.
QString CommandSocketPath(const QString& programName);

class CommandChannel : public QObject {
    Q_OBJECT
public:
    // The handler answers a command word; an empty answer means "unknown command".
    CommandChannel(const QString& programName, std::function<QString(const QString&)> handler,
                   QObject* parent = nullptr);
    // Takes over the socket unless another instance answers on it.
    bool listen();

    // Client side: sends one command to the running instance and returns its answer; false when
    // no instance answers. Waits a few seconds at most for the answer.
    static bool send(const QString& programName, const QString& command, QString& answer);

private:
    void acceptClients();
    void answer(QObject* client, const QString& command);
    QString m_path;
    std::function<QString(const QString&)> m_handler;
    UniqueFd m_listener;
    QSocketNotifier* m_notifier = nullptr;
    int m_connections = 0; // open client connections
};
