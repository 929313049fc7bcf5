/*
 * Runs a private PulseAudio daemon through the session script and feeds its pipe sources from the
 * test. The constructor saves the variables that libpulse reads, and start points them at the
 * temporary folder, so the script and every later pactl inherit them. The destructor closes the
 * FIFO, stops the daemon by the pid it wrote, and puts the saved values back. The default source
 * and each PipeSource are written through one helper, which sends whole frames in non-blocking
 * chunks and waits on poll while the pipe is full. PipeSource reaches the daemon's folder and
 * pactl through friendship.
 */
#include "tests/support/PrivatePulse.h"

#include "tests/support/PrivateSession.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Two 16-bit channels per frame. 4096 is a multiple of 4, so every chunk taken from a whole-frame
// buffer ends on a frame boundary.
constexpr size_t kBytesPerFrame = 4;
constexpr size_t kMaxChunkBytes = 4096; // larger or unaligned writes abort the pipe source
constexpr int kWriteStallMs = 10000;

// The variables that decide which daemon a libpulse client reaches.
const char* const kPulseVariables[] = {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "HOME", "PULSE_SERVER",
                                       "PULSE_RUNTIME_PATH"};

// Signal 0 probes the process without signalling it. ESRCH means it is gone; other errors, such as
// EPERM, count as still present.
bool processGone(pid_t pid) {
    if (kill(pid, 0) != 0) return errno == ESRCH;
    // A daemon reparented to a container's init may linger as a zombie.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidText, name, state;
    stat >> pidText >> name >> state;
    return state == "Z";
}

// Keeps the last maxBytes of the file. A 5000-byte log with maxBytes 2000 yields bytes 3000 to
// 4999; a missing file yields an empty string.
std::string tail(const std::string& path, size_t maxBytes) {
    std::ifstream file(path);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return text.size() > maxBytes ? text.substr(text.size() - maxBytes) : text;
}

// Returns false at once when no FIFO is open, so writing to an unloaded source fails rather than
// using descriptor -1.
bool writeWholeFrames(int fifo, const int16_t* interleaved, size_t frames) {
    if (fifo < 0) return false;
    const auto* bytes = reinterpret_cast<const char*>(interleaved);
    size_t left = frames * kBytesPerFrame;
    while (left > 0) {
        // Whole frames and at most PIPE_BUF bytes: each write lands completely or not at all.
        const size_t chunk = std::min(left, kMaxChunkBytes);
        const ssize_t written = write(fifo, bytes, chunk);
        if (written == static_cast<ssize_t>(chunk)) {
            bytes += chunk;
            left -= chunk;
            continue;
        }
        // A short write or any error other than EAGAIN and EINTR ends the transfer. After EINTR
        // the same chunk is simply tried again.
        if (written >= 0 || (errno != EAGAIN && errno != EINTR)) return false;
        pollfd waitFor{fifo, POLLOUT, 0};
        // EAGAIN means the pipe is full. The loop waits up to 10 s for room and then retries the
        // chunk; a timeout or a poll error gives up.
        if (errno == EAGAIN && poll(&waitFor, 1, kWriteStallMs) <= 0) return false;
    }
    return true;
}

// Read-write, so that opening never waits for a reader; non-blocking, so that a stalled daemon
// turns into a failed write instead of a hung test.
int openFifoFile(const std::string& path) {
    return open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
}

} // namespace

// Each variable is saved before start changes it, with nullopt for one that was unset, so the
// destructor knows whether to restore it or remove it.
PrivatePulse::PrivatePulse(int sourceRateHz, std::string sourceDescription) {
    for (const char* name : kPulseVariables) {
        const char* value = std::getenv(name);
        m_savedEnv.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    m_started = start(sourceRateHz, sourceDescription);
}

// The environment goes back to the saved values after the daemon has been stopped. Variables that
// were absent before are unset.
PrivatePulse::~PrivatePulse() {
    if (m_fifo >= 0) close(m_fifo);
    stopDaemon();
    for (const auto& [name, value] : m_savedEnv) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

// The reason gets up to the last 2000 bytes of the daemon's log appended, so a failed start shows
// what the daemon reported.
void PrivatePulse::fail(const std::string& what) {
    m_error = what + "\n--- daemon log ---\n" + tail(m_dir.file("pa.log"), 2000);
}

std::string PrivatePulse::pipeSourceArguments(int rateHz, const std::string& description) const {
    return "source_name=" + std::string(kSourceName) + " file=" + fifoPath() +
           " format=s16le rate=" + std::to_string(rateHz) +
           " channels=2 source_properties='device.description=\"" + description + "\"'";
}

// The variables are set before the script runs because runProcess hands this process's environment
// to the child. The daemon therefore keeps its runtime files, its pid file included, under run.
bool PrivatePulse::start(int sourceRateHz, const std::string& sourceDescription) {
    if (m_dir.path().empty()) {
        m_error = "cannot create a temporary folder";
        return false;
    }
    const std::string runtime = m_dir.file("run");
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("XDG_CONFIG_HOME", m_dir.file("cfg").c_str(), 1);
    setenv("HOME", m_dir.file("home").c_str(), 1);
    unsetenv("PULSE_SERVER");
    unsetenv("PULSE_RUNTIME_PATH");
    for (const char* sub : {"run", "cfg", "home"})
        mkdir(m_dir.file(sub).c_str(), 0700);

    // The daemon, its sink and its pipe source as the scripts start them.
    const ProcessOutput daemon = runProcess({"bash", privateSessionScript(), "pulse", m_dir.file("pa.log"),
                                             std::to_string(sourceRateHz), sourceDescription, fifoPath()});
    // Any nonzero result counts as failure, including -1 for a script ended by a signal. The
    // script's merged stdout and stderr go into the error.
    if (daemon.exitCode != 0) {
        fail("pulseaudio did not start: " + daemon.output);
        return false;
    }
    if (!openFifo()) {
        fail("cannot open " + fifoPath());
        return false;
    }
    return true;
}

// Any earlier descriptor is closed first, so reloading the source never leaves two open ends of
// the FIFO in this process.
bool PrivatePulse::openFifo() {
    if (m_fifo >= 0) close(m_fifo);
    m_fifo = openFifoFile(fifoPath());
    return m_fifo >= 0;
}

bool PrivatePulse::writeFrames(const int16_t* interleaved, size_t frames) {
    return writeWholeFrames(m_fifo, interleaved, frames);
}

ProcessOutput PrivatePulse::pactl(const std::vector<std::string>& args) const {
    std::vector<std::string> command{"pactl"};
    command.insert(command.end(), args.begin(), args.end());
    return runProcess(command);
}

bool PrivatePulse::loadPipeSource(int rateHz, const std::string& description) {
    unlink(fifoPath().c_str()); // the module refuses to load over an existing file
    std::vector<std::string> args{"load-module", "module-pipe-source"};
    // pactl passes its remaining arguments on as one argument string, joined by blanks.
    args.push_back(pipeSourceArguments(rateHz, description));
    // The FIFO is reopened only after the module has loaded and created it anew.
    if (pactl(args).exitCode != 0) return false;
    return openFifo();
}

bool PrivatePulse::unloadPipeSource() {
    if (m_fifo >= 0) {
        close(m_fifo);
        m_fifo = -1;
    }
    return pactl({"unload-module", "module-pipe-source"}).exitCode == 0;
}

// The daemon gets SIGTERM, then up to 250 checks 20 ms apart (about 5 s), then SIGKILL. If no
// readable positive pid is found, there is nothing to stop.
void PrivatePulse::stopDaemon() {
    std::ifstream pidFile(m_dir.file("run/pulse/pid"));
    pid_t pid = 0;
    if (!(pidFile >> pid) || pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 250 && !processGone(pid); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!processGone(pid)) kill(pid, SIGKILL);
}

PipeSource::PipeSource(const PrivatePulse& pulse, std::string name, std::string description, int rateHz)
    : m_pulse(pulse), m_name(std::move(name)), m_description(std::move(description)), m_rateHz(rateHz) {
    load();
}

PipeSource::~PipeSource() {
    unload();
}

// Returns true at once when this source is already loaded, so a second call does not load a second
// module.
bool PipeSource::load() {
    if (loaded()) return true;
    const std::string fifo = m_pulse.m_dir.file(m_name + ".fifo");
    unlink(fifo.c_str()); // the module refuses to load over an existing file
    const ProcessOutput out = m_pulse.pactl(
        {"load-module", "module-pipe-source",
         "source_name=" + m_name + " file=" + fifo + " format=s16le rate=" + std::to_string(m_rateHz) +
             " channels=2 source_properties='device.description=\"" + m_description + "\"'"});
    if (out.exitCode != 0) return false;
    // pactl prints the new module's index, and only its leading digits are kept. An output of 27
    // and a newline gives "27", the argument that unload passes back.
    m_module = out.output.substr(0, out.output.find_first_not_of("0123456789"));
    m_fifo = openFifoFile(fifo);
    return m_fifo >= 0;
}

// Closes this source's FIFO and then unloads only the module it loaded, by index. Returns true
// when nothing was loaded.
bool PipeSource::unload() {
    if (!loaded()) return true;
    close(m_fifo);
    m_fifo = -1;
    return m_pulse.pactl({"unload-module", m_module}).exitCode == 0;
}

bool PipeSource::writeFrames(const int16_t* interleaved, size_t frames) {
    return writeWholeFrames(m_fifo, interleaved, frames);
}
