#pragma once
// An external encoder program fed on its standard input.
//
// Threads: start, write, finish and the queries run on the window thread. A writer thread per
// process moves the queued bytes into the pipe, so write() never blocks the window thread on a
// slow encoder, and keeps the last few KiB the encoder prints on stderr. failed(), errorText()
// and diagnostics() read what the writer thread found, under a lock. Every wait of finish() is
// bounded by EncoderLimits; a writer thread that cannot be joined in time is left to end on its
// own (it owns everything it touches).
#include "platform/Result.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// The bounds of finish(), in milliseconds.
struct EncoderLimits {
    // Queued input that the encoder takes none of for this long, while it is not at work either
    // (running, or using processor time), is dropped.
    int stallMs = 2000;
    int drainMs = 15000; // the longest wait for queued input to go into the encoder
    // After the end of input, the wait for the encoder to complete its file; an encoder at work
    // gets up to drainMs more.
    int exitMs = 3000;
    int termGraceMs = 1000; // after SIGTERM, the wait before SIGKILL
};

class EncoderProcess {
public:
    // Finishes a started process, as finish() would, and drops what finish() reports.
    virtual ~EncoderProcess() = default;
    // Before start(): the file the encoder writes. A failure then names a full file system, and
    // the file keeps its data when the encoder deletes it on failure.
    virtual void setOutputFile(const std::string& path) { (void)path; }
    // Before start(): the bounds of finish().
    virtual void setLimits(const EncoderLimits& limits) { (void)limits; }
    // Resolves program (the running program's own folder first, then PATH) and starts it from
    // the argument list, never through a shell, with stdout to /dev/null, stderr to a file in
    // memory that the writer thread reads (never a pipe, which would end an encoder by SIGPIPE
    // once this program is gone) and standard input on a pipe; then starts the writer thread. Fails when the
    // program is not found or cannot be started, or when a process was already started.
    virtual Result start(const std::string& program, const std::vector<std::string>& args) = 0;
    // Queues a copy of the bytes for the writer thread. The queue is bounded: when the encoder
    // falls that far behind, the process counts as failed and further bytes are dropped.
    // Ignored after finish() or a failure.
    virtual void write(const void* data, size_t bytes) = 0;
    // Waits up to timeoutMs until fewer than maxQueued blocks wait for the writer thread; true
    // when there is room. Lets a producer faster than the encoder keep pace with it in short,
    // bounded waits instead of filling the queue.
    virtual bool waitForRoom(size_t maxQueued, int timeoutMs) = 0;
    // Ends the input: the writer thread drains the queue, the pipe is closed and the process is
    // reaped. Blocks until the encoder has completed its file, within EncoderLimits: an encoder
    // that stops taking its input or does not complete its file in time gets SIGTERM, then
    // SIGKILL after the grace period. Fails when the process failed or exited with a status
    // other than 0, with the cause where known (a full file system, the encoder's error line).
    // A second call returns the first result.
    virtual Result finish() = 0;
    // True while the process has been started, not finished, and has not exited.
    virtual bool running() const = 0;
    // True once the process exited early or a pipe write failed; errorText() says which.
    virtual bool failed() const = 0;
    virtual std::string errorText() const = 0;
    // The end of what the encoder printed on stderr (at most kDiagnosticsBytes).
    virtual std::string diagnostics() const { return {}; }
};

constexpr size_t kDiagnosticsBytes = 4096;

std::unique_ptr<EncoderProcess> createEncoderProcess();

// The path a program name resolves to: the running program's folder first, then PATH;
// empty when nothing executable is found.
std::string resolveProgram(const std::string& name);
// The running executable's path (from /proc/self/exe); empty when it cannot be read.
std::string programFile();
// Its folder, without a trailing slash.
std::string programFolder();
