/*
 * Finishes encoders on detached threads. Each thread owns its encoder, decides whether the file
 * stays, and appends a Completed to a Shared block under its mutex. The shared_ptr keeps that
 * block alive for threads that outlive the call. The running count drives busy, waitAll and the
 * destructor's wait.
 */
#include "engine/EncoderCompletion.h"

#include "platform/FlacHeader.h"
#include "platform/OutputFile.h"

#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

bool keepOrRemoveRecordedFile(const std::string& file, uint64_t blocksWritten) {
    if (keepRecordedFile(file, blocksWritten)) return true;
    // A stub that holds no block does not decode; an empty file from a full disk holds nothing.
    struct stat st {};
    // lstat does not follow links, so only a regular file at that path is removed.
    if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(file.c_str());
    return false;
}

EncoderCompletions::EncoderCompletions() : m_shared(std::make_shared<Shared>()) {}

EncoderCompletions::~EncoderCompletions() {
    waitAll();
}

void EncoderCompletions::add(std::unique_ptr<EncoderProcess> encoder, std::string file,
                             uint64_t blocksWritten, std::string failText) {
    {
        std::lock_guard lock(m_shared->mutex);
        // The count rises before the thread starts, so busy() and waitAll() see the encoder
        // immediately.
        ++m_shared->running;
    }
    std::thread([shared = m_shared, encoder = std::move(encoder), file = std::move(file), blocksWritten,
                 failText = std::move(failText)]() mutable {
        Completed completed;
        completed.file = file;
        if (const Result r = encoder->finish(); !r) {
            completed.problem = Result::failure(failText, r.message());
            // On failure, the FLAC sample count is completed as far as it can be; its result is
            // ignored.
            static_cast<void>(CompleteFlacSampleCount(file));
        }
        // The encoder is released before the file is judged.
        encoder.reset();
        completed.kept = keepOrRemoveRecordedFile(file, blocksWritten);
        std::lock_guard lock(shared->mutex);
        shared->completed.push_back(std::move(completed));
        // Decrementing under the same lock as the push means every result is in the list once
        // waitAll returns.
        --shared->running;
        shared->done.notify_all();
    }).detach();
}

bool EncoderCompletions::busy() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->running > 0;
}

std::vector<EncoderCompletions::Completed> EncoderCompletions::take() {
    std::lock_guard lock(m_shared->mutex);
    // Hands out the list and leaves it empty; its order is the order in which encoders finished.
    return std::exchange(m_shared->completed, {});
}

void EncoderCompletions::waitAll() {
    std::unique_lock lock(m_shared->mutex);
    // The predicate guards against spurious wakeups.
    m_shared->done.wait(lock, [this] { return m_shared->running == 0; });
}
