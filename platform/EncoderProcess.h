#pragma once
// An external encoder program fed on its standard input.
//
// start() runs on the window thread: it resolves the program (the running program's own
// folder first, then PATH), starts it from an argument list (never a shell) with stdout to
// /dev/null and stderr to a pipe whose last few KiB are kept, and starts a writer thread.
// write() only queues bytes (bounded queue, never blocks the window thread); the writer thread
// moves them into the pipe. finish() closes the queue, lets the writer drain it, closes the pipe
// and reaps the process, every wait bounded by EncoderLimits: an encoder that stops taking its
// input or does not complete its file in time gets SIGTERM, then SIGKILL after a grace period,
// and a writer thread that cannot be joined in time is left to end on its own (it owns
// everything it touches). failed() turns true when the process exited early or a pipe write
// failed, with errorText() describing it and, where known, its cause (a full file system, or
// the error line the encoder printed).
#include "platform/Result.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// The bounds of finish(), in milliseconds.
struct EncoderLimits {
    int stallMs = 2000;     // queued input that the encoder takes none of for this long is dropped
    int drainMs = 15000;    // the longest wait for queued input to go into the encoder
    int exitMs = 3000;      // after the end of input, the wait for the encoder to complete its file
    int termGraceMs = 1000; // after SIGTERM, the wait before SIGKILL
};

class EncoderProcess {
public:
    virtual ~EncoderProcess() = default;
    // Before start(): the file the encoder writes. A failure then names a full file system, and
    // the file keeps its data when the encoder deletes it on failure.
    virtual void setOutputFile(const std::string& path) { (void)path; }
    virtual void setLimits(const EncoderLimits& limits) { (void)limits; }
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
    // The end of what the encoder printed on stderr (at most kDiagnosticsBytes).
    virtual std::string diagnostics() const { return {}; }
};

constexpr size_t kDiagnosticsBytes = 4096;

std::unique_ptr<EncoderProcess> createEncoderProcess();

// The path a program name resolves to: the running program's folder first, then PATH;
// empty when nothing executable is found.
std::string resolveProgram(const std::string& name);
// The folder of the running executable (from /proc/self/exe), without a trailing slash.
std::string programFolder();
