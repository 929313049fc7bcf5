/*
 * Chooses a per-user lock file path and takes a non-blocking exclusive flock on it; the descriptor
 * reaches the caller only on success, so the lock lasts exactly as long as that descriptor.
 */
#include "platform/InstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

std::string instanceLockPath(const std::string& programName) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    // The runtime folder counts only when set, non-empty and an existing directory; otherwise the
    // uid keeps users apart in /tmp.
    if (runtime && *runtime && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode))
        return std::string(runtime) + "/" + programName + ".lock";
    return "/tmp/" + programName + "-" + std::to_string(::getuid()) + ".lock";
}

InstanceLock takeInstanceLock(const std::string& path, UniqueFd& fd) {
    UniqueFd file(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!file) return InstanceLock::Unavailable;
    // EINTR retries; any other error but EWOULDBLOCK is Unavailable, and the file closes on
    // return.
    while (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        return errno == EWOULDBLOCK ? InstanceLock::HeldElsewhere : InstanceLock::Unavailable;
    }
    fd = std::move(file);
    return InstanceLock::Taken;
}
