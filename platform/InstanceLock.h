#pragma once
// One recorder per user at a time. A start takes an exclusive lock (flock) on a file in the
// runtime folder before it makes its command socket, so two starts a moment apart, a socket
// path the system cannot bind, or a socket file someone replaced never give two recorders.
// The lock goes with the process (and with an exec, as its descriptor closes on exec).
#include "platform/Handles.h"

#include <string>

// $XDG_RUNTIME_DIR/<program>.lock, or /tmp/<program>-<uid>.lock without a runtime folder.
std::string instanceLockPath(const std::string& programName);

enum class InstanceLock {
    Taken,         // this process is the recorder; the descriptor holds the lock
    HeldElsewhere, // another recorder runs, or is starting
    Unavailable,   // the lock file cannot be opened: nothing can be said
};

// Tries once, never waits; fd holds the lock when the answer is Taken.
InstanceLock takeInstanceLock(const std::string& path, UniqueFd& fd);
