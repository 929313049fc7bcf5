// Threads: window thread only; see the header. A buffer's bytes are read only after an acquire
// load of bytesRecorded shows it full, and it is requeued after its bytes were written.
#include "classic/ClassicCapture.h"

#include "session/ClockParts.h"

#include <algorithm>
#include <cstdio>

// Clears the pause total and any pause mark, so a restarted clock does not carry earlier pauses.
void TickClock::start(Clock::time_point now) {
    m_start = now;
    m_paused = {};
    m_pausedAt.reset();
}

// Only the first pause is kept; pausing again before a resume leaves the mark unchanged, so that
// pause is counted once.
void TickClock::pause(Clock::time_point now) {
    if (!m_pausedAt) m_pausedAt = now;
}

// A resume without a pause does nothing; otherwise the length of the pause is added to the total.
void TickClock::resume(Clock::time_point now) {
    if (!m_pausedAt) return;
    m_paused += now - *m_pausedAt;
    m_pausedAt.reset();
}

// While paused, the reading is taken at the pause mark, so the clock stands still. Example:
// started at 0 s and paused from 5 s to 8 s, it reads 10 - 0 - 3 = 7 s at 10 s. A negative result
// is clamped to 0.
int64_t TickClock::elapsedMs(Clock::time_point now) const {
    const Clock::time_point end = m_pausedAt ? *m_pausedAt : now;
    const auto elapsed = end - m_start - m_paused;
    return std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

std::string ElapsedText(int64_t elapsedMs) {
    // The integer division truncates before the conversion to double, so 59999 ms shows as
    // 00:00:59. A negative input counts as 0.
    const ClockParts p = SplitClock(static_cast<double>(std::max<int64_t>(0, elapsedMs) / 1000), 1);
    char text[80];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(p.hours),
                  static_cast<long long>(p.minutes), static_cast<long long>(p.seconds));
    return text;
}

ClassicCaptureLayout ClassicMonitorLayout() {
    return {{44100, 2, 16}, 4410, 4096};
}

CaptureParams ClassicMonitorParams(const AppSettingsData&) {
    return ClassicSinkParams(ClassicMonitorLayout());
}

ClassicCaptureLayout ClassicWavLayout(const AppSettingsData& s) {
    struct Rate {
        int hz;
        uint32_t bufferFrames;
        int fftSize;
    };
    // Each buffer holds a tenth of a second at its rate, truncated (11025 gives 1102). An
    // unmatched rate keeps entry 2, which is 44100. Any channel count other than 1 becomes 2, and
    // any width other than 8 becomes 16.
    static constexpr Rate kRates[] = {{11025, 1102, 1024},
                                      {22050, 2205, 2048},
                                      {44100, 4410, 4096},
                                      {48000, 4800, 4096},
                                      {96000, 9600, 8192}};
    const Rate* rate = &kRates[2];
    for (const Rate& r : kRates)
        if (r.hz == s.SampleRate) rate = &r;
    return {{rate->hz, s.Channels == 1 ? 1 : 2, s.BitsPerSample == 8 ? 8 : 16},
            rate->bufferFrames,
            rate->fftSize};
}

ClassicCaptureLayout ClassicWmaLayout(const AppSettingsData& s) {
    return {{44100, s.WmaChannels == 1 ? 1 : 2, 16}, 4410, 4096};
}

// Capture and output match: the same rate, frames and bytes per block, and a decimation of 1. The
// sinks therefore write the captured bytes without resampling or reblocking.
CaptureParams ClassicSinkParams(const ClassicCaptureLayout& layout) {
    CaptureParams p;
    const CaptureFormat& f = layout.format;
    p.captureRateHz = f.rateHz;
    p.CaptureBlockFrames = static_cast<uint16_t>(layout.bufferFrames);
    p.OutputBlockFrames = p.CaptureBlockFrames;
    p.FftSize = static_cast<uint16_t>(layout.fftSize);
    p.CaptureBufferBytes = static_cast<int32_t>(layout.bufferBytes());
    p.OutputBlockBytes = p.CaptureBufferBytes;
    p.blockAlign = static_cast<uint16_t>(f.bytesPerFrame());
    p.byteRate = f.rateHz * f.bytesPerFrame();
    p.channels = f.channels;
    p.outputRateHz = f.rateHz;
    p.bitsPerSample = static_cast<uint16_t>(f.bitsPerSample);
    p.eightBit = f.bitsPerSample == 8;
    p.decimation = 1;
    return p;
}

// Overrides the channels, rate and width with the layout's, so the sinks describe the format that
// was actually captured rather than the one the settings asked for.
AppSettingsData ClassicSinkSettings(const AppSettingsData& s, const ClassicCaptureLayout& layout) {
    AppSettingsData out = s;
    out.Channels = layout.format.channels;
    out.SampleRate = layout.format.rateHz;
    out.BitsPerSample = static_cast<uint16_t>(layout.format.bitsPerSample);
    return out;
}

HalvesCapture::~HalvesCapture() {
    if (m_open) m_waveIn.close();
}

// A second Open fails and changes nothing.
Result HalvesCapture::Open(const ClassicCaptureLayout& layout) {
    if (m_open) return Result::failure("The capture is already open");
    m_layout = layout;
    const size_t bytes = layout.bufferBytes();
    // Lays out all 40 buffers in one area, buffer i at offset i times the buffer size. This keeps
    // each half's 20 buffers adjacent, which writeHalf's single write depends on.
    m_area.assign(kBuffers * bytes, std::byte{0});
    m_sequence = 0;
    m_shownSequence = 0;
    for (size_t i = 0; i < m_buffers.size(); ++i) {
        CaptureBuffer& buffer = m_buffers[i];
        buffer.data = m_area.data() + i * bytes;
        buffer.lengthBytes = static_cast<uint32_t>(bytes);
        buffer.bytesRecorded.store(0, std::memory_order_relaxed);
        // Numbers the buffers 1 to 40 in queue order. Because the shown sequence starts at 0,
        // every buffer counts as not yet shown.
        buffer.sequence = ++m_sequence;
    }
    const Result opened = m_waveIn.openFormat(layout.format, m_buffers);
    // The open flag follows the result, so after a failure the capture stays closed and Open can
    // be called again.
    m_open = static_cast<bool>(opened);
    return opened;
}

// A partly filled buffer is not full. The acquire load makes the reader's bytes visible before
// they are read.
bool HalvesCapture::isFull(const CaptureBuffer& buffer) const {
    return buffer.bytesRecorded.load(std::memory_order_acquire) == buffer.lengthBytes;
}

// Half 0 is buffers 0 to 19, and half 1 is buffers 20 to 39.
bool HalvesCapture::halfIsFull(int half) const {
    const auto first = m_buffers.begin() + half * kHalf;
    return std::all_of(first, first + kHalf, [this](const CaptureBuffer& b) { return isFull(b); });
}

// Returns 0 while the capture is closed.
int HalvesCapture::fullBuffers() const {
    return static_cast<int>(std::count_if(m_buffers.begin(), m_buffers.end(),
                                          [this](const CaptureBuffer& b) { return m_open && isFull(b); }));
}

void HalvesCapture::writeHalf(int half, const Writer& write) {
    CaptureBuffer* first = &m_buffers[static_cast<size_t>(half * kHalf)];
    // The buffers of a half are adjacent in the area: one write for all 20.
    if (write) write(reinterpret_cast<const uint8_t*>(first->data), size_t(kHalf) * first->lengthBytes);
    // Each buffer gets a new, higher sequence, so requeued buffers sort after those still waiting.
    // The count is reset with a release store before the requeue. Without a writer the bytes are
    // dropped, but the buffers are still queued again.
    for (int i = 0; i < kHalf; ++i) {
        CaptureBuffer& buffer = first[i];
        buffer.sequence = ++m_sequence;
        buffer.bytesRecorded.store(0, std::memory_order_release);
        m_waveIn.requeue(buffer);
    }
}

int HalvesCapture::Tick(const Writer& write, const Writer& show) {
    if (!m_open) return 0;
    if (show) {
        std::vector<CaptureBuffer*> fresh;
        for (CaptureBuffer& buffer : m_buffers)
            if (buffer.sequence > m_shownSequence && isFull(buffer)) fresh.push_back(&buffer);
        std::sort(fresh.begin(), fresh.end(), [](auto* a, auto* b) { return a->sequence < b->sequence; });
        for (CaptureBuffer* buffer : fresh) {
            show(reinterpret_cast<const uint8_t*>(buffer->data), buffer->lengthBytes);
            m_shownSequence = buffer->sequence;
        }
    }
    int written = 0;
    // When both halves are full (a late tick), the one queued first goes first.
    const bool firstIsOlder = m_buffers[0].sequence < m_buffers[kHalf].sequence;
    for (const int half : firstIsOlder ? std::array{0, 1} : std::array{1, 0}) {
        if (!halfIsFull(half)) continue;
        writeHalf(half, write);
        ++written;
    }
    return written;
}

void HalvesCapture::Close(const Writer& write) {
    if (!m_open) return;
    // Stop the reader first, so that the buffers hold still while they are written.
    m_waveIn.close();
    m_open = false;
    // Only full buffers are written; partly filled ones are dropped. The sort puts them back in
    // capture order across both halves.
    std::vector<CaptureBuffer*> full;
    for (CaptureBuffer& buffer : m_buffers)
        if (isFull(buffer)) full.push_back(&buffer);
    std::sort(full.begin(), full.end(), [](auto* a, auto* b) { return a->sequence < b->sequence; });
    for (CaptureBuffer* buffer : full)
        if (write) write(reinterpret_cast<const uint8_t*>(buffer->data), buffer->lengthBytes);
}
