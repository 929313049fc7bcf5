#pragma once
// The ways to drive the recorder from outside its window: the global keys F5, F7 and F9 (X11
// key grabs) and the local command socket (`velqoron --command WORD`). Both end in the same
// handler: F5 sends "record", F7 "pause", F9 "stop". Window thread only; the key grab's
// connection is watched with a socket notifier.
#include "app/CommandChannel.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class GlobalHotkeys;
class QSocketNotifier;

class RemoteControl : public QObject {
public:
    // handler answers a command word (see CommandChannel); parent owns this object.
    RemoteControl(const QString& programName, std::function<QString(const QString&)> handler,
                  QObject* parent);
    ~RemoteControl() override;

    // Takes over the command socket unless another instance answers on it.
    bool listen() { return m_commands->listen(); }
    // Grabs F5, F7 and F9 on the X display; without X11 (Wayland, offscreen) only the socket
    // works. A new grab replaces an earlier one.
    void grabKeys();
    // Gives the keys back, e.g. before the process is replaced.
    void releaseKeys();
    // Gives the keys back and grabs them again on a new connection.
    void regrabKeys();

private:
    void onKeys();
    void dropNotifier();

    std::function<QString(const QString&)> m_handler;
    CommandChannel* m_commands = nullptr;
    std::unique_ptr<GlobalHotkeys> m_hotkeys;
    QSocketNotifier* m_notifier = nullptr;
};
