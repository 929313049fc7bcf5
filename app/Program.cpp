// The run of either edition's program: `velqoron` starts the recorder; `velqoron --command WORD`
// sends WORD (record, pause, stop, quit, state) to the running instance and prints its answer;
// --help, --version and --lang zh|en as usual. The earlier edition's program does the same under
// its own name.
#include "app/Program.h"

#include "app/CommandChannel.h"
#include "app/Language.h"
#include "app/Main.h"
#include "app/Windows.h"
#include "engine/OutputFormats.h"
#include "platform/CommandClient.h"
#include "platform/EncoderProcess.h"
#include "platform/InstanceLock.h"
#include "platform/RecordCommand.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>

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
    // The last recording's tag is written before the process goes.
    if (RecordingTagger* tagger = context.transport->recordingTagger()) tagger->waitUntilIdle();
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

// `--command WORD` for a running recorder of this name: its answer, and the exit status.
int sendCommand(const QString& word, const QString& programName) {
    return runCommandClient(commandSocketPath(programName.toStdString()), word.toStdString(), stdout, stderr);
}

// What the command line asks for. exitStatus is set when the program ends without a window.
struct Invocation {
    UiLanguage language = UiLanguage::English;
    std::optional<int> exitStatus;
};

int usageError(const QString& message) {
    const QByteArray name = QCoreApplication::applicationName().toLocal8Bit();
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", name.constData(),
                 message.toLocal8Bit().constData(), name.constData());
    return 2;
}

// The names of the formats the program records, as the help lists them: "WAV、MP3、OGG、WMA 或
// FLAC" in the help's language.
QString formatNames(const std::vector<OutputFormat>& formats) {
    QStringList names;
    for (const OutputFormat format : formats)
        names << QString::fromLatin1(FormatRow(format).name);
    if (names.size() < 2) return names.join("");
    const QString last = names.takeLast();
    return names.join(QCoreApplication::translate("Program", "、")) +
           QCoreApplication::translate("Program", " 或 ") + last;
}

// The options, their help texts in the installed language.
struct Options {
    QCommandLineOption help{{"h", "help"}, QCoreApplication::translate("Program", "显示此帮助并退出。")};
    QCommandLineOption version{{"v", "version"}, QCoreApplication::translate("Program", "显示版本并退出。")};
    QCommandLineOption command{
        "command", QCoreApplication::translate("Program", "向正在运行的录音机发送命令并显示其回答。"),
        "record|pause|stop|quit|state"};
    QCommandLineOption lang{
        "lang",
        QCoreApplication::translate("Program", "界面语言：zh（中文）或 en（英文）；默认跟随区域设置。"),
        "zh|en"};

    void addTo(QCommandLineParser& parser, const std::vector<OutputFormat>& formats) const {
        parser.setApplicationDescription(
            QCoreApplication::translate("Program", "录音机：把默认录音设备听到的声音录制成编号的 %1 文件。")
                .arg(formatNames(formats)));
        parser.addOptions({help, version, command, lang});
    }
};

// The language of the windows and the help: --lang when the command line names a known one,
// else the locale's.
UiLanguage chosenLanguage(const QStringList& args) {
    QCommandLineParser parser;
    const Options options;
    options.addTo(parser, {}); // only the language is read here
    if (parser.parse(args) && parser.isSet(options.lang))
        if (const auto chosen = ParseLanguage(parser.value(options.lang).toStdString())) return *chosen;
    return LanguageFromLocale([](const char* name) { return std::getenv(name); });
}

// Reads the command line in a plain application: --help, --version, a bad option and
// --command end here; otherwise the recorder starts in the chosen language. The help names the
// formats the edition records.
Invocation readCommandLine(QCoreApplication& app, const Edition& edition) {
    Invocation run;
    const QStringList args = QCoreApplication::arguments();
    run.language = chosenLanguage(args);
    InstallTranslation(app, run.language, programFolder());

    QCommandLineParser parser;
    const Options options;
    options.addTo(parser, edition.naming.formats);
    if (!parser.parse(args)) {
        // "--command" as the last word: say which words it takes.
        if (args.endsWith("--command"))
            run.exitStatus = usageError("--command needs a word: record, pause, stop, quit or state");
        else
            run.exitStatus = usageError(parser.errorText());
        return run;
    }
    // A wrong word anywhere on the line is reported before anything is done.
    if (!parser.positionalArguments().isEmpty()) {
        run.exitStatus =
            usageError(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));
    } else if (parser.isSet(options.lang) && !ParseLanguage(parser.value(options.lang).toStdString())) {
        run.exitStatus =
            usageError(QStringLiteral("unknown language '%1': use zh or en").arg(parser.value(options.lang)));
    } else if (parser.isSet(options.help)) {
        std::printf("%s", parser.helpText().toLocal8Bit().constData());
        run.exitStatus = 0;
    } else if (parser.isSet(options.version)) {
        std::printf("%s %s\n", QCoreApplication::applicationName().toLocal8Bit().constData(),
                    TESSIVOX_VERSION);
        run.exitStatus = 0;
    } else if (parser.isSet(options.command)) {
        const QString word = parser.value(options.command);
        std::string why;
        if (isCommandWord(word.toStdString()))
            run.exitStatus = sendCommand(word, QCoreApplication::applicationName());
        else if (word.startsWith("record ") && !parseRecordCommand(word.toStdString(), &why))
            run.exitStatus =
                usageError(QStringLiteral("cannot read '%1': %2").arg(word, QString::fromStdString(why)));
        else
            run.exitStatus = usageError(
                QStringLiteral("unknown command '%1': use record, pause, stop, quit or state").arg(word));
    }
    return run;
}
// A start while another recorder runs or is starting asks it to come to the front and ends with
// the status returned; nullopt when this process is to be the recorder (the lock is then in
// lock). A recorder that is starting gets the time to open its socket; one that took the lock
// but never answers (its socket file was replaced) is left alone, and the user is told.
std::optional<int> handOverToRunningInstance(const QString& programName, UniqueFd& lock) {
    constexpr int kStartWaitMs = 15000, kRetryMs = 100;
    const std::string lockPath = instanceLockPath(programName.toLocal8Bit().toStdString());
    for (int waited = 0;; waited += kRetryMs) {
        QString answer;
        if (CommandChannel::send(programName, "raise", answer)) {
            std::fprintf(stderr, "Tessivox is already running; its window was brought to the front.\n");
            return 0;
        }
        if (takeInstanceLock(lockPath, lock) != InstanceLock::HeldElsewhere) return std::nullopt;
        if (waited >= kStartWaitMs) {
            std::fprintf(stderr, "Tessivox is already running but does not answer on its command socket.\n");
            return 1;
        }
        ::usleep(kRetryMs * 1000);
    }
}

} // namespace

int RunProgram(int argc, char** argv, const Edition& edition) {
    const QString programName = QString::fromStdString(edition.programName);
    UiLanguage language;
    UniqueFd instanceLock; // held while this process is the recorder
    {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(programName);
        QCoreApplication::setApplicationVersion(TESSIVOX_VERSION);
        const Invocation run = readCommandLine(app, edition);
        if (run.exitStatus) return *run.exitStatus;
        language = run.language;
        // One recorder at a time: a second start brings the running one to the front and ends.
        if (std::optional<int> status = handOverToRunningInstance(programName, instanceLock)) return *status;
    }

    // The window repaints a few small areas ten times a second. Through X shared memory every
    // repaint first waits for the server to finish reading the previous one, a round trip that
    // wakes two of our threads; sending those few kilobytes over the connection costs less.
    // A value the user set wins.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tessivox");
    QGuiApplication::setDesktopFileName(programName);
    QApplication::setQuitOnLastWindowClosed(false);
    InstallTranslation(app, language, programFolder());
    Windows windows(argc, argv, edition);
    windows.context.language = language;
    windows.createMainWindows();
    watchTerminationSignals(*windows.Form1);
    g_session = &windows;
    std::atexit(completeSessionAtExit);
    const int status = app.exec();
    g_session = nullptr;
    return status;
}
