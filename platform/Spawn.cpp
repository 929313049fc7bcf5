/*
 * Builds one posix_spawn call from a path, an argument list and a choice for each standard stream.
 * Each stream is inherited, opened on /dev/null, or duplicated from a given descriptor. The child
 * then gets every descriptor above stderr closed, all signal dispositions reset and an empty
 * signal mask before the program starts.
 */
#include "platform/Spawn.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace {
// kInheritStream (-1) passes neither test and adds no action, so the child keeps our stream;
// nullFlags decides whether /dev/null is opened for reading (stdin) or writing.
void connectStream(posix_spawn_file_actions_t& actions, int source, int target, int nullFlags) {
    if (source == kNullStream)
        posix_spawn_file_actions_addopen(&actions, target, "/dev/null", nullFlags, 0);
    else if (source >= 0)
        posix_spawn_file_actions_adddup2(&actions, source, target);
}
} // namespace

int spawnChild(const std::string& path, const std::vector<std::string>& argv, ChildStreams streams,
               pid_t& pid) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    connectStream(actions, streams.in, STDIN_FILENO, O_RDONLY);
    connectStream(actions, streams.out, STDOUT_FILENO, O_WRONLY);
    connectStream(actions, streams.err, STDERR_FILENO, O_WRONLY);
    // File actions run in order, so a source descriptor above 2 is first duplicated onto 0-2 and
    // only then closed here.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    // The two attributes take effect only because the flags below name them; with all signals set,
    // a signal this process ignores or handles starts at its default in the child.
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    // The pointers refer to the caller's strings, which outlive the call; posix_spawn requires the
    // final null entry.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const int rc = ::posix_spawn(&pid, path.c_str(), &actions, &attr, args.data(), environ);
    // Actions and attributes are released whatever rc is; pid is meaningful only when rc is 0.
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    return rc;
}
