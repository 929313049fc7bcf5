/*
 * Starts helper programs with posix_spawnp in one of two ways: runProcess runs a program to the
 * end and captures its output, and ChildProcess keeps one alive. Both build argv in spawn, with an
 * environment made of this process's variables plus extraEnv, which overrides by name. Standard
 * input always comes from /dev/null. runProcess collects stdout and stderr from one pipe until end
 * of file and then reaps the child. ChildProcess sends output to /dev/null unless fdMap routes it
 * elsewhere, and stop ends the child with SIGTERM, then SIGKILL.
 */
#include "tests/support/SpawnProcess.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// With HOME=/a and PATH=/bin in the environment and extraEnv {HOME=/b}, the result is PATH=/bin,
// then HOME=/b. Extra entries are appended in their given order.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& extraEnv) {
    std::vector<std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const std::string& extra : extraEnv)
            replaced = replaced || extra.substr(0, extra.find('=')) == name;
        if (!replaced) merged.push_back(text);
    }
    merged.insert(merged.end(), extraEnv.begin(), extraEnv.end());
    return merged;
}

// The pointers point into the strings, which must stay alive and unchanged until the spawn call.
// The trailing null ends the list, as exec expects.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& text : strings)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

// Spawns with the given file actions; returns the pid or -1.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
            posix_spawn_file_actions_t* actions) {
    if (args.empty()) return -1;
    std::vector<std::string> argStrings = args;
    std::vector<std::string> envStrings = mergedEnvironment(extraEnv);
    std::vector<char*> argv = pointers(argStrings);
    std::vector<char*> envp = pointers(envStrings);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

// A child ended by a signal yields -1 rather than an exit status.
int exitCodeOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

ProcessOutput runProcess(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
    ProcessOutput result;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // stdout and stderr share one pipe, so the output keeps the order in which the child wrote it.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    const pid_t pid = spawn(args, extraEnv, &actions);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close its write end; otherwise read would never see end of file once the
    // child's side closes.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        result.output = "cannot start " + (args.empty() ? std::string() : args[0]);
        return result;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n > 0) {
            result.output.append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exitCode = exitCodeOf(status);
    return result;
}

// Empty PATH entries are skipped, and an unset PATH is searched as /usr/bin:/bin. For example,
// /usr/local/bin::/bin checks only /usr/local/bin and /bin.
bool programInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= rest.size()) {
        const size_t end = rest.find(':', start);
        const std::string dir =
            rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

ChildProcess::~ChildProcess() {
    stop();
}

bool ChildProcess::start(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                         const std::vector<std::pair<int, int>>& fdMap) {
    // Any running child is stopped first, so one object holds at most one process.
    stop();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The mappings are applied after the /dev/null opens, so a mapping onto 1, as the sink monitor
    // uses, replaces the /dev/null output.
    for (const auto& [parentFd, childFd] : fdMap)
        posix_spawn_file_actions_adddup2(&actions, parentFd, childFd);
    m_pid = spawn(args, extraEnv, &actions);
    posix_spawn_file_actions_destroy(&actions);
    return m_pid > 0;
}

void ChildProcess::stop() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    int status = 0;
    // After SIGTERM, waits up to 100 checks 20 ms apart (about 2 s) and reaps the child if it has
    // exited. Otherwise SIGKILL and a blocking wait reap it.
    for (int i = 0; i < 100; ++i) {
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, &status, 0);
    m_pid = -1;
}
