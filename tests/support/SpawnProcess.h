#pragma once
// Starting helper programs from tests: always from an argument list, never through a shell.
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

struct ProcessOutput {
    int exitCode = -1;  // -1 when the program could not be started or did not exit normally
    std::string output; // standard output and standard error, interleaved
};

// Runs args[0] (looked up in PATH) with the process environment plus extraEnv ("NAME=value"
// entries, which replace variables of the same name) and waits for it to exit.
ProcessOutput runProcess(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {});

// True when a program of this name is found in PATH.
bool programInPath(const std::string& name);

// A background program, terminated (SIGTERM, then SIGKILL) and reaped on destruction.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // fdMap: (parent descriptor, descriptor number in the child) pairs to hand over.
    // Standard input and output go to /dev/null. False when the program could not be started.
    bool start(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {},
               const std::vector<std::pair<int, int>>& fdMap = {});
    void stop();
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};
