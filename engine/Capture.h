#pragma once
// The capture pipeline: 40 queued buffers of 0.1 s on the wave input, drained oldest first
// from the 100 ms timer, each block converted, measured, shown and, while recording and not
// paused, written to the sink.
//
// Threads: every member runs on the window thread. The wave input's reader thread only fills
// queued buffers and publishes their byte counts (see platform/WaveIn.h).
#include "app/RecorderState.h"
#include "app/UserPort.h"
#include "config/AppSettings.h"
#include "engine/CaptureParams.h"
#include "engine/Processing.h"
#include "platform/WaveIn.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

constexpr int kCaptureBuffers = 40;

class CaptureEngine {
public:
    CaptureEngine(AppSettingsData& settings, RecorderStateData& state, WaveIn& waveIn, UserPort& user);
    ~CaptureEngine();

    // The capability mask of device 0 (see platform/SoundServer.h); below 0x800 nothing opens.
    void setDeviceFormatMask(uint32_t mask) { m_formatMask = mask; }
    uint32_t deviceFormatMask() const { return m_formatMask; }

    // Called after a successful open with the new parameters (level display scales).
    std::function<void(const CaptureParams&)> onOpened;
    // Called for each block unless the player is open, after the spectrum (level display).
    std::function<void()> onBlockShown;
    // Hands a converted block to the active sink while recording and not paused.
    std::function<void(const uint8_t* block, int bytes)> writeBlock;

    void OpenCapture();
    void CloseCapture();
    // Processes every completely filled buffer, smallest sequence number first, at most 40.
    // Returns the number of blocks processed.
    int DrainCapture();

    const CaptureParams& params() const { return m_params; }
    BlockValues& values() { return m_values; }

private:
    CaptureBuffer* nextFilledBuffer();

    AppSettingsData& m_settings;
    RecorderStateData& m_state;
    WaveIn& m_waveIn;
    UserPort& m_user;
    uint32_t m_formatMask = 0;
    CaptureParams m_params;
    uint32_t m_sequence = 0;
    std::vector<std::byte> m_area;
    std::array<CaptureBuffer, kCaptureBuffers> m_buffers;
    BlockValues m_values;
    SpectrumAnalyzer m_spectrum;
};
