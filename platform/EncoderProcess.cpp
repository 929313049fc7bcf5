// An encoder process fed through a pipe by a writer thread.
//
// Threads: start(), write(), finish(), running(), failed() and errorText() run on the window
// thread. The writer thread only pops queued blocks and writes them into the pipe. Shared
// between the two, under m_mutex: the block queue, the closed/abort flags and the pipe error.
// The child's pid and exit status belong to the window thread alone.
#include "platform/EncoderProcess.h"

#include "platform/Handles.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace {

constexpr size_t kMaxQueuedBlocks = 64; // 6.4 s of 0.1 s blocks
constexpr int kPollIntervalMs = 100;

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
            waitBlocking();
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
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) setExited(status);
        return m_exited;
    }
    void waitBlocking() {
        if (m_pid <= 0 || m_exited) return;
        int status = 0;
        pid_t r;
        do {
            r = ::waitpid(m_pid, &status, 0);
        } while (r < 0 && errno == EINTR);
        if (r == m_pid)
            setExited(status);
        else
            setExited(0); // not our child any more (reaped elsewhere): nothing left to wait for
    }
    void terminate() {
        if (m_pid > 0 && !m_exited) ::kill(m_pid, SIGTERM);
    }

private:
    void setExited(int status) {
        m_exited = true;
        m_status = status;
    }
    pid_t m_pid = -1;
    bool m_exited = false;
    int m_status = 0;
};

std::string statusText(int status) {
    if (WIFEXITED(status)) return "status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

bool isExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

class PosixEncoderProcess final : public EncoderProcess {
public:
    ~PosixEncoderProcess() override {
        if (m_child.started()) static_cast<void>(finish()); // a destructor has no one to tell
    }

    Result start(const std::string& program, const std::vector<std::string>& args) override {
        if (m_child.started()) return Result::failure(program + ": an encoder is already running");
        m_program = program;
        const std::string path = resolveProgram(program);
        if (path.empty()) return Result::failure(program + " was not found in the program folder or on PATH");

        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return Result::failure(std::string("pipe: ") + std::strerror(errno));
        UniqueFd readEnd(fds[0]);
        m_pipe.reset(fds[1]);

        Result spawned = spawn(path, args, readEnd.get());
        if (!spawned) {
            m_pipe.reset();
            return spawned;
        }
        m_writer = std::thread([this] { writerLoop(); });
        return Result::success();
    }

    void write(const void* data, size_t bytes) override {
        if (bytes == 0 || !m_child.started()) return;
        std::lock_guard lock(m_mutex);
        if (m_closed || !m_pipeError.empty() || m_stuck) return;
        if (m_queue.size() >= kMaxQueuedBlocks) {
            // The encoder has not taken its input for several seconds: report it rather than
            // let memory grow or the window thread wait.
            m_stuck = true;
            m_cv.notify_all();
            return;
        }
        const auto* p = static_cast<const uint8_t*>(data);
        m_queue.emplace_back(p, p + bytes);
        m_cv.notify_all();
    }

    Result finish() override {
        if (!m_child.started()) return Result::failure(m_program + " was not started");
        if (m_finished) return m_finishResult;
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
            if (m_stuck) m_abort = true;
        }
        m_cv.notify_all();
        if (m_stuck) m_child.terminate();
        if (m_writer.joinable()) m_writer.join();
        m_pipe.reset(); // end of input: the encoder completes its file
        m_child.waitBlocking();
        m_finished = true;

        const std::string problem = failureText();
        if (!problem.empty())
            m_finishResult = Result::failure(problem);
        else if (!WIFEXITED(m_child.status()) || WEXITSTATUS(m_child.status()) != 0)
            m_finishResult = Result::failure(m_program + " failed (" + statusText(m_child.status()) + ")");
        else
            m_finishResult = Result::success();
        return m_finishResult;
    }

    bool running() const override {
        if (!m_child.started() || m_finished) return false;
        return !m_child.poll();
    }

    bool failed() const override { return !failureText().empty(); }

    std::string errorText() const override { return failureText(); }

private:
    Result spawn(const std::string& path, const std::vector<std::string>& args, int readFd) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, readFd, STDIN_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

        // The child starts with default signal handling and an empty mask, whatever the
        // program set for itself.
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t all, none;
        sigfillset(&all);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attr, &all);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(m_program.c_str()));
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);

        pid_t pid = -1;
        const int rc = ::posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
        if (rc != 0) return Result::failure("Could not start " + path + ": " + std::strerror(rc));
        m_child.adopt(pid);
        return Result::success();
    }

    // Writer thread: moves queued blocks into the pipe. SIGPIPE is blocked on this thread so
    // that a vanished encoder shows as EPIPE instead of ending the program.
    void writerLoop() {
        sigset_t pipeSet;
        sigemptyset(&pipeSet);
        sigaddset(&pipeSet, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSet, nullptr);
        const int fd = m_pipe.get();
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);

        for (;;) {
            std::vector<uint8_t> block;
            {
                std::unique_lock lock(m_mutex);
                m_cv.wait(lock, [this] { return !m_queue.empty() || m_closed || m_abort; });
                if (m_abort || (m_queue.empty() && m_closed)) return;
                block = std::move(m_queue.front());
                m_queue.pop_front();
            }
            const std::string error = writeAll(fd, block);
            if (!error.empty()) {
                // Consume the pending SIGPIPE of this thread so it never reaches the program.
                const timespec zero{};
                while (sigtimedwait(&pipeSet, nullptr, &zero) > 0) {
                }
                std::lock_guard lock(m_mutex);
                m_pipeError = error;
                m_queue.clear();
                return;
            }
        }
    }

    // Writes the whole block, waiting for room in the pipe; returns the error text or "".
    std::string writeAll(int fd, const std::vector<uint8_t>& block) {
        size_t done = 0;
        while (done < block.size()) {
            const ssize_t n = ::write(fd, block.data() + done, block.size() - done);
            if (n > 0) {
                done += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno != EAGAIN) return std::strerror(errno);
            pollfd pfd{fd, POLLOUT, 0};
            ::poll(&pfd, 1, kPollIntervalMs);
            std::lock_guard lock(m_mutex);
            if (m_abort) return {};
        }
        return {};
    }

    // The reason the encoder can no longer take input, or "" while it works.
    std::string failureText() const {
        std::string pipeError;
        bool stuck = false;
        {
            std::lock_guard lock(m_mutex);
            pipeError = m_pipeError;
            stuck = m_stuck;
        }
        if (!m_child.started()) return {};
        if (!m_finished && m_child.poll())
            return m_program + " exited unexpectedly (" + statusText(m_child.status()) + ")";
        if (!pipeError.empty()) {
            if (m_child.exited() && !(WIFEXITED(m_child.status()) && WEXITSTATUS(m_child.status()) == 0))
                return m_program + " exited unexpectedly (" + statusText(m_child.status()) + ")";
            return m_program + " stopped taking its input: " + pipeError;
        }
        if (stuck) return m_program + " stopped taking its input (no progress for several seconds)";
        return {};
    }

    std::string m_program;
    UniqueFd m_pipe;
    mutable ChildProcess m_child;
    std::thread m_writer;
    bool m_finished = false;
    Result m_finishResult;

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::vector<uint8_t>> m_queue;
    bool m_closed = false;
    bool m_abort = false;
    bool m_stuck = false;
    std::string m_pipeError;
};

} // namespace

std::unique_ptr<EncoderProcess> createEncoderProcess() {
    return std::make_unique<PosixEncoderProcess>();
}

std::string programFolder() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string path(buf, static_cast<size_t>(n));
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
