// An encoder process fed through a pipe by a writer thread.
//
// Threads: the public functions run on the window thread. The writer thread pops queued blocks
// and writes them into the pipe; while it waits it also reads the encoder's stderr and gives the
// output file its second name once the file exists. The encoder's stderr is a file in memory, not
// a pipe: an encoder whose recorder died (kill -9) then never dies of SIGPIPE while it prints
// progress, and completes its file at the end of its input. Everything the writer touches lives in a
// Feed that both threads hold (std::shared_ptr), so a writer that finish() stops waiting for
// keeps what it uses alive until it returns. Under Feed::mutex: the queue, the flags, the pipe
// error and the time of the last progress; under Feed::sideMutex: the stderr tail and the second
// name. The pipe's write end is written and closed by the writer alone; the stderr file stays
// open until the feed goes. The child's pid and exit
// status belong to the window thread.
#include "platform/EncoderProcess.h"

#include "platform/Handles.h"
#include "platform/OutputFile.h"
#include "platform/Spawn.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr size_t kMaxQueuedBlocks = 64; // 6.4 s of 0.1 s blocks
constexpr int kPollIntervalMs = 100;
constexpr int kWriterExitMs = 1000; // after an abort, the wait for the writer to notice it
constexpr int kReapMs = 1000;       // after SIGKILL, the wait for the kernel to end the process
constexpr int kExitPollMs = 5;
// Once this much of the stderr file has been read, it starts over, so hours of progress lines
// never add up in memory.
constexpr off_t kStderrFileBytes = 64 * 1024;

// Hands a child that would not end in time to a thread of its own, which reaps it whenever it
// ends; the thread holds nothing but the pid.
void reapLater(pid_t pid) {
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

// A started child process; a child still running when this is destroyed is killed and reaped,
// so no zombie and no orphaned encoder outlives its owner.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() {
        if (m_pid > 0 && !m_exited) {
            ::kill(m_pid, SIGKILL);
            if (!waitFor(kReapMs)) reapLater(m_pid);
        }
    }
    void adopt(pid_t pid) {
        m_pid = pid;
        m_exited = false;
    }
    bool started() const { return m_pid > 0; }
    bool exited() const { return m_exited; }
    int status() const { return m_status; }
    // Reaps the child if it has exited; never blocks.
    bool poll() {
        if (m_pid <= 0 || m_exited) return m_exited;
        int status = 0;
        const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid)
            setExited(status);
        else if (r < 0 && errno == ECHILD)
            setExited(0); // not our child any more (reaped elsewhere): nothing left to wait for
        return m_exited;
    }
    // True when the child has exited within ms.
    bool waitFor(int ms) {
        const auto deadline = Clock::now() + milliseconds(ms);
        while (!poll()) {
            if (Clock::now() >= deadline) return false;
            std::this_thread::sleep_for(milliseconds(kExitPollMs));
        }
        return true;
    }
    void signal(int sig) {
        if (m_pid > 0 && !m_exited) ::kill(m_pid, sig);
    }
    // Whether the child is at work: running or waiting for the disk, or its CPU time moved since
    // the last look. An encoder that a loaded machine gives little time still counts as working,
    // so its queued input is never taken for stuck; one that sleeps or is stopped does not.
    bool working() {
        if (m_pid <= 0 || m_exited) return false;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(m_pid));
        UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC));
        if (!fd) return false;
        char buf[1024];
        const ssize_t n = ::read(fd.get(), buf, sizeof buf - 1);
        if (n <= 0) return false;
        buf[n] = '\0';
        // "pid (comm) state ppid ... utime stime ...": the name may hold blanks and brackets,
        // so the fields are counted from the last ')'.
        const char* p = std::strrchr(buf, ')');
        if (p == nullptr || p[1] == '\0') return false;
        const char state = p[2];
        unsigned long long utime = 0, stime = 0;
        if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2)
            return state == 'R' || state == 'D';
        const unsigned long long cpu = utime + stime;
        const bool moved = cpu != m_lastCpu;
        m_lastCpu = cpu;
        return moved || state == 'R' || state == 'D';
    }
    // Gives up on a child that even SIGKILL did not end in time.
    void abandon() {
        if (m_pid > 0 && !m_exited) reapLater(m_pid);
        m_exited = true;
        m_status = W_EXITCODE(0, SIGKILL);
    }

private:
    void setExited(int status) {
        m_exited = true;
        m_status = status;
    }
    pid_t m_pid = -1;
    bool m_exited = false;
    int m_status = 0;
    unsigned long long m_lastCpu = 0;
};

std::string statusText(int status) {
    if (WIFEXITED(status)) return "status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

bool exitedCleanly(int status) {
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool isExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// The last line of an encoder's stderr that reports an error, trimmed; "" when none does.
std::string errorLineOf(const std::string& text) {
    static const char* const kWords[] = {"error", "fail", "cannot", "can't", "unable", "denied", "no space"};
    size_t end = text.size();
    while (end > 0) {
        const size_t begin = text.find_last_of("\r\n", end - 1);
        const size_t first = begin == std::string::npos ? 0 : begin + 1;
        std::string line = text.substr(first, end - first);
        end = begin == std::string::npos ? 0 : begin;
        const size_t a = line.find_first_not_of(" \t"), b = line.find_last_not_of(" \t");
        if (a == std::string::npos) continue;
        line = line.substr(a, b - a + 1);
        std::string lower = line;
        std::transform(lower.begin(), lower.end(), lower.begin(), lowerAscii);
        for (const char* word : kWords)
            if (lower.find(word) != std::string::npos) return line.substr(0, 200);
    }
    return {};
}

// What the window thread and the writer thread share.
struct Feed {
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<std::vector<uint8_t>> queue;
    bool closed = false;
    bool abort = false;
    bool stuck = false;
    bool writerDone = false;
    std::string pipeError;
    Clock::time_point lastProgress = Clock::now();
    UniqueFd pipe;

    std::mutex sideMutex;
    UniqueFd stderrFile;  // shared with the encoder, in append mode
    off_t stderrRead = 0; // how much of it is in the tail
    std::string stderrTail;
    std::string outputPath; // cleared once the output no longer needs watching
    bool outputLinked = false;

    // Moves whatever the encoder has printed into the tail; never blocks.
    void readStderr() {
        std::lock_guard lock(sideMutex);
        if (!stderrFile) return;
        char buf[4096];
        for (;;) {
            const ssize_t n = ::pread(stderrFile.get(), buf, sizeof buf, stderrRead);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            stderrRead += n;
            stderrTail.append(buf, static_cast<size_t>(n));
            if (stderrTail.size() > kDiagnosticsBytes)
                stderrTail.erase(0, stderrTail.size() - kDiagnosticsBytes);
        }
        // The encoder appends, so after the truncation it writes from the start again.
        if (stderrRead >= kStderrFileBytes && ::ftruncate(stderrFile.get(), 0) == 0) stderrRead = 0;
    }

    // Gives the output file its second name as soon as the encoder has created it; once the file
    // exists and cannot get one (no hard links on this file system), stops trying.
    void linkOutput() {
        std::lock_guard lock(sideMutex);
        if (outputPath.empty() || outputLinked) return;
        const bool existed = ::access(outputPath.c_str(), F_OK) == 0;
        outputLinked = linkKeptOutput(outputPath);
        if (!outputLinked && existed) outputPath.clear();
    }

    void sideWork() {
        readStderr();
        linkOutput();
    }
};

// Writer thread: moves queued blocks into the pipe and closes it when the queue is closed and
// empty or the feed is aborted. SIGPIPE is blocked on this thread so that a vanished encoder
// shows as EPIPE instead of ending the program.
std::string writeAll(Feed& feed, const std::vector<uint8_t>& block);

void writerLoop(const std::shared_ptr<Feed>& feed) {
    sigset_t pipeSet;
    sigemptyset(&pipeSet);
    sigaddset(&pipeSet, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSet, nullptr);

    for (;;) {
        std::vector<uint8_t> block;
        {
            std::unique_lock lock(feed->mutex);
            feed->cv.wait_for(lock, milliseconds(kPollIntervalMs),
                              [&] { return !feed->queue.empty() || feed->closed || feed->abort; });
            if (feed->abort || (feed->queue.empty() && feed->closed)) break;
            if (!feed->queue.empty()) {
                block = std::move(feed->queue.front());
                feed->queue.pop_front();
            }
        }
        if (!block.empty()) feed->cv.notify_all(); // room for a producer waiting in waitForRoom
        feed->sideWork();
        if (block.empty()) continue;
        const std::string error = writeAll(*feed, block);
        if (!error.empty()) {
            // Consume the pending SIGPIPE of this thread so it never reaches the program.
            const timespec zero{};
            while (sigtimedwait(&pipeSet, nullptr, &zero) > 0) {
            }
            std::lock_guard lock(feed->mutex);
            feed->pipeError = error;
            feed->queue.clear();
            break;
        }
    }
    feed->pipe.reset(); // end of input: the encoder completes its file
    {
        std::lock_guard lock(feed->mutex);
        feed->writerDone = true;
    }
    feed->cv.notify_all();
}

// Writes the whole block, waiting for room in the pipe; returns the error text or "".
std::string writeAll(Feed& feed, const std::vector<uint8_t>& block) {
    const int fd = feed.pipe.get();
    size_t done = 0;
    while (done < block.size()) {
        const ssize_t n = ::write(fd, block.data() + done, block.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            std::lock_guard lock(feed.mutex);
            feed.lastProgress = Clock::now();
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return std::strerror(errno);
        // Wait for room in the pipe, taking in what the encoder printed meanwhile.
        pollfd pfd{fd, POLLOUT, 0};
        ::poll(&pfd, 1, kPollIntervalMs);
        feed.sideWork();
        std::lock_guard lock(feed.mutex);
        if (feed.abort) return {};
    }
    return {};
}

class PosixEncoderProcess final : public EncoderProcess {
public:
    ~PosixEncoderProcess() override {
        if (m_child.started()) static_cast<void>(finish()); // a destructor has no one to tell
    }

    void setOutputFile(const std::string& path) override { m_outputPath = path; }
    void setLimits(const EncoderLimits& limits) override { m_limits = limits; }

    Result start(const std::string& program, const std::vector<std::string>& args) override {
        if (m_child.started()) return Result::failure(program + ": an encoder is already running");
        m_program = program;
        const std::string path = resolveProgram(program);
        if (path.empty()) return Result::failure(program + " was not found in the program folder or on PATH");

        int in[2];
        if (::pipe2(in, O_CLOEXEC) != 0)
            return Result::failure("Could not make a pipe for " + program, std::strerror(errno));
        UniqueFd inRead(in[0]), inWrite(in[1]);
        UniqueFd errFile(::memfd_create("encoder-stderr", MFD_CLOEXEC));
        if (!errFile || ::fcntl(errFile.get(), F_SETFL, O_APPEND) != 0)
            return Result::failure("Could not make a file for the messages of " + program,
                                   std::strerror(errno));

        Result spawned = spawn(path, args, inRead.get(), errFile.get());
        if (!spawned) return spawned;

        ::fcntl(inWrite.get(), F_SETFL, ::fcntl(inWrite.get(), F_GETFL) | O_NONBLOCK);
        m_feed = std::make_shared<Feed>();
        m_feed->pipe = std::move(inWrite);
        m_feed->stderrFile = std::move(errFile);
        m_feed->outputPath = m_outputPath;
        m_writer = std::thread([feed = m_feed] { writerLoop(feed); });
        return Result::success();
    }

    void write(const void* data, size_t bytes) override {
        if (bytes == 0 || !m_child.started()) return;
        std::lock_guard lock(m_feed->mutex);
        if (m_feed->closed || !m_feed->pipeError.empty() || m_feed->stuck) return;
        if (m_feed->queue.size() >= kMaxQueuedBlocks) {
            // The encoder has not taken its input for several seconds: report it rather than
            // let memory grow or the window thread wait.
            m_feed->stuck = true;
            m_feed->cv.notify_all();
            return;
        }
        const auto* p = static_cast<const uint8_t*>(data);
        m_feed->queue.emplace_back(p, p + bytes);
        m_feed->cv.notify_all();
    }

    bool waitForRoom(size_t maxQueued, int timeoutMs) override {
        if (!m_feed) return true;
        std::unique_lock lock(m_feed->mutex);
        return m_feed->cv.wait_for(lock, milliseconds(timeoutMs), [&] {
            return m_feed->queue.size() < maxQueued || m_feed->closed || m_feed->abort ||
                   m_feed->writerDone || !m_feed->pipeError.empty();
        });
    }

    Result finish() override {
        if (!m_child.started()) return Result::failure(m_program + " was not started");
        if (m_finished) return m_finishResult;
        bool stuck = false;
        {
            std::lock_guard lock(m_feed->mutex);
            m_feed->closed = true;
            stuck = m_feed->stuck;
            // The stall clock starts now: a recording that sat paused has written nothing for
            // long, and its encoder still deserves the whole wait for its last blocks.
            m_feed->lastProgress = Clock::now();
        }
        m_feed->cv.notify_all();

        const bool inputTaken = !stuck && waitForDrain();
        if (!inputTaken) {
            {
                std::lock_guard lock(m_feed->mutex);
                m_feed->abort = true;
            }
            m_feed->cv.notify_all();
        }
        if (waitForWriter(kWriterExitMs))
            m_writer.join();
        else
            m_writer.detach(); // it holds the feed and ends at its next look at the abort flag

        Ending ending = Ending::ByItself;
        if (!inputTaken)
            ending = stopChild(Ending::StoppedForInput);
        else if (!waitExit(m_limits.exitMs, true))
            ending = stopChild(Ending::StoppedForTime);
        m_feed->readStderr();
        m_finished = true;
        keepOutput();
        m_finishResult = resultOf(ending);
        return m_finishResult;
    }

    bool running() const override {
        if (!m_child.started() || m_finished) return false;
        return !m_child.poll();
    }

    bool failed() const override { return !failureText().empty(); }

    std::string errorText() const override { return failureText(); }

    std::string diagnostics() const override {
        if (!m_feed) return {};
        m_feed->readStderr();
        std::lock_guard lock(m_feed->sideMutex);
        return m_feed->stderrTail;
    }

private:
    enum class Ending { ByItself, StoppedForInput, StoppedForTime };

    Result spawn(const std::string& path, const std::vector<std::string>& args, int readFd, int errFd) {
        std::vector<std::string> argv{m_program};
        argv.insert(argv.end(), args.begin(), args.end());
        pid_t pid = -1;
        const int rc = spawnChild(path, argv, {readFd, kNullStream, errFd}, pid);
        if (rc != 0) return Result::failure("Could not start " + path, std::strerror(rc));
        m_child.adopt(pid);
        return Result::success();
    }

    // Waits while the writer moves the queued input into the encoder. False when the encoder
    // took nothing for stallMs while it was not at work either (see ChildProcess::working), or
    // the whole drain took longer than drainMs. A busy encoder on a loaded machine may take
    // nothing for seconds; its input is still what the file must hold, so it is waited for.
    bool waitForDrain() {
        const auto deadline = Clock::now() + milliseconds(m_limits.drainMs);
        auto lastLook = Clock::now();
        std::unique_lock lock(m_feed->mutex);
        for (;;) {
            if (m_feed->writerDone) return true;
            const auto now = Clock::now();
            if (now >= deadline) return false;
            if (now - lastLook >= milliseconds(kPollIntervalMs)) {
                lastLook = now;
                lock.unlock();
                const bool working = m_child.working();
                lock.lock();
                if (working) m_feed->lastProgress = std::max(m_feed->lastProgress, now);
            }
            if (now - m_feed->lastProgress >= milliseconds(m_limits.stallMs)) return false;
            m_feed->cv.wait_for(lock, milliseconds(kExitPollMs * 4));
        }
    }

    bool waitForWriter(int ms) {
        std::unique_lock lock(m_feed->mutex);
        return m_feed->cv.wait_for(lock, milliseconds(ms), [this] { return m_feed->writerDone; });
    }

    // True when the child exited within ms; reads its stderr meanwhile so it never blocks there.
    // With whileWorking, an encoder still at work writing its last frames (see
    // ChildProcess::working) gets ms more from each look, up to drainMs beyond the first ms: a
    // starved encoder cut short would leave its file without its end.
    bool waitExit(int ms, bool whileWorking = false) {
        const auto start = Clock::now();
        auto deadline = start + milliseconds(ms);
        const auto latest = deadline + milliseconds(m_limits.drainMs);
        auto lastLook = start;
        while (!m_child.poll()) {
            m_feed->sideWork();
            const auto now = Clock::now();
            if (whileWorking && now - lastLook >= milliseconds(kPollIntervalMs)) {
                lastLook = now;
                if (m_child.working())
                    deadline = std::max(deadline, std::min(now + milliseconds(ms), latest));
            }
            if (now >= deadline) return false;
            std::this_thread::sleep_for(milliseconds(kExitPollMs));
        }
        return true;
    }

    // SIGTERM, then SIGKILL after the grace period. ByItself when the child had already exited.
    Ending stopChild(Ending reason) {
        if (m_child.poll()) return Ending::ByItself;
        m_child.signal(SIGTERM);
        if (waitExit(m_limits.termGraceMs)) return reason;
        m_child.signal(SIGKILL);
        if (!m_child.waitFor(kReapMs)) m_child.abandon();
        return reason;
    }

    // The output keeps its data even when the encoder deleted it on failure.
    void keepOutput() {
        bool linked = false;
        {
            std::lock_guard lock(m_feed->sideMutex);
            linked = m_feed->outputLinked;
            m_feed->outputPath.clear(); // an abandoned writer must not link it again
        }
        if (linked) restoreKeptOutput(m_outputPath);
    }

    Result resultOf(Ending ending) const {
        if (ending == Ending::StoppedForInput)
            return Result::failure(m_program + " stopped taking its input (no progress for several seconds)");
        if (ending == Ending::StoppedForTime)
            return Result::failure(m_program + " did not complete its file in time and was stopped");
        Result problem = currentFailure();
        if (!problem) return problem;
        if (!exitedCleanly(m_child.status()))
            return failureWithCause(m_program + " failed (" + statusText(m_child.status()) + ")");
        return Result::success();
    }

    // A failure with text, and as its details the cause when one is known: a full file system,
    // else the error line the encoder printed.
    Result failureWithCause(std::string text) const {
        std::string cause;
        if (!m_outputPath.empty()) cause = fileSystemFullText(m_outputPath);
        if (cause.empty()) cause = errorLineOf(diagnostics());
        return Result::failure(std::move(text), std::move(cause));
    }

    // Why the encoder can no longer take input; success while it works.
    Result currentFailure() const {
        if (!m_child.started()) return Result::success();
        std::string pipeError;
        bool stuck = false;
        {
            std::lock_guard lock(m_feed->mutex);
            pipeError = m_feed->pipeError;
            stuck = m_feed->stuck;
        }
        const auto exited = [this] {
            return failureWithCause(m_program + " exited unexpectedly (" + statusText(m_child.status()) +
                                    ")");
        };
        if (!m_finished && m_child.poll()) return exited();
        if (!pipeError.empty()) {
            if (m_child.exited() && !exitedCleanly(m_child.status())) return exited();
            // The encoder may not have been reaped yet: a full file system is then the cause
            // worth naming rather than the broken pipe it led to.
            const std::string full = m_outputPath.empty() ? std::string() : fileSystemFullText(m_outputPath);
            return Result::failure(m_program + " stopped taking its input", full.empty() ? pipeError : full);
        }
        if (stuck)
            return Result::failure(m_program + " stopped taking its input (no progress for several seconds)");
        return Result::success();
    }

    std::string failureText() const {
        const Result r = currentFailure();
        return r ? std::string() : r.message();
    }

    std::string m_program;
    std::string m_outputPath;
    EncoderLimits m_limits;
    mutable ChildProcess m_child;
    std::shared_ptr<Feed> m_feed;
    std::thread m_writer;
    bool m_finished = false;
    Result m_finishResult;
};

} // namespace

std::unique_ptr<EncoderProcess> createEncoderProcess() {
    return std::make_unique<PosixEncoderProcess>();
}

std::string programFile() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    return std::string(buf, static_cast<size_t>(n));
}

std::string programFolder() {
    const std::string path = programFile();
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string resolveProgram(const std::string& name) {
    if (name.empty()) return {};
    if (name.find('/') != std::string::npos) return isExecutableFile(name) ? name : std::string();

    const std::string own = programFolder();
    if (!own.empty() && isExecutableFile(own + "/" + name)) return own + "/" + name;

    const char* pathEnv = std::getenv("PATH");
    const std::string path = pathEnv ? pathEnv : "/usr/local/bin:/usr/bin:/bin";
    size_t begin = 0;
    while (begin <= path.size()) {
        size_t end = path.find(':', begin);
        if (end == std::string::npos) end = path.size();
        const std::string dir = path.substr(begin, end - begin);
        // An empty entry would mean the current folder; it is not searched.
        if (!dir.empty() && isExecutableFile(dir + "/" + name)) return dir + "/" + name;
        begin = end + 1;
    }
    return {};
}
