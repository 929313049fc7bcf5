#pragma once
// In this file: `EncoderCompletions`.
// Encoders that complete their files after the recording stopped. A slowly reading encoder may
// take seconds to drain its input and write its last frames; each one waits on a thread of its
// own, so Stop never holds the window thread, capture and commands go on, and a new recording
// can start meanwhile. The owner polls for the files completed since the last look.
//
// Threads: every member runs on the window thread; each completion runs on a thread that owns
// its encoder and shares only the list of results (under a mutex).
#include "platform/EncoderProcess.h"
#include "platform/Result.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Keeps an encoder's or WMA file when at least one block went to it and it holds a byte;
// otherwise removes it. True when kept.
bool keepOrRemoveRecordedFile(const std::string& file, uint64_t blocksWritten);

class EncoderCompletions {
public:
    struct Completed {
        std::string file;
        bool kept = true;                   // false: the file was removed (it held nothing)
        Result problem = Result::success(); // the encoder failed at the end
    };

    EncoderCompletions();
    // Waits for every encoder still completing its file: a quitting program leaves complete
    // files. Each wait is bounded by the encoder's own limits.
    ~EncoderCompletions();
    EncoderCompletions(const EncoderCompletions&) = delete;
    EncoderCompletions& operator=(const EncoderCompletions&) = delete;

    // Ends the encoder's input and completes file in the background. failText names the failure
    // ("The MP3 encoder failed") when the encoder does not end well.
    void add(std::unique_ptr<EncoderProcess> encoder, std::string file, uint64_t blocksWritten,
             std::string failText);
    // Whether an encoder is still completing its file.
    bool busy() const;
    // The files completed since the last call, oldest first.
    std::vector<Completed> take();
    // Blocks until every encoder has completed its file.
    void waitAll();

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        int running = 0;
        std::vector<Completed> completed;
    };
    std::shared_ptr<Shared> m_shared;
};
