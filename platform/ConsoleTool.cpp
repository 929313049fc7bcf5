/*
 * Starts a resolved program with its standard output on a pipe and reads that pipe in 100 ms polls
 * until end of file, calling tick between polls. It then reaps the child and appends everything
 * read to output.
 */
#include "platform/ConsoleTool.h"

#include "platform/EncoderProcess.h"
#include "platform/Handles.h"
#include "platform/Spawn.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kTickMs = 100;

Result spawnWithOutput(const std::string& path, const std::string& program,
                       const std::vector<std::string>& args, int outFd, pid_t& pid) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    // Only standard output is connected; standard input and standard error use kNullStream.
    const int rc = spawnChild(path, argv, {kNullStream, outFd, kNullStream}, pid);
    if (rc != 0) return Result::failure("Could not start " + path, std::strerror(rc));
    return Result::success();
}

} // namespace

Result runConsoleTool(const std::string& program, const std::vector<std::string>& args, std::string& output,
                      const std::function<void()>& tick) {
    const std::string path = resolveProgram(program);
    if (path.empty()) return Result::failure(program + " was not found in the program folder or on PATH");
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return Result::failure("Could not make a pipe for " + program, std::strerror(errno));
    UniqueFd readEnd(fds[0]);
    UniqueFd writeEnd(fds[1]);
    pid_t pid = -1;
    if (Result r = spawnWithOutput(path, program, args, writeEnd.get(), pid); !r) return r;
    writeEnd.reset(); // the child holds the only write end: end of file once it has ended

    // Read until end of file: the tool can never block on a full pipe, and output written just
    // before it ended is still collected.
    std::string collected;
    char buffer[2400];
    for (;;) {
        pollfd pfd{readEnd.get(), POLLIN, 0};
        const int ready = ::poll(&pfd, 1, kTickMs);
        if (ready > 0) {
            const ssize_t n = ::read(readEnd.get(), buffer, sizeof buffer);
            if (n > 0) {
                collected.append(buffer, static_cast<size_t>(n));
                // While data keeps arriving, tick is skipped. It runs only after a poll timeout or
                // an interrupted poll or read.
                continue;
            }
            // n == 0 is end of file, which comes once every write end is closed. Any read error
            // other than EINTR also ends the reading.
            if (n == 0 || errno != EINTR) break;
        } else if (ready < 0 && errno != EINTR) {
            break;
        }
        if (tick) tick();
    }
    int status = 0;
    // Retried on EINTR so the child is always reaped. This blocks until it has ended.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // output is appended only here, so the earlier failure returns leave it untouched.
    output += collected;
    return Result::success();
}
