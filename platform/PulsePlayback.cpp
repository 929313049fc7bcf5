// Playback of a decoded file through a PulseAudio playback stream on the default sink.
//
// Threads: every public call runs on the window thread. The connection's mainloop thread runs the
// libpulse callbacks (stream state, write request, drain done): they wake the decode thread, and a
// stream that has just become ready takes the current volume and cork state. The decode
// thread owns the decoder: it decodes a chunk with the mainloop lock released, then writes what the
// server asks for with the lock held, and waits on the mainloop's condition when there is nothing
// to do. Shared between the three, all guarded by the mainloop lock: the play state, the pending
// decoder seek and its generation, the segment (first frame and frames written since the last
// new server stream), the end-of-file flags and the history of written samples that the spectrum
// reads. A seek is done on the window thread by replacing the server stream with a fresh one (which
// drops what the old one held and starts its clock at zero) and starting a new segment; the decode
// thread notices the new generation, drops its chunk and moves the decoder.
#include "platform/Handles.h"
#include "platform/Playback.h"
#include "platform/PlaybackDecoder.h"
#include "platform/PulseConnection.h"
#include "platform/SpectrumFft.h"

#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/sample.h>
#include <pulse/timeval.h>
#include <pulse/volume.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>
#include <vector>

namespace {

constexpr const char* kCannotPlay = "Cannot open the playback stream";

constexpr int kBufferMsec = 200;            // target length of the server's buffer
constexpr size_t kHistoryFrames = 1u << 18; // written samples kept for the spectrum (> buffer + sink)

// Releases a held mainloop lock for its scope.
class Unlocked {
public:
    explicit Unlocked(pa_threaded_mainloop* loop) : m_loop(loop) { pa_threaded_mainloop_unlock(m_loop); }
    ~Unlocked() { pa_threaded_mainloop_lock(m_loop); }
    Unlocked(const Unlocked&) = delete;
    Unlocked& operator=(const Unlocked&) = delete;

private:
    pa_threaded_mainloop* m_loop;
};

enum class PlayState { Stopped, Playing, Paused };

class PulsePlayback final : public PlaybackStream {
public:
    ~PulsePlayback() override;
    Result open(const std::string& path);

    int rateHz() const override { return m_rateHz; }
    int channels() const override { return m_channels; }
    int64_t lengthBytes() const override { return m_lengthFrames < 0 ? -1 : m_lengthFrames * frameBytes(); }
    int64_t positionBytes() const override;
    void setPosition(int64_t bytes) override;
    void setVolume(float volume) override;
    void play(bool restart) override;
    void pause() override;
    void stop() override;
    int isActive() const override;
    void fftData(std::span<float, kFftBins> out) override;

private:
    int frameBytes() const { return m_channels * 2; }
    pa_threaded_mainloop* loop() const { return m_connection.mainloop(); }
    Result connectStream();
    Result newStreamLocked();
    void dropStreamLocked();
    void run();
    void writeChunk(const std::vector<int16_t>& chunk, size_t& offsetFrames);
    void startDrain();
    void finishDrain();
    // With the lock held:
    int64_t heardFrameLocked() const;
    void beginSegmentLocked(int64_t frame);
    void corkLocked(bool cork);
    void wake() { PulseConnection::signal(loop()); }

    static void onWrite(pa_stream*, size_t, void* self) { static_cast<PulsePlayback*>(self)->wake(); }
    static void onState(pa_stream* stream, void* self);
    void applyVolumeLocked();
    static void onDrained(pa_stream*, int success, void* self);

    PlaybackDecoder m_decoder; // decode thread only, once it runs
    PulseConnection m_connection;
    StreamPtr m_stream;
    std::thread m_thread;
    int m_rateHz = 0;
    int m_channels = 0;
    int64_t m_lengthFrames = -1;
    SpectrumFft m_fft; // window thread only

    // Guarded by the mainloop lock.
    PlayState m_state = PlayState::Stopped;
    float m_volume = 1.0f;
    bool m_quit = false;
    bool m_ended = false;         // the last sample has been heard
    bool m_decodeEnded = false;   // the decoder has nothing more for this segment
    uint64_t m_generation = 0;    // counts segments
    int64_t m_decoderSeek = -1;   // frame the decoder must move to, or -1
    int64_t m_segmentStart = 0;   // frame of the segment's first sample
    int64_t m_pausedAt = 0;       // the frame heard when paused
    int64_t m_segmentWritten = 0; // frames written to the server in this segment
    OperationPtr m_drain;
    bool m_drainDone = false;
    bool m_drainSucceeded = false;
    std::vector<float> m_history; // mono mix of written frames, at segment frame % kHistoryFrames
};

PulsePlayback::~PulsePlayback() {
    if (m_connection.isOpen()) {
        {
            MainloopLock lock(loop());
            m_quit = true;
            wake();
        }
        if (m_thread.joinable()) m_thread.join();
        MainloopLock lock(loop());
        dropStreamLocked();
    }
    m_connection.shutdown();
    m_stream.reset();
    m_connection.release();
}

Result PulsePlayback::open(const std::string& path) {
    Result r = m_decoder.open(path);
    if (!r) return r;
    m_rateHz = m_decoder.rateHz();
    m_channels = m_decoder.channels();
    m_lengthFrames = m_decoder.lengthFrames();
    if (m_channels > static_cast<int>(PA_CHANNELS_MAX))
        return Result::failure("Too many channels in " + path);
    m_history.assign(kHistoryFrames, 0.0f);
    r = m_connection.open("Tessivox playback");
    if (r) r = connectStream();
    if (!r) return r;
    m_thread = std::thread([this] { run(); });
    return Result::success();
}

Result PulsePlayback::connectStream() {
    MainloopLock lock(loop());
    Result r = newStreamLocked();
    if (!r) return r;
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(m_stream.get());
        if (state == PA_STREAM_READY) return Result::success();
        if (!PA_STREAM_IS_GOOD(state)) return Result::failure(kCannotPlay, m_connection.errorText());
        pa_threaded_mainloop_wait(loop());
    }
}

// Replaces the server stream by a fresh one on the default sink, corked unless playing, at the
// current volume; it becomes ready on its own and the decode thread waits for that.
Result PulsePlayback::newStreamLocked() {
    dropStreamLocked();
    const pa_sample_spec spec{PA_SAMPLE_S16LE, static_cast<uint32_t>(m_rateHz),
                              static_cast<uint8_t>(m_channels)};
    if (!pa_sample_spec_valid(&spec))
        return Result::failure("Playback format not supported", pa_strerror(PA_ERR_INVALID));
    pa_channel_map map;
    pa_channel_map_init_extend(&map, spec.channels, PA_CHANNEL_MAP_WAVEEX);
    m_stream.reset(pa_stream_new(m_connection.context(), "Playback", &spec, &map));
    if (!m_stream) return Result::failure(kCannotPlay, m_connection.errorText());
    pa_stream_set_state_callback(m_stream.get(), &PulsePlayback::onState, this);
    pa_stream_set_write_callback(m_stream.get(), &PulsePlayback::onWrite, this);

    pa_buffer_attr attr;
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(kBufferMsec * PA_USEC_PER_MSEC, &spec));
    attr.prebuf = static_cast<uint32_t>(-1);
    attr.minreq = static_cast<uint32_t>(-1);
    attr.fragsize = static_cast<uint32_t>(-1);
    int flags = PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY;
    if (m_state != PlayState::Playing) flags |= PA_STREAM_START_CORKED;
    pa_cvolume volume;
    pa_cvolume_set(&volume, spec.channels, pa_sw_volume_from_linear(m_volume));
    // No device name: the server's default sink.
    if (pa_stream_connect_playback(m_stream.get(), nullptr, &attr, static_cast<pa_stream_flags_t>(flags),
                                   &volume, nullptr) < 0)
        return Result::failure(kCannotPlay, m_connection.errorText());
    return Result::success();
}

void PulsePlayback::dropStreamLocked() {
    if (m_drain) pa_operation_cancel(m_drain.get());
    m_drain.reset();
    m_drainDone = false;
    if (!m_stream) return;
    pa_stream_set_write_callback(m_stream.get(), nullptr, nullptr);
    pa_stream_set_state_callback(m_stream.get(), nullptr, nullptr);
    if (pa_stream_get_state(m_stream.get()) != PA_STREAM_UNCONNECTED) pa_stream_disconnect(m_stream.get());
    m_stream.reset();
}

// ---- decode thread ----

void PulsePlayback::run() {
    std::vector<int16_t> chunk;
    size_t chunkFrames = 0, chunkOffset = 0;
    MainloopLock lock(loop());
    while (!m_quit) {
        if (m_decoderSeek >= 0) {
            const int64_t frame = std::exchange(m_decoderSeek, -1);
            chunkFrames = chunkOffset = 0;
            Unlocked unlocked(loop());
            m_decoder.seek(frame);
            continue;
        }
        const pa_stream_state_t streamState =
            m_stream ? pa_stream_get_state(m_stream.get()) : PA_STREAM_FAILED;
        if (streamState != PA_STREAM_READY) {
            if (!PA_STREAM_IS_GOOD(streamState)) m_state = PlayState::Stopped; // the server went away
            pa_threaded_mainloop_wait(loop());
            continue;
        }
        if (m_drain || m_drainDone) {
            finishDrain();
            if (m_drain) pa_threaded_mainloop_wait(loop());
            continue;
        }
        if (m_decodeEnded) {
            if (m_state == PlayState::Playing && !m_ended) startDrain();
            if (!m_drain) pa_threaded_mainloop_wait(loop());
            continue;
        }
        if (chunkOffset == chunkFrames) {
            const uint64_t generation = m_generation;
            bool more;
            {
                Unlocked unlocked(loop());
                more = m_decoder.decode(chunk);
            }
            if (generation != m_generation) continue; // a seek came meanwhile: this chunk is stale
            chunkFrames = chunk.size() / static_cast<size_t>(m_channels);
            chunkOffset = 0;
            if (!more) m_decodeEnded = true;
            continue;
        }
        const size_t writable = pa_stream_writable_size(m_stream.get());
        if (writable == static_cast<size_t>(-1) || writable < static_cast<size_t>(frameBytes())) {
            pa_threaded_mainloop_wait(loop());
            continue;
        }
        writeChunk(chunk, chunkOffset);
        if (chunkOffset == chunkFrames) chunk.clear();
    }
}

void PulsePlayback::writeChunk(const std::vector<int16_t>& chunk, size_t& offsetFrames) {
    const size_t channels = static_cast<size_t>(m_channels);
    const size_t available = chunk.size() / channels - offsetFrames;
    const size_t frames = std::min(available, pa_stream_writable_size(m_stream.get()) / channels / 2);
    const int16_t* first = chunk.data() + offsetFrames * channels;
    if (pa_stream_write(m_stream.get(), first, frames * channels * 2, nullptr, 0, PA_SEEK_RELATIVE) < 0)
        return;
    for (size_t f = 0; f < frames; ++f) {
        int sum = 0;
        for (size_t c = 0; c < channels; ++c)
            sum += first[f * channels + c];
        const size_t slot = static_cast<size_t>(m_segmentWritten + static_cast<int64_t>(f)) % kHistoryFrames;
        m_history[slot] = static_cast<float>(sum) / (32768.0f * static_cast<float>(channels));
    }
    m_segmentWritten += static_cast<int64_t>(frames);
    offsetFrames += frames;
}

// Everything is written: let the server play it out (this also starts a stream that never
// reached its prebuffer) and report the end once it has.
void PulsePlayback::startDrain() {
    m_drainDone = false;
    m_drain.reset(pa_stream_drain(m_stream.get(), &PulsePlayback::onDrained, this));
}

// A fresh stream takes the volume set while it was being created.
void PulsePlayback::onState(pa_stream* stream, void* self) {
    auto* p = static_cast<PulsePlayback*>(self);
    if (pa_stream_get_state(stream) == PA_STREAM_READY) {
        p->applyVolumeLocked();
        p->corkLocked(p->m_state != PlayState::Playing); // a play or pause while it was being created
    }
    p->wake();
}

void PulsePlayback::onDrained(pa_stream*, int success, void* self) {
    auto* p = static_cast<PulsePlayback*>(self);
    p->m_drainDone = true;
    p->m_drainSucceeded = success != 0;
    p->wake();
}

void PulsePlayback::finishDrain() {
    if (!m_drainDone) return;
    m_drain.reset();
    m_drainDone = false;
    if (m_drainSucceeded && m_state == PlayState::Playing) {
        m_ended = true;
        m_state = PlayState::Stopped;
        corkLocked(true);
    }
}

// ---- window thread ----

void PulsePlayback::corkLocked(bool cork) {
    if (m_stream) OperationPtr(pa_stream_cork(m_stream.get(), cork ? 1 : 0, nullptr, nullptr));
}

// Drops what the server holds and starts a new segment at frame; the decode thread follows.
// Call after m_state says whether the new stream starts playing.
void PulsePlayback::beginSegmentLocked(int64_t frame) {
    // A failure leaves no stream: nothing plays and the thread reports stopped.
    static_cast<void>(newStreamLocked());
    if (m_lengthFrames >= 0) frame = std::min(frame, m_lengthFrames);
    frame = std::max<int64_t>(frame, 0);
    m_segmentStart = frame;
    m_pausedAt = frame;
    m_segmentWritten = 0;
    m_decoderSeek = frame;
    m_decodeEnded = false;
    m_ended = false;
    ++m_generation;
    wake();
}

int64_t PulsePlayback::heardFrameLocked() const {
    if (m_ended) return m_segmentStart + m_segmentWritten;
    if (m_state == PlayState::Stopped) return m_segmentStart;
    if (m_state == PlayState::Paused) return m_pausedAt; // a corked stream's clock is not trusted
    // The stream's clock counts what the sink has played since the segment's stream began.
    pa_usec_t played = 0;
    if (!m_stream || pa_stream_get_time(m_stream.get(), &played) < 0) return m_segmentStart;
    const auto frames = static_cast<int64_t>(played * static_cast<uint64_t>(m_rateHz) / PA_USEC_PER_SEC);
    return m_segmentStart + std::clamp<int64_t>(frames, 0, m_segmentWritten);
}

int64_t PulsePlayback::positionBytes() const {
    MainloopLock lock(loop());
    return heardFrameLocked() * frameBytes();
}

void PulsePlayback::setPosition(int64_t bytes) {
    MainloopLock lock(loop());
    beginSegmentLocked(bytes / frameBytes());
}

void PulsePlayback::setVolume(float volume) {
    if (!(volume >= 0)) volume = 0;
    volume = std::min(volume, 1.0f);
    MainloopLock lock(loop());
    m_volume = volume;
    applyVolumeLocked();
}

void PulsePlayback::applyVolumeLocked() {
    if (!m_stream || pa_stream_get_state(m_stream.get()) != PA_STREAM_READY) return; // taken at connect
    pa_cvolume cv;
    pa_cvolume_set(&cv, static_cast<unsigned>(m_channels), pa_sw_volume_from_linear(m_volume));
    OperationPtr(pa_context_set_sink_input_volume(m_connection.context(), pa_stream_get_index(m_stream.get()),
                                                  &cv, nullptr, nullptr));
}

void PulsePlayback::play(bool restart) {
    MainloopLock lock(loop());
    m_state = PlayState::Playing;
    if (restart || m_ended)
        beginSegmentLocked(0);
    else
        corkLocked(false);
    // Without a live stream (the server went away) nothing plays.
    if (!m_stream || !PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream.get()))) m_state = PlayState::Stopped;
    wake();
}

void PulsePlayback::pause() {
    MainloopLock lock(loop());
    if (m_state != PlayState::Playing) return;
    m_pausedAt = heardFrameLocked();
    m_state = PlayState::Paused;
    corkLocked(true);
}

void PulsePlayback::stop() {
    MainloopLock lock(loop());
    if (m_state == PlayState::Stopped) return;
    const int64_t heard = heardFrameLocked();
    m_state = PlayState::Stopped;
    corkLocked(true);
    beginSegmentLocked(heard); // refilled while stopped, so play(false) continues at once
}

int PulsePlayback::isActive() const {
    MainloopLock lock(loop());
    switch (m_state) {
    case PlayState::Playing:
        return kPlaybackPlaying;
    case PlayState::Paused:
        return kPlaybackPaused;
    default:
        return kPlaybackStopped;
    }
}

void PulsePlayback::fftData(std::span<float, kFftBins> out) {
    std::array<float, SpectrumFft::kSize> window{};
    {
        MainloopLock lock(loop());
        // The last 1024 frames the sink has played; frames still queued are not heard yet.
        const int64_t from = heardFrameLocked() - m_segmentStart - SpectrumFft::kSize;
        const int64_t oldest = std::max<int64_t>(0, m_segmentWritten - static_cast<int64_t>(kHistoryFrames));
        for (int64_t i = 0; i < SpectrumFft::kSize; ++i) {
            const int64_t frame = from + i;
            if (frame >= oldest && frame < m_segmentWritten)
                window[static_cast<size_t>(i)] = m_history[static_cast<size_t>(frame) % kHistoryFrames];
        }
    }
    m_fft.magnitudes(window, out);
}

} // namespace

std::unique_ptr<PlaybackStream> createPulsePlayback(const std::string& path, Result& error) {
    auto playback = std::make_unique<PulsePlayback>();
    error = playback->open(path);
    if (!error) return nullptr;
    return playback;
}
