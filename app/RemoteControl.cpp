/*
 * Routes commands from outside to the main window and the transport. The command channel passes
 * each word it receives to HandleCommand and sends back the text that HandleCommand returns.
 * Grabbed F5, F7 and F9 presses arrive on the hotkey connection's descriptor, which a socket
 * notifier watches, and become the words record, pause and stop on the same router. grabKeys sets
 * up the grab and notifier, regrabKeys replaces them with a new connection, and the destructor
 * gives the keys back.
 */
#include "app/RemoteControl.h"

#include "app/Main.h"
#include "app/QtText.h"
#include "app/RecordingSchedule.h"
#include "app/TimeText.h"
#include "app/Windows.h"
#include "platform/RecordCommand.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <QSocketNotifier>

namespace {
constexpr unsigned long kKeyF5 = 0xFFC2, kKeyF7 = 0xFFC4, kKeyF9 = 0xFFC6;

// Key grabs need the xcb platform with an open display; elsewhere this is false, grabKeys does
// nothing and only the command socket answers.
bool x11Available() {
    if (QGuiApplication::platformName() != "xcb") return false;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 && x11->display();
}

// Any other key yields nullptr, which onKeys skips.
const char* wordForKey(unsigned long key) {
    switch (key) {
    case kKeyF5:
        return "record";
    case kKeyF7:
        return "pause";
    case kKeyF9:
        return "stop";
    default:
        return nullptr;
    }
}
} // namespace

// The channel has this object as its parent, so Qt deletes it together with this object; its
// callback's return value is the answer that goes back to the client.
RemoteControl::RemoteControl(ProgramContext& context, TForm1& window, QObject* parent)
    : QObject(parent), m_ctx(context), m_window(window),
      m_commands(new CommandChannel(
          qs(context.edition.programName), [this](const QString& word) { return HandleCommand(word); },
          this)) {}

RemoteControl::~RemoteControl() {
    releaseKeys();
}

void RemoteControl::grabKeys() {
    if (!x11Available()) return;
    // The old notifier watches the old connection's descriptor, so it goes before m_hotkeys is
    // replaced.
    dropNotifier(); // a new grab has a new connection
    m_hotkeys = m_ctx.openHotkeys();
    // A failed grab is kept while the connection still has a descriptor; only a failed grab
    // without one drops the hotkeys, leaving no notifier.
    if (!m_hotkeys->grab(nullptr, {kKeyF5, kKeyF7, kKeyF9}) && m_hotkeys->fd() < 0) {
        m_hotkeys.reset();
        return;
    }
    m_notifier = new QSocketNotifier(m_hotkeys->fd(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { onKeys(); });
}

// The hotkeys object and its notifier stay, so regrabKeys can still tell that a grab had been
// made.
void RemoteControl::releaseKeys() {
    if (m_hotkeys) m_hotkeys->release();
}

void RemoteControl::regrabKeys() {
    // Without an earlier successful grab there is nothing to renew.
    if (!m_hotkeys) return;
    dropNotifier();
    m_hotkeys.reset();
    grabKeys();
}

void RemoteControl::dropNotifier() {
    delete m_notifier;
    m_notifier = nullptr;
}

void RemoteControl::onKeys() {
    // The presses are taken before the descriptor is checked, so keys that arrived with the
    // connection's last read still run.
    const std::vector<unsigned long> pressed = m_hotkeys->takePressed();
    if (m_hotkeys->fd() < 0) {
        // The X connection is gone; the command socket still works.
        m_notifier->setEnabled(false);
        // onKeys runs inside the notifier's own activated signal, so the notifier is disabled and
        // deleted later instead of deleted here.
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    for (unsigned long key : pressed)
        if (const char* word = wordForKey(key)) HandleCommand(QString::fromLatin1(word));
}

QString RemoteControl::HandleCommand(const QString& word) {
    auto& st = m_ctx.RecorderState;
    // A message the command raises (a stop that reports lost sound) opens after the answer went
    // out, so the client never waits for the user.
    m_window.setAnsweringCommand(true);
    // The guard clears the flag on every return, including the early answers for a bad record
    // command and an unknown word.
    const auto answered = qScopeGuard([this] { m_window.setAnsweringCommand(false); });
    m_window.startSound(); // a command that comes before the first paint finds the capture running
    QString scheduled;     // what a scheduled record says before the state
    // Without the recordingOptions feature, "record" with options matches none of the branches
    // below and gets an empty answer.
    if (word.startsWith("record ") && m_ctx.edition.features.recordingOptions) {
        std::string why;
        const std::optional<RecordCommand> command = parseRecordCommand(word.toStdString(), &why);
        // A parse error answers with the reason only, without the state line.
        if (!command) return "unknown command: " + word + " (" + qs(why) + ")";
        RecordingScheduler& schedule = m_window.scheduler();
        if (command->cancel) {
            scheduled = schedule.cancel() ? "Schedule cancelled; " : "No recording was scheduled; ";
        } else if (const auto times = resolveRecordCommand(*command, schedule.now()); !times) {
            // When the options give no times to schedule, the command records now, as a plain
            // "record" does.
            if (!st.Recording) m_window.StartRecording();
        } else if (!schedule.arm(*times, why)) {
            scheduled = "Not scheduled: " + qs(why) + "; ";
        } else {
            scheduled = "Schedule: " + qs(schedule.answerText()) + "; ";
        }
    } else if (word == "record") {
        // A record while already recording starts nothing, but it still answers with the state
        // line.
        if (!st.Recording) m_window.StartRecording();
    } else if (word == "pause") {
        m_ctx.transport->HotkeyPause();
    } else if (word == "stop") {
        m_window.StopCommand();
    } else if (word == "quit") {
        // A quit from outside always ends the program, as a termination signal does.
        m_window.Terminate();
    } else if (word == "raise") {
        if (m_window.isMinimized()) m_window.showNormal();
        m_window.show();
        m_window.raise();
        m_window.activateWindow();
    } else if (word != "state") {
        return {};
    }
    // A schedule answer is followed by the state on the same line, e.g. "Schedule: ...;
    // Recording=...".
    return scheduled + QString("Recording=%1 Paused=%2 CaptureOpen=%3 Elapsed=%4 Status=%5 File=%6")
                           .arg(st.Recording)
                           .arg(st.Paused)
                           .arg(st.CaptureOpen)
                           .arg(qs(TimeText(st.ElapsedSeconds)))
                           .arg(qs(m_ctx.transport->StatusWord()))
                           .arg(qs(st.CurrentFile));
}
