#pragma once
// An external encoder program fed on its standard input.
//
// start() runs on the window thread: it resolves the program (the running program's own
// folder first, then PATH), starts it from an argument list (never a shell) with stdout and
// stderr to /dev/null, and starts a writer thread. write() only queues bytes (bounded queue,
// never blocks the window thread); the writer thread moves them into the pipe. finish() closes
// the queue, lets the writer drain it, closes the pipe and reaps the process; it blocks until
// the encoder has completed its file. failed() turns true when the process exited early or a
// pipe write failed, with errorText() describing it.
#include "platform/Result.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class EncoderProcess {
public:
    virtual ~EncoderProcess() = default;
    virtual Result start(const std::string& program, const std::vector<std::string>& args) = 0;
    virtual void write(const void* data, size_t bytes) = 0;
    // Waits up to timeoutMs until fewer than maxQueued blocks wait for the writer thread; true
    // when there is room. Lets a producer faster than the encoder keep pace with it in short,
    // bounded waits instead of filling the queue.
    virtual bool waitForRoom(size_t maxQueued, int timeoutMs) = 0;
    virtual Result finish() = 0;
    virtual bool running() const = 0;
    virtual bool failed() const = 0;
    virtual std::string errorText() const = 0;
};

std::unique_ptr<EncoderProcess> createEncoderProcess();

// The path a program name resolves to: the running program's folder first, then PATH;
// empty when nothing executable is found.
std::string resolveProgram(const std::string& name);
// The folder of the running executable (from /proc/self/exe), without a trailing slash.
std::string programFolder();
