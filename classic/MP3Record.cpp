// Threads: window thread only; see the header. A buffer's samples are read only after an acquire
// load of bytesRecorded shows it full; the wave input is closed before the buffers are freed.
#include "classic/MP3Record.h"

#include "classic/WriteAll.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>

// Stop also closes the wave input, which the header comment requires before the buffers' block is
// freed with the members.
Mp3Recorder::~Mp3Recorder() {
    // Only when the owner did not stop: no one is left to tell of an error.
    if (m_recording) {
        [[maybe_unused]] const Result ignored = Stop();
    }
}

// Each failure path undoes what is open so far and leaves m_recording false, so a later Start can
// try again.
Result Mp3Recorder::Start(const std::string& path, const Mp3EncoderOptions& options, int32_t mode,
                          const std::string& programFolder) {
    if (m_recording) return Result::failure("A recording is already running");
    m_library = LameLibrary::Load(programFolder);
    if (!m_library) return Result::failure(kLameMissingText);

    m_stream = std::make_unique<LameStream>(*m_library);
    if (const Result opened = m_stream->open(MakeBeConfig(options, kRateHz, mode)); !opened) {
        release();
        return opened;
    }
    m_samplesPerChunk = m_stream->samplesPerChunk();
    // One zeroed block holds every buffer: buffer i starts at sample i times samplesPerChunk. With
    // 9216 samples per chunk, each buffer has lengthBytes 18432 and the block holds 368640
    // samples.
    m_area.assign(size_t(kBuffers) * m_samplesPerChunk, 0);
    m_sequence = 0;
    for (size_t i = 0; i < m_buffers.size(); ++i) {
        CaptureBuffer& buffer = m_buffers[i];
        buffer.data = reinterpret_cast<std::byte*>(m_area.data() + i * m_samplesPerChunk);
        buffer.lengthBytes = m_samplesPerChunk * 2;
        buffer.bytesRecorded.store(0, std::memory_order_relaxed);
        // Sequences start at 1 in array order, so the buffers are taken in the order they were
        // queued.
        buffer.sequence = ++m_sequence;
    }

    // The channel count follows the mode given to the encoder; 16 bits matches the int16_t block.
    const CaptureFormat format{kRateHz, mode == kBeModeMono ? 1 : 2, 16};
    if (const Result opened = m_waveIn.openFormat(format, m_buffers); !opened) {
        release();
        return opened;
    }
    // The file is created last. On failure, errno is read before close and release run, and the
    // capture is closed before its buffers lose their memory.
    m_file.reset(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!m_file) {
        Result error = Result::failure("Could not create " + path, std::strerror(errno));
        m_waveIn.close();
        release();
        return error;
    }
    m_path = path;
    m_encodedChunks = 0;
    m_recording = true;
    m_paused = false;
    m_failed = false;
    return Result::success();
}

namespace {
bool isFull(const CaptureBuffer& buffer) {
    return buffer.bytesRecorded.load(std::memory_order_acquire) == buffer.lengthBytes;
}
} // namespace

// Lowest sequence among the full buffers, or null if none is full. If buffers with sequences 41
// and 3 are full, 3 is taken first, because a requeued buffer always gets a higher number.
CaptureBuffer* Mp3Recorder::oldestFull() {
    CaptureBuffer* oldest = nullptr;
    for (CaptureBuffer& buffer : m_buffers)
        if (isFull(buffer) && (!oldest || buffer.sequence < oldest->sequence)) oldest = &buffer;
    return oldest;
}

// The guard matters after release: lengthBytes is then 0, and a buffer whose count is also 0 would
// match isFull.
int Mp3Recorder::fullBuffers() const {
    if (!m_recording) return 0;
    int full = 0;
    for (const CaptureBuffer& buffer : m_buffers)
        full += isFull(buffer) ? 1 : 0;
    return full;
}

Result Mp3Recorder::write(std::span<const uint8_t> bytes) {
    if (WriteAll(m_file.get(), bytes)) return Result::success();
    return Result::failure("Could not write to " + m_path, std::strerror(errno));
}

// On failure the buffer is neither cleared nor requeued. m_failed then makes Tick do nothing and
// ends Stop's encoding loop.
Result Mp3Recorder::encode(CaptureBuffer& buffer) {
    std::span<const uint8_t> mp3;
    Result result = m_stream->encode(reinterpret_cast<const int16_t*>(buffer.data), m_samplesPerChunk, mp3);
    if (result) result = write(mp3);
    if (!result) {
        m_failed = true;
        m_stream->closeAfterError();
        return result;
    }
    ++m_encodedChunks;
    // A new sequence number: the buffer is never taken twice and comes after every queued one.
    buffer.sequence = ++m_sequence;
    // Cleared with release order only after its new sequence is set, and before the buffer goes
    // back to the reader.
    buffer.bytesRecorded.store(0, std::memory_order_release);
    m_waveIn.requeue(buffer);
    return Result::success();
}

// At most kBuffers chunks per tick, so a reader refilling buffers as fast as they are encoded
// cannot hold the window thread. An error is returned only once, because m_failed short-circuits
// later ticks.
Result Mp3Recorder::Tick() {
    if (!m_recording || m_paused || m_failed) return Result::success();
    for (int i = 0; i < kBuffers; ++i) {
        CaptureBuffer* buffer = oldestFull();
        if (!buffer) break;
        if (Result r = encode(*buffer); !r) return r;
    }
    return Result::success();
}

// Buffers already full stay full while paused. Tick skips them until Resume, and Stop still
// encodes them.
void Mp3Recorder::Pause() {
    if (!m_recording || m_paused) return;
    m_waveIn.setStopped(true);
    m_paused = true;
}

void Mp3Recorder::Resume() {
    if (!m_recording || !m_paused) return;
    m_waveIn.setStopped(false);
    m_paused = false;
}

Result Mp3Recorder::Stop() {
    if (!m_recording) return Result::success();
    // Stop the reader first, so that the buffers hold still; what was captured is still encoded.
    m_waveIn.close();
    Result first = Result::success();
    // Only the first failure is kept; later ones are dropped.
    auto keep = [&first](Result r) {
        if (!r && first) first = std::move(r);
    };
    // The capture is closed, so nothing refills. A buffer whose count is reset is not requeued,
    // which lets oldestFull run dry and end the loop.
    while (!m_failed) {
        CaptureBuffer* buffer = oldestFull();
        if (!buffer) break;
        std::span<const uint8_t> mp3;
        Result r = m_stream->encode(reinterpret_cast<const int16_t*>(buffer->data), m_samplesPerChunk, mp3);
        if (r) r = write(mp3);
        buffer->bytesRecorded.store(0, std::memory_order_relaxed);
        if (!r) {
            m_failed = true;
            keep(std::move(r));
        } else {
            ++m_encodedChunks;
        }
    }
    // A stream closed by closeAfterError is neither flushed nor closed again. After a failed
    // chunk, the flushed bytes are not appended.
    if (m_stream->isOpen()) {
        std::span<const uint8_t> mp3;
        Result finished = m_stream->finish(mp3);
        if (finished && !m_failed) finished = write(mp3);
        keep(std::move(finished));
        keep(m_stream->close());
    }
    m_file.reset();
    release();
    m_recording = false;
    m_paused = false;
    return first;
}

// Release does not close the wave input. Start's later failure paths and Stop close it before
// calling this.
void Mp3Recorder::release() {
    m_stream.reset(); // closes a stream still open
    m_library.reset();
    m_area.clear();
    m_area.shrink_to_fit();
    for (CaptureBuffer& buffer : m_buffers) {
        // Cleared so that no buffer points into the freed block; fullBuffers relies on the
        // m_recording guard from here on.
        buffer.data = nullptr;
        buffer.lengthBytes = 0;
    }
}
