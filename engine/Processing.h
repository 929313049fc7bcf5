#pragma once
// In this file: `BlockValues`, `SpectrumAnalyzer` and the threshold step.
// Block processing: boost and conversion of one captured block, peak measurement, the
// 32-band spectrum, and the threshold (voice-activated) decision of each timer tick.
// Window thread only; every array is preallocated and reused.
#include "config/AppSettings.h"
#include "engine/CaptureParams.h"
#include "engine/ThresholdAction.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kMaxBlockFrames = 9600;
constexpr int kSpectrumBins = 1858; // bins 0..1857
constexpr int kBands = 32;

// The values one block leaves behind for the sink, the display and the threshold.
struct BlockValues {
    std::array<int16_t, kMaxBlockFrames> LeftSamples{}; // after boost and clipping; mono: the mix
    std::array<int16_t, kMaxBlockFrames> RightSamples{};
    std::array<uint8_t, kMaxBlockFrames * 4> OutputBlock{}; // OutputBlockBytes are valid
    float LeftPeak = 0, RightPeak = 0;
    int32_t LeftClipHold = 0, RightClipHold = 0;
    std::array<float, kSpectrumBins> LeftSpectrum{}, RightSpectrum{};
    std::array<float, kBands> LeftBands{}, RightBands{};
};

// Boosts, clips, rounds (halves to even), mixes to mono, writes the output block in its
// width, and reduces the rate for WAV/FLAC at 22050/11025 Hz. capture holds
// CaptureBlockFrames frames of 16-bit little-endian stereo.
void ConvertBlock(const uint8_t* capture, const CaptureParams& p, float boostFactor, BlockValues& v);

// The display samples of one block captured as it is written (CaptureBlockFrames frames of
// p.channels 8-bit unsigned or 16-bit little-endian samples), without boost or conversion; a
// mono block shows on both sides.
void DisplaySamples(const uint8_t* block, const CaptureParams& p, BlockValues& v);

// Peaks over the whole captured block and the clip holds (30 blocks after a full-scale peak).
void MeasurePeaks(const CaptureParams& p, BlockValues& v);

// The radix-2 transform of both channels into spectrum magnitudes and the 32 band values.
// Holds its work arrays so that no block allocates.
class SpectrumAnalyzer {
public:
    SpectrumAnalyzer();
    void ComputeSpectrum(const CaptureParams& p, BlockValues& v);

private:
    // Rebuilds the bit-reversal table and every stage's twiddles when the size changes.
    void prepare(int n);
    void transform(const int16_t* samples, int n, std::array<float, kSpectrumBins>& magnitudes,
                   std::array<float, kBands>& bands);
    std::vector<float> m_re, m_im;
    std::vector<uint32_t> m_bitReversed;         // source index of each transform slot
    std::vector<float> m_twiddleRe, m_twiddleIm; // stage with half span H at offset H - 1
    int m_preparedSize = 0;
    int m_stages = 0;
};

constexpr int kMaxFftSize = 8192;
// The rounded pi the transform's twiddle steps are built from.
constexpr float kPiPrime = 3.1416f;

// What the threshold step asks its owner to do; the owner also owns the recording state.
class ThresholdHost {
public:
    virtual ~ThresholdHost() = default;
    virtual void nextFileName() = 0;  // choose the next free name into CurrentFile
    virtual void openSink() = 0;      // open the sink for CurrentFile
    virtual void stopRecording() = 0; // end the recording (closes the sink)
    virtual void processEvents() = 0; // let pending window events run
    // Counts the Stop commands and other stop requests from outside the threshold step (not its
    // own stopRecording calls). A change across processEvents means the user ended the
    // recording while events ran, so the step must not resume or continue it.
    virtual uint64_t stopRequests() const = 0;
};

struct ThresholdInputs {
    bool thresholdOn = false;
    float thresholdLevel = 50; // 0..100
    ThresholdAction action = ThresholdAction::PauseResume;
    float releaseSeconds = 1;
};

// Whether a block with this left peak counts as sound that ends the threshold's waiting.
bool ThresholdLoud(const ThresholdInputs& in, float leftPeak);

// One tick of threshold mode. nowSeconds is a monotonic clock in seconds; lastAboveSeconds is
// the time of the last resumption, kept by the caller between ticks. Reads and changes
// Recording and Paused through the references.
void ThresholdStep(const ThresholdInputs& in, float leftPeak, double nowSeconds, double& lastAboveSeconds,
                   bool& recording, bool& paused, ThresholdHost& host);
