#pragma once
// In this file: `CaptureEngine`.
// The capture pipeline: 40 queued buffers of 0.1 s on the wave input, drained oldest first
// from the 100 ms timer, each block converted, measured, shown and, while recording and not
// paused, handed on for writing.
//
// Owns the capture state (CaptureOpen); reads the recording state, which the transport owns.
// Reports through signals: opened() with the new parameters, blockShown() after the spectrum
// of each block (unless the player is open), blockRecorded() with each block to be written,
// error() when the wave input cannot open, inputLost() when the open input stopped for good.
//
// Threads: every member runs on the window thread, and the signals are emitted there. The wave
// input's reader thread only fills queued buffers and publishes their byte counts (see
// platform/WaveIn.h).
#include "config/AppSettings.h"
#include "engine/CaptureParams.h"
#include "engine/PreRoll.h"
#include "engine/Processing.h"
#include "platform/WaveIn.h"
#include "session/RecorderState.h"

#include <QObject>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kCaptureBuffers = 40;
constexpr float kBlockSeconds = 0.1f;
constexpr float kMaxPreRollSeconds = 10.0f;
// The reason given when the sound server connection broke.
inline constexpr const char* kSoundServerGone = "The sound server went away";

class CaptureEngine : public QObject {
    Q_OBJECT
public:
    CaptureEngine(const AppSettingsData& settings, RecorderStateData& state, WaveIn& waveIn);
    ~CaptureEngine() override;

    // The capability mask of device 0 (see platform/WaveFormatBits.h); below 0x800 nothing opens.
    void setDeviceFormatMask(uint32_t mask) { m_formatMask = mask; }
    uint32_t deviceFormatMask() const { return m_formatMask; }
    // Whether the device offers 16-bit stereo at 44.1 kHz or more; the capture opens only then.
    bool deviceUsable() const;

    // The sources the next OpenCapture records from (see platform/WaveIn.h).
    void setSources(const CaptureSources& sources) { m_waveIn.setSources(sources); }

    // How the parameters follow from the settings each time the capture opens: by default the
    // recording's format (ComputeCaptureParams), as the blocks are what a recording writes. An
    // edition whose recordings capture on inputs of their own may monitor in a fixed format.
    using ParamsRule = CaptureParams (*)(const AppSettingsData&);
    void setParamsRule(ParamsRule rule) { m_paramsRule = rule; }

    // Opens the wave input with the parameters of the current settings; a refusal of the
    // server is emitted as error().
    void OpenCapture();
    void CloseCapture();
    // The open input is gone (its stream failed, the sound server or the source went away):
    // inputLost(reason) goes out while the capture is still open, so a recording can be
    // completed, then the capture closes.
    void LoseCapture(const std::string& reason);
    // A recording that captures the device in a format of its own takes it over: the monitoring
    // input closes while the capture counts as open, and the display shows the blocks (described
    // by params) that the recording hands to ShowLentBlock. GiveBack opens the monitoring input
    // again; a lost capture ends the loan without it.
    void LendDevice(const CaptureParams& params);
    void ShowLentBlock(const uint8_t* block);
    void GiveBack();
    bool isLent() const { return m_lent; }
    // What the input could not deliver since the capture opened (see platform/WaveIn.h).
    uint64_t droppedBytes() const { return monitoring() ? m_waveIn.droppedBytes() : 0; }
    uint64_t overflows() const { return monitoring() ? m_waveIn.overflows() : 0; }
    uint64_t mixGaps() const { return monitoring() ? m_waveIn.mixGaps() : 0; }
    // Processes every completely filled buffer, smallest sequence number first, at most 40.
    // Returns the number of blocks processed.
    int DrainCapture();

    bool isOpen() const { return m_own.CaptureOpen; }
    const CaptureParams& params() const { return m_params; }
    const BlockValues& values() const { return m_values; }
    // The converted blocks that no recording took, as long as the settings' pre-roll (see
    // engine/PreRoll.h); a recording that starts takes them from here.
    PreRollStore& preRoll() { return m_preRoll; }
    // Forgets the last block's values (samples, peaks, spectrum), as when the device is gone. The
    // clip holds stay: a lit clip lamp fades with the blocks that follow, as it always does.
    void resetValues() {
        const int32_t left = m_values.LeftClipHold, right = m_values.RightClipHold;
        m_values = BlockValues{};
        m_values.LeftClipHold = left;
        m_values.RightClipHold = right;
    }

    // Whether anyone can see the live display. While nobody can (the window minimised or hidden)
    // a block's peaks are still measured, for the threshold and the meter's reader, but no
    // spectrum is computed and blockShown() is not sent; when it can be seen again the last
    // block is shown at once, so the display is complete on its first frame.
    void setDisplayShown(bool shown);

signals:
    void opened(const CaptureParams& params);
    void blockShown();
    // One converted block of bytes bytes, while recording and not paused.
    void blockRecorded(const uint8_t* block, int bytes);
    void error(const std::string& text, const std::string& details);
    void inputLost(const std::string& reason);

private:
    CaptureBuffer* nextFilledBuffer();
    bool monitoring() const { return m_own.CaptureOpen && !m_lent; }
    // Peaks, spectrum and blockShown() for the block in m_values.
    void showBlock();

    const AppSettingsData& m_settings;
    CaptureState& m_own;
    const RecorderStateData& m_state;
    WaveIn& m_waveIn;
    uint32_t m_formatMask = 0;
    ParamsRule m_paramsRule = ComputeCaptureParams;
    bool m_lent = false;
    bool m_displayShown = true;
    CaptureParams m_params;
    uint32_t m_sequence = 0;
    std::vector<std::byte> m_area;
    std::array<CaptureBuffer, kCaptureBuffers> m_buffers;
    BlockValues m_values;
    SpectrumAnalyzer m_spectrum;
    PreRollStore m_preRoll;
};
