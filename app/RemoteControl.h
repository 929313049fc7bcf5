#pragma once
// The ways to drive the recorder from outside its window: the global keys F5, F7 and F9 (X11
// key grabs) and the local command socket (`velqoron --command WORD`). Both end in the command
// router HandleCommand: F5 sends "record", F7 "pause", F9 "stop". Window thread only; the key
// grab's connection is watched with a socket notifier.
#include "app/CommandChannel.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class GlobalHotkeys;
class QSocketNotifier;
class TForm1;
struct ProgramContext;

class RemoteControl : public QObject {
public:
    // The commands reach the transport of context and the main window; parent owns this object.
    RemoteControl(ProgramContext& context, TForm1& window, QObject* parent);
    ~RemoteControl() override;

    // Answers one command word (see CommandChannel): record, pause, stop, quit and raise act, and
    // each of them and state answer with the state line; any other word gets an empty answer.
    // "record" with schedule options (platform/RecordCommand.h) arms, or with --cancel forgets,
    // the recording schedule, and says so before the state line ("Schedule: start=... stop=...;").
    QString HandleCommand(const QString& word);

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

    ProgramContext& m_ctx;
    TForm1& m_window;
    CommandChannel* m_commands = nullptr;
    std::unique_ptr<GlobalHotkeys> m_hotkeys;
    QSocketNotifier* m_notifier = nullptr;
};
