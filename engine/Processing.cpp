#include "engine/Processing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr float kFullScale = 32767.0f;
constexpr int kClipHoldBlocks = 30;

// The bins of each display band, first and last inclusive.
struct BandBins {
    int first;
    int last;
};
constexpr std::array<BandBins, kBands> kBandBins{{
    {1, 1},     {2, 3},     {4, 5},     {6, 8},     {9, 11},    {12, 14},   {15, 17},   {18, 20},
    {21, 24},   {25, 29},   {30, 35},   {36, 52},   {53, 60},   {61, 70},   {71, 80},   {81, 90},
    {91, 100},  {101, 150}, {151, 200}, {201, 250}, {251, 300}, {301, 350}, {351, 400}, {401, 450},
    {451, 500}, {501, 550}, {551, 600}, {601, 650}, {651, 700}, {701, 800}, {801, 900}, {901, 1000},
}};

int16_t readSample(const uint8_t* p) {
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

// Rounds to the nearest whole number, halves to even, like nearbyint in the default rounding
// mode, for |x| < 2^22: after adding 1.5 x 2^23 no fraction bits are left, so the addition
// itself rounds. Unlike the library call it stays inline and lets the loops vectorise.
float roundHalfEven(float x) {
    constexpr float kShift = 12582912.0f;
    return (x + kShift) - kShift;
}

// Boosted, clipped to +-32767 and rounded with halves to even.
int16_t boostSample(int16_t raw, float boostFactor) {
    float value = static_cast<float>(raw) * boostFactor;
    value = value >= kFullScale ? kFullScale : value;
    value = value < -kFullScale ? -kFullScale : value;
    return static_cast<int16_t>(roundHalfEven(value));
}

// Unsigned 8-bit form: the high byte plus 128, modulo 256.
uint8_t eightBitOf(int16_t sample) {
    return static_cast<uint8_t>(((static_cast<uint16_t>(sample) >> 8) + 128) & 0xFF);
}

enum class Layout { Stereo16, Mono16, Stereo8, Mono8 };

Layout layoutOf(const CaptureParams& p) {
    const bool mono = p.channels == 1;
    if (p.eightBit) return mono ? Layout::Mono8 : Layout::Stereo8;
    return mono ? Layout::Mono16 : Layout::Stereo16;
}

// Writes output frames 0..frames-1 from every stride-th sample of the two arrays.
void writeOutput(const BlockValues& v, Layout layout, int frames, int stride, uint8_t* out) {
    const int16_t* left = v.LeftSamples.data();
    const int16_t* right = v.RightSamples.data();
    switch (layout) {
    case Layout::Stereo16:
        for (int j = 0; j < frames; ++j) {
            const auto l = static_cast<uint16_t>(left[j * stride]);
            const auto r = static_cast<uint16_t>(right[j * stride]);
            out[4 * j] = static_cast<uint8_t>(l & 0xFF);
            out[4 * j + 1] = static_cast<uint8_t>(l >> 8);
            out[4 * j + 2] = static_cast<uint8_t>(r & 0xFF);
            out[4 * j + 3] = static_cast<uint8_t>(r >> 8);
        }
        break;
    case Layout::Mono16:
        for (int j = 0; j < frames; ++j) {
            const auto l = static_cast<uint16_t>(left[j * stride]);
            out[2 * j] = static_cast<uint8_t>(l & 0xFF);
            out[2 * j + 1] = static_cast<uint8_t>(l >> 8);
        }
        break;
    case Layout::Stereo8:
        for (int j = 0; j < frames; ++j) {
            out[2 * j] = eightBitOf(left[j * stride]);
            out[2 * j + 1] = eightBitOf(right[j * stride]);
        }
        break;
    case Layout::Mono8:
        for (int j = 0; j < frames; ++j)
            out[j] = eightBitOf(left[j * stride]);
        break;
    }
}

// One stage's butterflies of one group: a and b are the group's two halves, which never overlap,
// so the loop runs over whole vectors.
// Wider vectors where the processor has them; the same additions and multiplications either way.
// The clones are chosen by a resolver that the dynamic loader runs before a sanitizer's runtime
// is set up, so builds with ThreadSanitizer or AddressSanitizer keep the default one.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__) &&      \
    !defined(__SANITIZE_ADDRESS__)
__attribute__((target_clones("avx2", "default")))
#endif
void butterflies(float* __restrict aRe, float* __restrict aIm, float* __restrict bRe, float* __restrict bIm,
                 const float* __restrict wRe, const float* __restrict wIm, int half) {
    for (int j = 0; j < half; ++j) {
        const float tRe = bRe[j] * wRe[j] - bIm[j] * wIm[j];
        const float tIm = bRe[j] * wIm[j] + bIm[j] * wRe[j];
        bRe[j] = aRe[j] - tRe;
        bIm[j] = aIm[j] - tIm;
        aRe[j] = aRe[j] + tRe;
        aIm[j] = aIm[j] + tIm;
    }
}

// A whole stage of short groups (half span 1, 2 or 4) with the group loop unrolled by the
// compiler: the same butterflies as above without a call for every few samples.
template <int Half> void smallStage(float* re, float* im, const float* wRe, const float* wIm, int n) {
    for (int group = 0; group < n; group += 2 * Half) {
        float* aRe = re + group;
        float* aIm = im + group;
        for (int j = 0; j < Half; ++j) {
            const float tRe = aRe[Half + j] * wRe[j] - aIm[Half + j] * wIm[j];
            const float tIm = aRe[Half + j] * wIm[j] + aIm[Half + j] * wRe[j];
            aRe[Half + j] = aRe[j] - tRe;
            aIm[Half + j] = aIm[j] - tIm;
            aRe[j] = aRe[j] + tRe;
            aIm[j] = aIm[j] + tIm;
        }
    }
}

} // namespace

void ConvertBlock(const uint8_t* capture, const CaptureParams& p, float boostFactor, BlockValues& v) {
    const int frames = std::min<int>(p.CaptureBlockFrames, kMaxBlockFrames);
    int16_t* left = v.LeftSamples.data();
    int16_t* right = v.RightSamples.data();
    // Separate loops for stereo and mono keep each one free of branches, so both vectorise.
    if (p.channels == 1) {
        for (int i = 0; i < frames; ++i) {
            const int16_t l = boostSample(readSample(capture + 4 * i), boostFactor);
            const int16_t r = boostSample(readSample(capture + 4 * i + 2), boostFactor);
            left[i] = static_cast<int16_t>(roundHalfEven(l * 0.5f + r * 0.5f));
            right[i] = r;
        }
    } else {
        for (int i = 0; i < frames; ++i) {
            left[i] = boostSample(readSample(capture + 4 * i), boostFactor);
            right[i] = boostSample(readSample(capture + 4 * i + 2), boostFactor);
        }
    }
    // Rate reduction keeps every 2nd or 4th frame without filtering; decimation is 1 otherwise.
    const int stride = std::max(1, p.decimation);
    const int outFrames = std::min<int>(p.OutputBlockFrames, frames / stride);
    writeOutput(v, layoutOf(p), outFrames, stride, v.OutputBlock.data());
}

void DisplaySamples(const uint8_t* block, const CaptureParams& p, BlockValues& v) {
    const int frames = std::min<int>(p.CaptureBlockFrames, kMaxBlockFrames);
    const int channels = p.channels == 1 ? 1 : 2;
    const bool eightBit = p.bitsPerSample == 8;
    const auto sampleAt = [&](int index) -> int16_t {
        if (eightBit) return static_cast<int16_t>((block[index] - 128) * 256);
        return static_cast<int16_t>(static_cast<uint16_t>(block[2 * index] | block[2 * index + 1] << 8));
    };
    for (int i = 0; i < frames; ++i) {
        v.LeftSamples[size_t(i)] = sampleAt(i * channels);
        v.RightSamples[size_t(i)] = channels == 2 ? sampleAt(i * channels + 1) : v.LeftSamples[size_t(i)];
    }
}

void MeasurePeaks(const CaptureParams& p, BlockValues& v) {
    if (v.LeftClipHold > 0) --v.LeftClipHold;
    if (v.RightClipHold > 0) --v.RightClipHold;
    const int frames = std::min<int>(p.CaptureBlockFrames, kMaxBlockFrames);
    int left = 0;
    int right = 0;
    for (int i = 0; i < frames; ++i) {
        left = std::max(left, std::abs(static_cast<int>(v.LeftSamples[i])));
        right = std::max(right, std::abs(static_cast<int>(v.RightSamples[i])));
    }
    v.LeftPeak = static_cast<float>(left);
    v.RightPeak = static_cast<float>(right);
    if (v.LeftPeak >= kFullScale) {
        v.LeftPeak = kFullScale;
        v.LeftClipHold = kClipHoldBlocks;
    }
    if (v.RightPeak >= kFullScale) {
        v.RightPeak = kFullScale;
        v.RightClipHold = kClipHoldBlocks;
    }
}

SpectrumAnalyzer::SpectrumAnalyzer()
    : m_re(kMaxFftSize), m_im(kMaxFftSize), m_bitReversed(kMaxFftSize), m_twiddleRe(kMaxFftSize),
      m_twiddleIm(kMaxFftSize) {}

void SpectrumAnalyzer::prepare(int n) {
    if (n == m_preparedSize) return;
    m_stages = static_cast<int>(std::nearbyint(std::log(static_cast<double>(n)) / std::log(2.0) + 0.1));
    for (int i = 0; i < n; ++i) {
        uint32_t reversed = 0;
        for (int bit = 0; bit < m_stages; ++bit)
            reversed |= ((static_cast<uint32_t>(i) >> bit) & 1u) << (m_stages - 1 - bit);
        m_bitReversed[i] = reversed;
    }
    // Each stage's twiddles come from repeated multiplication by the stage's step, exactly as
    // the per-j recurrence produces them, so the group-outer loop below gives the same bits.
    for (int half = 1; half < n; half *= 2) {
        const float stepRe = std::cos(kPiPrime / static_cast<float>(half));
        const float stepIm = -std::sin(kPiPrime / static_cast<float>(half));
        float wRe = 1.0f;
        float wIm = 0.0f;
        for (int j = 0; j < half; ++j) {
            m_twiddleRe[half - 1 + j] = wRe;
            m_twiddleIm[half - 1 + j] = wIm;
            const float nextRe = wRe * stepRe - wIm * stepIm;
            const float nextIm = wRe * stepIm + wIm * stepRe;
            wRe = nextRe;
            wIm = nextIm;
        }
    }
    m_preparedSize = n;
}

void SpectrumAnalyzer::transform(const int16_t* samples, int n, std::array<float, kSpectrumBins>& magnitudes,
                                 std::array<float, kBands>& bands) {
    prepare(n);
    float* re = m_re.data();
    float* im = m_im.data();
    for (int i = 0; i < n; ++i) {
        re[i] = static_cast<float>(samples[m_bitReversed[i]]);
        im[i] = 0.0f;
    }
    // Butterfly groups outer, twiddle index inner: contiguous strides instead of power-of-two
    // jumps, and every butterfly still uses the same twiddle value as in the j-outer order.
    for (int stage = 1; stage <= m_stages; ++stage) {
        const int span = 1 << stage;
        const int half = span / 2;
        const float* wRe = m_twiddleRe.data() + half - 1;
        const float* wIm = m_twiddleIm.data() + half - 1;
        switch (half) { // the short first stages: whole groups unrolled instead of a call each
        case 1:
            smallStage<1>(re, im, wRe, wIm, n);
            break;
        case 2:
            smallStage<2>(re, im, wRe, wIm, n);
            break;
        case 4:
            smallStage<4>(re, im, wRe, wIm, n);
            break;
        default:
            for (int group = 0; group < n; group += span)
                butterflies(re + group, im + group, re + group + half, im + group + half, wRe, wIm, half);
        }
    }
    const float scale = 2.0f / static_cast<float>(n);
    for (int b = 0; b < kSpectrumBins; ++b) {
        const float scaledRe = re[b] * scale;
        const float scaledIm = im[b] * scale;
        magnitudes[b] = std::sqrt(scaledRe * scaledRe + scaledIm * scaledIm);
    }
    for (int k = 0; k < kBands; ++k) {
        float largest = 0.0f;
        for (int b = kBandBins[k].first; b <= kBandBins[k].last; ++b)
            largest = std::max(largest, magnitudes[b]);
        bands[k] = std::sqrt(largest) * 500.0f;
    }
}

void SpectrumAnalyzer::ComputeSpectrum(const CaptureParams& p, BlockValues& v) {
    // The block's second sample onward; both sizes fit the arrays (8192 + 1 <= 9600).
    const int n = std::min<int>(p.FftSize, kMaxFftSize);
    transform(v.LeftSamples.data() + 1, n, v.LeftSpectrum, v.LeftBands);
    transform(v.RightSamples.data() + 1, n, v.RightSpectrum, v.RightBands);
}

bool ThresholdLoud(const ThresholdInputs& in, float leftPeak) {
    const float level = leftPeak / kFullScale;
    const float threshold = in.thresholdLevel / 100.0f;
    return level > threshold;
}

void ThresholdStep(const ThresholdInputs& in, float leftPeak, double nowSeconds, double& lastAboveSeconds,
                   bool& recording, bool& paused, ThresholdHost& host) {
    if (!recording || !in.thresholdOn) return;
    const bool loud = ThresholdLoud(in, leftPeak);
    // Re-evaluated per rule: an earlier rule may just have moved lastAboveSeconds.
    const auto releaseRunOut = [&] { return nowSeconds >= lastAboveSeconds + in.releaseSeconds; };

    switch (in.action) {
    case ThresholdAction::PauseResume:
        if (paused && loud) {
            paused = false;
            lastAboveSeconds = nowSeconds;
        }
        if (!paused && releaseRunOut()) paused = true;
        break;
    case ThresholdAction::NewFile: {
        if (paused && loud) {
            host.nextFileName();
            host.openSink();
            if (!recording) { // the sink could not open and has ended the recording
                paused = false;
                return;
            }
            const uint64_t stopsBefore = host.stopRequests();
            host.processEvents();
            if (host.stopRequests() != stopsBefore) return; // a Stop arrived meanwhile
            paused = false;
            lastAboveSeconds = nowSeconds;
        }
        if (!paused && releaseRunOut()) {
            const uint64_t stopsBefore = host.stopRequests();
            host.stopRecording();
            host.processEvents();
            if (host.stopRequests() != stopsBefore) return; // stopped for good meanwhile
            recording = true; // the recording goes on, waiting for the next file
            paused = true;
        }
        break;
    }
    case ThresholdAction::Stop:
        if (paused && loud) {
            paused = false;
            lastAboveSeconds = nowSeconds;
        }
        if (!paused && releaseRunOut()) {
            host.stopRecording();
            host.processEvents();
        }
        break;
    default: // a number outside the actions does nothing
        break;
    }
}
