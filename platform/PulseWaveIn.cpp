// Wave input over a PulseAudio record stream on the default source or a named one, or over two
// record streams mixed into one (platform/StreamMixer.h).
//
// Threads: open(), requeue() and close() run on the window thread. The connection's mainloop
// thread runs onRead() with the mainloop lock held and copies the stream's bytes (or what the
// mixer makes of both streams' bytes) into the buffer at the head of the queue. Shared between the
// two: the queue of buffers, the fill position, the stopped flag and the mixer, all guarded by
// the mainloop lock, and each buffer's bytesRecorded, which the mainloop thread
// stores (release) only once the buffer is full and the window thread reads with an acquire load. After
// close() has returned the mainloop thread has been joined, so no buffer is touched again.
#include "platform/Handles.h"
#include "platform/PulseConnection.h"
#include "platform/StreamMixer.h"
#include "platform/WaveIn.h"

#include <pulse/error.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kCannotCapture = "Cannot open the capture stream";

// Server fragments of 50 ms: at most half a block arrives per callback.
constexpr int kFragmentsPerSecond = 20;

// The buffers queued for the reader, in queueing order; storage is fixed at open().
class BufferQueue {
public:
    void reset(size_t capacity) {
        m_slots.assign(capacity, nullptr);
        m_head = 0;
        m_count = 0;
    }
    void clear() { reset(0); }
    bool empty() const { return m_count == 0; }
    CaptureBuffer& front() const { return *m_slots[m_head]; }
    void popFront() {
        m_head = (m_head + 1) % m_slots.size();
        --m_count;
    }
    bool pushBack(CaptureBuffer* buffer) {
        if (m_count == m_slots.size()) return false;
        m_slots[(m_head + m_count) % m_slots.size()] = buffer;
        ++m_count;
        return true;
    }

private:
    std::vector<CaptureBuffer*> m_slots;
    size_t m_head = 0;
    size_t m_count = 0;
};

class PulseWaveIn final : public WaveIn {
public:
    ~PulseWaveIn() override { close(); }

    Result open(int rateHz, std::span<CaptureBuffer> buffers) override {
        return openFormat(CaptureFormat{rateHz, 2, 16}, buffers);
    }
    Result openFormat(const CaptureFormat& format, std::span<CaptureBuffer> buffers) override;
    void setSources(const CaptureSources& sources) override;
    void setStopped(bool stopped) override;
    void requeue(CaptureBuffer& buffer) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    bool failed() const override { return m_failed.load(std::memory_order_acquire); }
    uint64_t droppedBytes() const override { return m_dropped.load(std::memory_order_relaxed); }
    uint64_t overflows() const override { return m_overflows.load(std::memory_order_relaxed); }
    uint64_t mixGaps() const override { return m_mixGaps.load(std::memory_order_relaxed); }

private:
    // One record stream and what its callbacks need to know: which part of a mix it is.
    struct Stream {
        PulseWaveIn* owner = nullptr;
        MixPart part = MixPart::Source;
        StreamPtr handle;
        bool ended = false;
    };
    static void onRead(pa_stream* stream, size_t bytes, void* self);
    static void onStreamState(pa_stream* stream, void* self);
    static void onOverflow(pa_stream* stream, void* self);
    void readAvailable(Stream& stream);
    void store(const std::byte* bytes, size_t count);
    bool owns(const CaptureBuffer& buffer) const;
    Result connectStream(Stream& stream, const CaptureFormat& format, const std::string& sourceName,
                         bool floats);
    void disconnect(Stream& stream);
    bool mixing() const { return m_mixer != nullptr; }

    CaptureSources m_sources; // an empty source: the server's default
    PulseConnection m_connection;
    Stream m_stream, m_mixedStream;
    std::unique_ptr<StreamMixer> m_mixer;
    std::vector<int16_t> m_mixed; // the mixer's output, kept to save allocations
    std::span<CaptureBuffer> m_buffers;
    BufferQueue m_queue;
    uint32_t m_fillBytes = 0; // bytes already in the head buffer, never published
    bool m_stopped = false;   // bytes that arrive meanwhile are dropped
    bool m_open = false;
    // Written by the mainloop thread, read by any.
    std::atomic<bool> m_failed{false};
    std::atomic<uint64_t> m_dropped{0};
    std::atomic<uint64_t> m_overflows{0};
    std::atomic<uint64_t> m_mixGaps{0};
};

void PulseWaveIn::setSources(const CaptureSources& sources) {
    m_sources = sources;
    if (!m_open || !m_mixer) return;
    MainloopLock lock(m_connection.mainloop());
    m_mixer->setGains(sources.sourceGain, sources.mixedGain);
}

Result PulseWaveIn::openFormat(const CaptureFormat& format, std::span<CaptureBuffer> buffers) {
    if (m_open) return Result::failure("The capture is already open");
    if (buffers.empty()) return Result::failure("No capture buffers");
    if ((format.channels != 1 && format.channels != 2) ||
        (format.bitsPerSample != 8 && format.bitsPerSample != 16))
        return Result::failure("Capture format not supported", pa_strerror(PA_ERR_INVALID));
    const auto frameBytes = static_cast<uint32_t>(format.bytesPerFrame());
    for (const CaptureBuffer& buffer : buffers) {
        if (!buffer.data || buffer.lengthBytes == 0 || buffer.lengthBytes % frameBytes != 0)
            return Result::failure("Capture buffers must hold whole frames");
    }
    m_stopped = false;

    m_buffers = buffers;
    m_queue.reset(buffers.size());
    for (CaptureBuffer& buffer : buffers) {
        buffer.bytesRecorded.store(0, std::memory_order_relaxed);
        m_queue.pushBack(&buffer);
    }
    m_fillBytes = 0;
    m_failed.store(false, std::memory_order_release);
    m_dropped.store(0, std::memory_order_relaxed);
    m_overflows.store(0, std::memory_order_relaxed);
    m_mixGaps.store(0, std::memory_order_relaxed);

    // A mix takes both parts as floats and hands on 16-bit stereo.
    const bool mix = !m_sources.mixedWith.empty();
    if (mix && (format.channels != 2 || format.bitsPerSample != 16))
        return Result::failure("Capture format not supported", pa_strerror(PA_ERR_INVALID));
    m_mixer.reset();
    if (mix) {
        m_mixer = std::make_unique<StreamMixer>(format.rateHz, format.channels);
        m_mixer->setGains(m_sources.sourceGain, m_sources.mixedGain);
    }
    m_stream = {this, MixPart::Source, nullptr, false};
    m_mixedStream = {this, MixPart::Mixed, nullptr, false};

    Result result = m_connection.open("Tessivox capture");
    if (result) result = connectStream(m_stream, format, m_sources.source, mix);
    if (result && mix) result = connectStream(m_mixedStream, format, m_sources.mixedWith, true);
    if (!result) {
        m_open = true; // let close() take down whatever was built
        close();
        return result;
    }
    m_open = true;
    return Result::success();
}

Result PulseWaveIn::connectStream(Stream& stream, const CaptureFormat& format, const std::string& sourceName,
                                  bool floats) {
    const int rateHz = format.rateHz;
    const pa_sample_format_t sampleFormat =
        floats ? PA_SAMPLE_FLOAT32LE : (format.bitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE);
    const pa_sample_spec spec{sampleFormat, static_cast<uint32_t>(rateHz),
                              static_cast<uint8_t>(format.channels)};
    if (rateHz <= 0 || !pa_sample_spec_valid(&spec))
        return Result::failure("Capture format not supported", pa_strerror(PA_ERR_INVALID));

    MainloopLock lock(m_connection.mainloop());
    stream.handle.reset(pa_stream_new(m_connection.context(), "Capture", &spec, nullptr));
    if (!stream.handle) return Result::failure(kCannotCapture, m_connection.errorText());
    pa_stream_set_state_callback(stream.handle.get(), &PulseWaveIn::onStreamState, &stream);
    pa_stream_set_read_callback(stream.handle.get(), &PulseWaveIn::onRead, &stream);
    pa_stream_set_overflow_callback(stream.handle.get(), &PulseWaveIn::onOverflow, this);

    pa_buffer_attr attr;
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = static_cast<uint32_t>(-1);
    attr.prebuf = static_cast<uint32_t>(-1);
    attr.minreq = static_cast<uint32_t>(-1);
    attr.fragsize = static_cast<uint32_t>(std::max(1, rateHz / kFragmentsPerSecond) * pa_frame_size(&spec));
    // No device name: the server's default source. A named source is held, so that neither a new
    // default nor the server's own routing moves the capture away from it.
    const char* device = sourceName.empty() ? nullptr : sourceName.c_str();
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY |
                                                      (device ? PA_STREAM_DONT_MOVE : PA_STREAM_NOFLAGS));
    if (pa_stream_connect_record(stream.handle.get(), device, &attr, flags) < 0)
        return Result::failure(kCannotCapture, m_connection.errorText());

    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(stream.handle.get());
        if (state == PA_STREAM_READY) return Result::success();
        if (!PA_STREAM_IS_GOOD(state)) return Result::failure(kCannotCapture, m_connection.errorText());
        pa_threaded_mainloop_wait(m_connection.mainloop());
    }
}

void PulseWaveIn::setStopped(bool stopped) {
    if (!m_open) return;
    MainloopLock lock(m_connection.mainloop());
    m_stopped = stopped;
}

void PulseWaveIn::requeue(CaptureBuffer& buffer) {
    if (!m_open || !owns(buffer)) return;
    MainloopLock lock(m_connection.mainloop());
    buffer.bytesRecorded.store(0, std::memory_order_relaxed);
    m_queue.pushBack(&buffer); // a buffer queued twice finds the queue full and stays out
}

void PulseWaveIn::close() {
    if (!m_open) return;
    if (m_connection.isOpen()) {
        MainloopLock lock(m_connection.mainloop());
        m_queue.clear();
        disconnect(m_stream);
        disconnect(m_mixedStream);
    }
    m_connection.shutdown(); // joins the mainloop thread
    m_stream.handle.reset();
    m_mixedStream.handle.reset();
    m_mixer.reset();
    m_connection.release();
    m_queue.clear();
    m_buffers = {};
    m_open = false;
}

// With the lock held: no callback of the stream runs afterwards.
void PulseWaveIn::disconnect(Stream& stream) {
    if (!stream.handle) return;
    pa_stream* handle = stream.handle.get();
    pa_stream_set_read_callback(handle, nullptr, nullptr);
    pa_stream_set_state_callback(handle, nullptr, nullptr);
    pa_stream_set_overflow_callback(handle, nullptr, nullptr);
    if (pa_stream_get_state(handle) != PA_STREAM_UNCONNECTED) pa_stream_disconnect(handle);
}

bool PulseWaveIn::owns(const CaptureBuffer& buffer) const {
    return !m_buffers.empty() && &buffer >= m_buffers.data() && &buffer < m_buffers.data() + m_buffers.size();
}

void PulseWaveIn::onStreamState(pa_stream* handle, void* self) {
    auto& stream = *static_cast<Stream*>(self);
    PulseWaveIn* input = stream.owner;
    // A stream that failed or ended (the server went away, the source was removed) delivers
    // nothing more. close() removes this callback before it ends the stream itself. A mix goes on
    // while one of its parts is left: the mixer hears the other as silence.
    const pa_stream_state_t state = pa_stream_get_state(handle);
    if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) {
        stream.ended = true;
        const bool partLeft = input->mixing() && !(input->m_stream.ended && input->m_mixedStream.ended) &&
                              pa_context_get_state(input->m_connection.context()) == PA_CONTEXT_READY;
        if (!partLeft) input->m_failed.store(true, std::memory_order_release);
    }
    PulseConnection::signal(input->m_connection.mainloop());
}

void PulseWaveIn::onOverflow(pa_stream*, void* self) {
    static_cast<PulseWaveIn*>(self)->m_overflows.fetch_add(1, std::memory_order_relaxed);
}

void PulseWaveIn::onRead(pa_stream*, size_t, void* self) {
    auto& stream = *static_cast<Stream*>(self);
    stream.owner->readAvailable(stream);
}

void PulseWaveIn::readAvailable(Stream& stream) {
    pa_stream* handle = stream.handle.get();
    while (pa_stream_readable_size(handle) > 0) {
        const void* data = nullptr;
        size_t bytes = 0;
        if (pa_stream_peek(handle, &data, &bytes) < 0 || bytes == 0) break;
        // data is null for a hole in the stream: nothing was recorded there.
        if (!data)
            m_dropped.fetch_add(bytes, std::memory_order_relaxed);
        else if (!m_stopped && mixing())
            m_mixer->push(stream.part, static_cast<const float*>(data), bytes / (2 * sizeof(float)));
        else if (!m_stopped)
            store(static_cast<const std::byte*>(data), bytes);
        pa_stream_drop(handle);
    }
    if (!mixing()) return;
    m_mixed.clear();
    m_mixer->mix(m_mixed);
    store(reinterpret_cast<const std::byte*>(m_mixed.data()), m_mixed.size() * sizeof(int16_t));
    m_mixGaps.store(m_mixer->gaps(), std::memory_order_relaxed);
}

void PulseWaveIn::store(const std::byte* bytes, size_t count) {
    while (count > 0 && !m_queue.empty()) {
        CaptureBuffer& buffer = m_queue.front();
        const size_t take = std::min<size_t>(count, buffer.lengthBytes - m_fillBytes);
        std::memcpy(buffer.data + m_fillBytes, bytes, take);
        m_fillBytes += static_cast<uint32_t>(take);
        bytes += take;
        count -= take;
        if (m_fillBytes == buffer.lengthBytes) {
            buffer.bytesRecorded.store(buffer.lengthBytes, std::memory_order_release);
            m_queue.popFront();
            m_fillBytes = 0;
        }
    }
    // Whatever is left found no queued buffer and is lost, as with a driver out of buffers.
    if (count > 0) m_dropped.fetch_add(count, std::memory_order_relaxed);
}

} // namespace

std::unique_ptr<WaveIn> createPulseWaveIn() {
    return std::make_unique<PulseWaveIn>();
}
