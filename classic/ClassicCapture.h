#pragma once
// In this file: `HalvesCapture`.
// The earlier edition's capture for WAV and WMA recordings: the input opened in the recording's
// own format, 40 buffers of a tenth of a second in two halves of 20, each half written to the
// sink once all its buffers are full. Also the monitoring format and the tick-counter clock of a
// recording's elapsed time.
//
// Threads: every member runs on the window thread (the 100 ms recording timer). The wave input's
// reader thread only fills queued buffers and publishes their byte counts (platform/WaveIn.h).
#include "config/AppSettings.h"
#include "engine/CaptureParams.h"
#include "engine/Processing.h"
#include "platform/WaveIn.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Elapsed recording time from a monotonic tick counter, less the paused time.
class TickClock {
public:
    using Clock = std::chrono::steady_clock;
    void start(Clock::time_point now);
    void pause(Clock::time_point now);
    void resume(Clock::time_point now);
    int64_t elapsedMs(Clock::time_point now) const;

private:
    Clock::time_point m_start{};
    Clock::duration m_paused{};
    std::optional<Clock::time_point> m_pausedAt;
};

// "hh:mm:ss": hours, minutes and seconds truncated, each at least two digits.
std::string ElapsedText(int64_t elapsedMs);

// How a capture is opened: its format, the frames of one buffer and the transform size of the
// level display.
struct ClassicCaptureLayout {
    CaptureFormat format;
    uint32_t bufferFrames = 4410;
    int fftSize = 4096;
    uint32_t bufferBytes() const { return bufferFrames * static_cast<uint32_t>(format.bytesPerFrame()); }
};
// Monitoring, and so the level display while nothing or an MP3 file is recorded: 44100 Hz,
// 2 channels, 16 bits, whatever the settings say.
ClassicCaptureLayout ClassicMonitorLayout();
CaptureParams ClassicMonitorParams(const AppSettingsData&);
// A WAV recording: the rate, width and channels of the settings; a rate outside 11025, 22050,
// 48000 and 96000 counts as 44100.
ClassicCaptureLayout ClassicWavLayout(const AppSettingsData& s);
// A WMA recording: 44100 Hz, 16 bits, the WMA channel count.
ClassicCaptureLayout ClassicWmaLayout(const AppSettingsData& s);

// What the shared sinks need to write the captured bytes unchanged: the sink parameters of the
// layout, and the settings with the layout's channels.
CaptureParams ClassicSinkParams(const ClassicCaptureLayout& layout);
AppSettingsData ClassicSinkSettings(const AppSettingsData& s, const ClassicCaptureLayout& layout);

class HalvesCapture {
public:
    static constexpr int kBuffers = 40;
    static constexpr int kHalf = 20;
    // Receives captured bytes in order; a half comes as one call.
    using Writer = std::function<void(const uint8_t* bytes, size_t length)>;

    // The wave input must outlive the capture.
    explicit HalvesCapture(WaveIn& waveIn) : m_waveIn(waveIn) {}
    ~HalvesCapture(); // closes the input; whatever was not written is dropped
    HalvesCapture(const HalvesCapture&) = delete;
    HalvesCapture& operator=(const HalvesCapture&) = delete;

    // Opens the input in the layout's format and queues the 40 buffers; errors carry the sound
    // server's text.
    Result Open(const ClassicCaptureLayout& layout);
    // Shows every buffer that became full since the last tick, oldest first; then writes every
    // half whose buffers are all full, the older half first, and queues its buffers again.
    // Returns the number of halves written. Monitoring passes no writer.
    int Tick(const Writer& write, const Writer& show = {});
    // Writes every full buffer, oldest first, then closes the input.
    void Close(const Writer& write);
    void Pause() { m_waveIn.setStopped(true); }
    void Resume() { m_waveIn.setStopped(false); }
    bool isOpen() const { return m_open; }
    const ClassicCaptureLayout& layout() const { return m_layout; }
    // Full buffers not written yet.
    int fullBuffers() const;

private:
    bool isFull(const CaptureBuffer& buffer) const;
    bool halfIsFull(int half) const;
    void writeHalf(int half, const Writer& write);

    WaveIn& m_waveIn;
    ClassicCaptureLayout m_layout;
    std::vector<std::byte> m_area;
    std::array<CaptureBuffer, kBuffers> m_buffers;
    uint32_t m_sequence = 0;
    uint32_t m_shownSequence = 0; // the last buffer shown
    bool m_open = false;
};
