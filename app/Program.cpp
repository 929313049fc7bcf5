// Program entry of the recorder: `velqoron` starts the recorder; `velqoron --command WORD`
// sends WORD (record, pause, stop, quit, state) to the running instance and prints its answer.
#include "app/CommandChannel.h"
#include "app/Main.h"
#include "app/Windows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {
int g_signalPipe[2] = {-1, -1};
Windows* g_session = nullptr; // while the event loop runs

// Qt's X11 connection ends the process with exit() when the X server goes away. The recording
// is then completed here, as a termination signal would, but without a window event: the
// display is gone and pending events would run into the same exit again.
void completeSessionAtExit() {
    Windows* windows = std::exchange(g_session, nullptr);
    if (!windows) return;
    ProgramContext& context = windows->context;
    context.user.setDisplayLost();
    context.transport->blockSignals(true);
    context.capture->blockSignals(true);
    context.device->blockSignals(true);
    static_cast<void>(context.endSession());
}

void onTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(g_signalPipe[0], &byte, 1);
}

// Termination signals reach the window thread through a socket pair, so the recording is
// completed there and not in the signal handler.
void watchTerminationSignals(TForm1& form) {
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, &form);
    QObject::connect(notifier, &QSocketNotifier::activated, &form, [&form, notifier] {
        char byte;
        [[maybe_unused]] const ssize_t n = read(g_signalPipe[1], &byte, 1);
        notifier->setEnabled(false);
        form.Terminate();
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        sigaction(signal, &action, nullptr);
}

int sendCommand(int argc, char** argv, const char* word) {
    QCoreApplication app(argc, argv);
    QString answer;
    if (!CommandChannel::send("velqoron", QString::fromLocal8Bit(word), answer)) {
        std::fprintf(stderr, "Tessivox is not running.\n");
        return 1;
    }
    std::printf("%s\n", answer.toUtf8().constData());
    return answer.startsWith("unknown command") ? 2 : 0;
}
} // namespace

// Called by the program file (app/Launcher.cpp) for everything but a bare `--command WORD`.
extern "C" __attribute__((visibility("default"))) int velqoronWindowMain(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--command") != 0) continue;
        if (i + 1 == argc) {
            std::fprintf(stderr, "--command needs a word: record, pause, stop, quit, state or raise\n");
            return 2;
        }
        return sendCommand(argc, argv, argv[i + 1]);
    }

    // One recorder at a time: a second start brings the running one to the front and ends.
    {
        QCoreApplication probe(argc, argv);
        QString answer;
        if (CommandChannel::send("velqoron", "raise", answer)) {
            std::fprintf(stderr, "Tessivox is already running; its window was brought to the front.\n");
            return 0;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName("Tessivox");
    QApplication::setQuitOnLastWindowClosed(false);
    Windows windows(argc, argv);
    windows.createAll();
    watchTerminationSignals(*windows.Form1);
    g_session = &windows;
    std::atexit(completeSessionAtExit);
    const int status = app.exec();
    g_session = nullptr;
    return status;
}
