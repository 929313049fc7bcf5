// The shell services on a Linux desktop: pavucontrol for the sound settings, xdg-open for files
// and addresses, execv for the restart. Started programs are reaped on a detached thread each,
// which only waits for its own child.
#include "platform/EncoderProcess.h"
#include "platform/ShellServices.h"
#include "platform/Spawn.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::vector<char*> argvOf(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Children that may still be signalled. A child leaves the set before it is reaped, under the
// same lock as the signal, so a process id in the set always names our own child (running or a
// zombie) and never a process that later took over its number.
struct LiveChildren {
    std::mutex lock;
    std::vector<pid_t> pids;

    void signalAll(int signal) {
        const std::lock_guard<std::mutex> held(lock);
        for (const pid_t pid : pids)
            ::kill(pid, signal);
    }
};

// Called with the wait status once a started program has ended.
using EndReport = std::function<void(int status)>;

void waitForEnd(pid_t pid, const std::shared_ptr<LiveChildren>& tracked, const EndReport& ended) {
    if (tracked) {
        // Waits without reaping: until the child is out of the set its number stays ours.
        siginfo_t info{};
        while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
        }
        const std::lock_guard<std::mutex> held(tracked->lock);
        std::erase(tracked->pids, pid);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (ended) ended(status);
}

// Starts path without waiting for it; its standard streams are ours, every other descriptor
// stays closed to it, and it starts with default signal handling. With tracked, the child is
// kept in that set until it ends; ended hears how it ended.
Result startDetached(const std::string& path, const std::vector<std::string>& arguments,
                     const std::shared_ptr<LiveChildren>& tracked, EndReport ended) {
    pid_t pid = -1;
    const int rc = spawnChild(path, arguments, {}, pid);
    if (rc != 0) return Result::failure("Could not start " + path, std::strerror(rc));
    if (tracked) {
        const std::lock_guard<std::mutex> held(tracked->lock);
        tracked->pids.push_back(pid);
    }
    // Nothing reaps the child before this thread does, so its number stays ours until then.
    std::thread(waitForEnd, pid, tracked, std::move(ended)).detach();
    return Result::success();
}

Result startProgram(const std::string& name, const std::vector<std::string>& arguments,
                    const std::shared_ptr<LiveChildren>& tracked = nullptr, EndReport ended = {}) {
    const std::string path = resolveProgram(name);
    if (path.empty()) return Result::failure("Could not start " + name, "program not found");
    return startDetached(path, arguments, tracked, std::move(ended));
}

// xdg-open's exit statuses when it found no program for the location (3), or the desktop's own
// opener failed to open it (4). A program that did open it ends with 0, whenever it ends.
bool nothingOpened(int status) {
    return WIFEXITED(status) && (WEXITSTATUS(status) == 3 || WEXITSTATUS(status) == 4);
}

class LinuxShellServices : public ShellServices {
public:
    bool hasSoundSettings() const override { return !resolveProgram("pavucontrol").empty(); }

    Result openSoundSettings() override {
        return startProgram("pavucontrol", {"pavucontrol", "--tab=4"}, m_soundSettings);
    }

    // SIGTERM lets the tool close its window the way a close request from the desktop would.
    void closeSoundSettings() override { m_soundSettings->signalAll(SIGTERM); }

    Result openLocation(const std::string& pathOrUrl, std::function<void()> nothingOpensIt) override {
        EndReport ended;
        if (nothingOpensIt)
            ended = [report = std::move(nothingOpensIt)](int status) {
                if (nothingOpened(status)) report();
            };
        return startProgram("xdg-open", {"xdg-open", pathOrUrl}, nullptr, std::move(ended));
    }

    Result restart(const std::string& program, const std::vector<std::string>& arguments) override {
        std::vector<char*> argv = argvOf(arguments);
        ::execv(program.c_str(), argv.data());
        return Result::failure("Could not restart " + program, std::strerror(errno));
    }

private:
    // Shared with the reaping threads, which may outlive the services.
    std::shared_ptr<LiveChildren> m_soundSettings = std::make_shared<LiveChildren>();
};

} // namespace

std::unique_ptr<ShellServices> createLinuxShellServices() {
    return std::make_unique<LinuxShellServices>();
}
