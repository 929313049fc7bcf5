#pragma once
// An external encoder program fed on its standard input.
//
// Threads: start, write, finish and the queries run on the window thread; a writer thread per
// process moves the queued bytes into the pipe, so write() never blocks the window thread on a
// slow encoder. failed() and errorText() read what the writer thread found, under a lock.
#include "platform/Result.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class EncoderProcess {
public:
    // Finishes a started process, as finish() would, and drops what finish() reports.
    virtual ~EncoderProcess() = default;
    // Resolves program (the running program's own folder first, then PATH) and starts it from
    // the argument list, never through a shell, with stdout and stderr to /dev/null and its
    // standard input on a pipe; then starts the writer thread. Fails when the program is not
    // found or cannot be started, or when a process was already started.
    virtual Result start(const std::string& program, const std::vector<std::string>& args) = 0;
    // Queues a copy of the bytes for the writer thread. The queue is bounded: when the encoder
    // falls that far behind, the process counts as failed and further bytes are dropped.
    // Ignored after finish() or a failure.
    virtual void write(const void* data, size_t bytes) = 0;
    // Ends the input: the writer thread drains the queue, the pipe is closed and the process is
    // reaped. Blocks until the encoder has completed its file; a process that stopped taking
    // its input is ended instead of waited for. Fails when the process failed or exited with
    // a status other than 0. A second call returns the first result.
    virtual Result finish() = 0;
    // True while the process has been started, not finished, and has not exited.
    virtual bool running() const = 0;
    // True once the process exited early or a pipe write failed; errorText() says which.
    virtual bool failed() const = 0;
    virtual std::string errorText() const = 0;
};

std::unique_ptr<EncoderProcess> createEncoderProcess();

// The path a program name resolves to: the running program's folder first, then PATH;
// empty when nothing executable is found.
std::string resolveProgram(const std::string& name);
// The folder of the running executable (from /proc/self/exe), without a trailing slash.
std::string programFolder();
