#pragma once
// Starting another program from an argument list, never through a shell.
#include <string>
#include <vector>

#include <sys/types.h>

// What a child's standard stream is connected to: one of ours, /dev/null, or a descriptor.
constexpr int kInheritStream = -1;
constexpr int kNullStream = -2;

struct ChildStreams {
    int in = kInheritStream;
    int out = kInheritStream;
    int err = kInheritStream;
};

// Starts path with argv (argv[0] first). Every descriptor above stderr stays closed to the child,
// and it starts with default signal handling and an empty mask, whatever this program set for
// itself. Returns 0 and the child's pid, or posix_spawn's error number.
int spawnChild(const std::string& path, const std::vector<std::string>& argv, ChildStreams streams,
               pid_t& pid);
