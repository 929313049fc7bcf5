/*
 * Tests the block pipeline on one BlockValues, called in this order: ConvertBlock turns a captured
 * 16-bit stereo block into stored samples and output bytes; MeasurePeaks reads those samples;
 * SpectrumAnalyzer::ComputeSpectrum reads them in turn. Table cases cover boost, clipping,
 * rounding, mono mixing, 8-bit output and rate reduction. A reference transform checks the
 * spectrum bit for bit, and FNV-1a fingerprints of whole blocks lock every float result.
 */
#include "engine/Processing.h"
#include "tests/support/PcmBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Only WAV or FLAC is chosen here; the other fields default from AppSettingsData.
AppSettingsData pcmSettings(bool flac, int32_t rateHz, uint16_t bits, int32_t channels) {
    AppSettingsData s;
    s.Format = flac ? OutputFormat::Flac : OutputFormat::Wav;
    s.SampleRate = rateHz;
    s.BitsPerSample = bits;
    s.Channels = channels;
    return s;
}

AppSettingsData mp3Settings(int32_t channels, uint16_t bits) {
    AppSettingsData s;
    s.Format = OutputFormat::Mp3;
    s.Channels = channels;
    s.BitsPerSample = bits;
    return s;
}

// One frame through the converter: the stored samples and the first output bytes.
struct FrameCase {
    const char* name;
    AppSettingsData settings;
    float boost;
    int16_t inLeft, inRight;
    // Values left in LeftSamples and RightSamples: boosted, clipped and rounded, with the left
    // channel holding the mix in mono.
    int16_t storedLeft, storedRight;
    std::vector<uint8_t> outBytes; // output frame 0
};

const FrameCase kFrameCases[] = {
    {"BoostClipsAtFullScale", mp3Settings(2, 16), 10.0f, 5000, -20, 32767, -200, {0xFF, 0x7F, 0x38, 0xFF}},
    {"NegativeClipStopsAt32767",
     mp3Settings(2, 16),
     2.0f,
     -20000,
     -32768,
     -32767,
     -32767,
     {0x01, 0x80, 0x01, 0x80}},
    {"BoostRoundsToNearest", mp3Settings(2, 16), 1.26f, -26005, 0, -32766, 0, {0x02, 0x80, 0x00, 0x00}},
    {"BoostHalvesGoToEven", mp3Settings(2, 16), 1.5f, 3, 5, 4, 8, {0x04, 0x00, 0x08, 0x00}},
    {"MonoMixHalfToEvenDown", mp3Settings(1, 16), 1.0f, 1000, 1001, 1000, 1001, {0xE8, 0x03}},
    {"MonoMixHalfToEvenUp", mp3Settings(1, 16), 1.0f, 1001, 1002, 1002, 1002, {0xEA, 0x03}},
    {"EightBitMinusOneAnd256", pcmSettings(false, 44100, 8, 2), 1.0f, -1, 256, -1, 256, {127, 129}},
    {"EightBitFullScale", pcmSettings(true, 44100, 8, 2), 1.0f, -32767, 32767, -32767, 32767, {0, 255}},
    {"EightBitMonoSilence", pcmSettings(false, 44100, 8, 1), 1.0f, 0, 0, 0, 0, {128}},
    {"Mp3IgnoresEightBits", mp3Settings(2, 8), 1.0f, -1, 256, -1, 256, {0xFF, 0xFF, 0x00, 0x01}},
};

class ConvertFrameTest : public testing::TestWithParam<FrameCase> {};

// Every capture frame is the same pair, so the first and the last stored sample and output frame
// must all match the case.
TEST_P(ConvertFrameTest, StoresAndWritesFrame) {
    const FrameCase& c = GetParam();
    const CaptureParams p = ComputeCaptureParams(c.settings);
    const auto capture = pcmBlock(p.CaptureBlockFrames, [&](int) { return std::pair{c.inLeft, c.inRight}; });
    // Kept on the heap because it holds several block-sized arrays.
    auto v = std::make_unique<BlockValues>();
    ConvertBlock(capture.data(), p, c.boost, *v);
    EXPECT_EQ(v->LeftSamples[0], c.storedLeft);
    EXPECT_EQ(v->RightSamples[0], c.storedRight);
    EXPECT_EQ(v->LeftSamples[p.CaptureBlockFrames - 1], c.storedLeft);
    const std::vector<uint8_t> out(v->OutputBlock.begin(), v->OutputBlock.begin() + c.outBytes.size());
    EXPECT_EQ(out, c.outBytes);
    // The last frame of the block is written in the same layout.
    const std::vector<uint8_t> last(v->OutputBlock.begin() + p.OutputBlockBytes - c.outBytes.size(),
                                    v->OutputBlock.begin() + p.OutputBlockBytes);
    EXPECT_EQ(last, c.outBytes);
}

INSTANTIATE_TEST_SUITE_P(Table, ConvertFrameTest, testing::ValuesIn(kFrameCases),
                         [](const testing::TestParamInfo<FrameCase>& caseInfo) {
                             return caseInfo.param.name;
                         });

// Frame i carries left = i and right = -i, so each output frame names its capture frame.
std::vector<uint8_t> rampBlock(int frames) {
    return pcmBlock(frames, [](int i) {
        return std::pair{static_cast<int16_t>(i), static_cast<int16_t>(-i)};
    });
}

// At 11025 Hz output frame j is capture frame 4j, so the ramp shows which frames were kept; 1102
// stereo frames of 4 bytes each.
TEST(ConvertBlock, RateReductionKeepsEveryFourthFrameAt11025) {
    const CaptureParams p = ComputeCaptureParams(pcmSettings(false, 11025, 16, 2));
    auto v = std::make_unique<BlockValues>();
    ConvertBlock(rampBlock(p.CaptureBlockFrames).data(), p, 1.0f, *v);
    for (int j : {0, 3, 1101}) {
        SCOPED_TRACE(j);
        EXPECT_EQ(readLe16(&v->OutputBlock[4 * j]), 4 * j);
        EXPECT_EQ(readLe16(&v->OutputBlock[4 * j + 2]), -4 * j);
    }
    EXPECT_EQ(p.OutputBlockBytes, 4 * 1102);
}

// The mix of i+100 and i-100 is exactly i, and every second frame is kept, so output frame j reads
// 2j.
TEST(ConvertBlock, RateReductionAt22050MonoUsesTheMix) {
    const CaptureParams p = ComputeCaptureParams(pcmSettings(true, 22050, 16, 1));
    const auto capture = pcmBlock(p.CaptureBlockFrames, [](int i) {
        return std::pair{static_cast<int16_t>(i + 100), static_cast<int16_t>(i - 100)};
    });
    auto v = std::make_unique<BlockValues>();
    ConvertBlock(capture.data(), p, 1.0f, *v);
    for (int j : {0, 1, 7, 2204}) {
        SCOPED_TRACE(j);
        EXPECT_EQ(readLe16(&v->OutputBlock[2 * j]), 2 * j);
    }
}

// Even frames hold (i%256-128)*256+1, whose high byte plus 128 is i%256; odd frames are zero and
// would show 128 if picked by mistake. With every second frame kept, byte j is (2j)%256.
TEST(ConvertBlock, EightBitMonoAt22050TakesHighBytesOfEverySecondFrame) {
    const CaptureParams p = ComputeCaptureParams(pcmSettings(false, 22050, 8, 1));
    const auto capture = pcmBlock(p.CaptureBlockFrames, [](int i) {
        const auto s = static_cast<int16_t>((i % 2 == 0) ? (i % 256) * 256 - 32768 + 1 : 0);
        return std::pair{s, s};
    });
    auto v = std::make_unique<BlockValues>();
    ConvertBlock(capture.data(), p, 1.0f, *v);
    // One byte per output frame: 2205 mono 8-bit frames.
    ASSERT_EQ(p.OutputBlockBytes, 2205);
    for (int j : {0, 1, 100, 2204}) {
        SCOPED_TRACE(j);
        EXPECT_EQ(v->OutputBlock[j], (2 * j) % 256);
    }
}

// A block captured in the recording's own format shows as it is: every width and channel count.
TEST(DisplaySamples, EveryWidthAndChannelCount) {
    struct Case {
        int channels, bits;
        std::vector<uint8_t> frame;
        int16_t left, right;
    } const cases[] = {{2, 16, {0x34, 0x12, 0xCC, 0xED}, 0x1234, -0x1234},
                       {1, 16, {0x00, 0x80}, -32768, -32768},
                       {2, 8, {0xFF, 0x00}, 127 * 256, -32768},
                       {1, 8, {0x80}, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " ch " + std::to_string(c.bits) + " bit");
        // Fields are set by hand rather than through ComputeCaptureParams, so the block is exactly
        // 1102 frames in every case.
        CaptureParams p;
        p.CaptureBlockFrames = 1102;
        p.channels = c.channels;
        p.bitsPerSample = uint16_t(c.bits);
        std::vector<uint8_t> block;
        for (int i = 0; i < p.CaptureBlockFrames; ++i)
            block.insert(block.end(), c.frame.begin(), c.frame.end());
        auto values = std::make_unique<BlockValues>();
        DisplaySamples(block.data(), p, *values);
        EXPECT_EQ(values->LeftSamples[1101], c.left);
        EXPECT_EQ(values->RightSamples[1101], c.right);
        // Nothing is written past the 1102-frame block.
        EXPECT_EQ(values->LeftSamples[1102], 0); // nothing past the block
        MeasurePeaks(p, *values);
        EXPECT_EQ(values->LeftPeak, std::min(32767.0f, float(std::abs(int(c.left)))));
    }
}

// A boost of 10 clips left (50000) and starts a hold of 30 blocks; right is -300, which does not
// clip. Each quiet block lowers the hold by one until it rests at 0, while the peak follows the
// current block.
TEST(MeasurePeaks, ClipHoldSetsTo30AndCountsDownToZero) {
    const CaptureParams p = ComputeCaptureParams(mp3Settings(2, 16));
    auto v = std::make_unique<BlockValues>();
    ConvertBlock(pcmBlock(p.CaptureBlockFrames,
                          [](int) {
                              return std::pair<int16_t, int16_t>{5000, -30};
                          })
                     .data(),
                 p, 10.0f, *v);
    MeasurePeaks(p, *v);
    EXPECT_EQ(v->LeftPeak, 32767.0f);
    EXPECT_EQ(v->LeftClipHold, 30);
    EXPECT_EQ(v->RightPeak, 300.0f);
    EXPECT_EQ(v->RightClipHold, 0);

    const auto quiet = pcmBlock(p.CaptureBlockFrames, [](int) {
        return std::pair<int16_t, int16_t>{10, 10};
    });
    for (int block = 1; block <= 31; ++block) {
        ConvertBlock(quiet.data(), p, 1.0f, *v);
        MeasurePeaks(p, *v);
        EXPECT_EQ(v->LeftClipHold, std::max(0, 30 - block));
    }
    EXPECT_EQ(v->LeftPeak, 10.0f);
}

// Frame 4409 is not a multiple of four, so rate reduction drops it from the output, yet the peak
// must still see it. The mono mix of -30000 and -10000 is -20000 in left, while right keeps
// -10000.
TEST(MeasurePeaks, PeakCoversFramesDroppedByRateReductionAndMeasuresTheMonoMix) {
    const CaptureParams p = ComputeCaptureParams(pcmSettings(false, 11025, 16, 1));
    const auto capture = pcmBlock(p.CaptureBlockFrames, [](int i) {
        return i == 4409 ? std::pair<int16_t, int16_t>{-30000, -10000} : std::pair<int16_t, int16_t>{0, 0};
    });
    auto v = std::make_unique<BlockValues>();
    ConvertBlock(capture.data(), p, 1.0f, *v);
    MeasurePeaks(p, *v);
    EXPECT_EQ(v->LeftPeak, 20000.0f);
    EXPECT_EQ(v->RightPeak, 10000.0f);
}

// The j-outer transform exactly as described, for comparison with the analyser's loop order.
std::vector<float> referenceMagnitudes(const int16_t* samples, int n) {
    const int stages =
        static_cast<int>(std::nearbyint(std::log(static_cast<double>(n)) / std::log(2.0) + 0.1));
    std::vector<float> re(n), im(n, 0.0f);
    for (int i = 0; i < n; ++i) {
        int reversed = 0;
        for (int bit = 0; bit < stages; ++bit)
            if (i & (1 << bit)) reversed |= 1 << (stages - 1 - bit);
        // Bit-reversal permutation: for n = 8 (three stages), slot 1 (001) takes sample 4 (100);
        // all imaginary parts start at zero.
        re[i] = samples[reversed];
    }
    for (int s = 1; s <= stages; ++s) {
        const int span = 1 << s;
        const int half = span / 2;
        const float stepRe = std::cos(kPiPrime / static_cast<float>(half));
        const float stepIm = -std::sin(kPiPrime / static_cast<float>(half));
        float wRe = 1.0f, wIm = 0.0f;
        for (int j = 0; j < half; ++j) {
            for (int a = j; a < n; a += span) {
                const float tRe = re[a + half] * wRe - im[a + half] * wIm;
                const float tIm = re[a + half] * wIm + im[a + half] * wRe;
                re[a + half] = re[a] - tRe;
                im[a + half] = im[a] - tIm;
                re[a] = re[a] + tRe;
                im[a] = im[a] + tIm;
            }
            // The twiddle is stepped after every group j instead of being recomputed from cos and
            // sin; bit-for-bit agreement depends on this recurrence.
            const float nextRe = wRe * stepRe - wIm * stepIm;
            const float nextIm = wRe * stepIm + wIm * stepRe;
            wRe = nextRe;
            wIm = nextIm;
        }
    }
    std::vector<float> magnitudes(kSpectrumBins);
    // A cosine of amplitude A in bin b gives |X_b| = A*n/2, so scaling by 2/n returns A.
    const float scale = 2.0f / static_cast<float>(n);
    for (int b = 0; b < kSpectrumBins; ++b) {
        const float r = re[b] * scale;
        const float i = im[b] * scale;
        magnitudes[b] = std::sqrt(r * r + i * i);
    }
    return magnitudes;
}

// One analyser is reused across calls, so any tables it keeps carry over from block to block.
struct SpectrumFixture : testing::Test {
    std::unique_ptr<BlockValues> v = std::make_unique<BlockValues>();
    SpectrumAnalyzer analyzer;

    // A cosine that completes `bin` periods over the fftSize samples the transform reads.
    void fillSine(std::array<int16_t, kMaxBlockFrames>& samples, int fftSize, int bin, double amplitude) {
        for (int i = 0; i < kMaxBlockFrames; ++i)
            samples[i] = static_cast<int16_t>(
                std::lround(amplitude * std::cos(2.0 * std::numbers::pi * bin * (i - 1) / fftSize)));
    }
};

struct SineCase {
    const char* name;
    int32_t rateHz;
    int leftBin, rightBin;
    int leftBand, rightBand; // 0-based
};

const SineCase kSineCases[] = {
    {"At44100", 44100, 40, 120, 11, 17},
    {"At48000", 48000, 1, 999, 0, 31},
    {"At96000", 96000, 600, 7, 26, 3},
};

class SpectrumSineTest : public SpectrumFixture, public testing::WithParamInterface<SineCase> {};

TEST_P(SpectrumSineTest, SineLandsInItsBandWithItsAmplitude) {
    const SineCase& c = GetParam();
    const CaptureParams p = ComputeCaptureParams(pcmSettings(false, c.rateHz, 16, 2));
    constexpr double kAmplitude = 12000;
    fillSine(v->LeftSamples, p.FftSize, c.leftBin, kAmplitude);
    fillSine(v->RightSamples, p.FftSize, c.rightBin, kAmplitude);
    analyzer.ComputeSpectrum(p, *v);

    // The rounded pi bends the twiddles slightly; the peak still holds the amplitude to 1 %.
    EXPECT_NEAR(v->LeftSpectrum[c.leftBin], kAmplitude, kAmplitude * 0.01);
    EXPECT_NEAR(v->RightSpectrum[c.rightBin], kAmplitude, kAmplitude * 0.01);
    const auto loudest = [](const std::array<float, kBands>& bands) {
        return static_cast<int>(std::max_element(bands.begin(), bands.end()) - bands.begin());
    };
    EXPECT_EQ(loudest(v->LeftBands), c.leftBand);
    EXPECT_EQ(loudest(v->RightBands), c.rightBand);
    // The expected band value is sqrt(magnitude)*500: for 12000 that is about 54772, within 1 %.
    EXPECT_NEAR(v->LeftBands[c.leftBand], std::sqrt(kAmplitude) * 500, std::sqrt(kAmplitude) * 500 * 0.01);
}

INSTANTIATE_TEST_SUITE_P(Table, SpectrumSineTest, testing::ValuesIn(kSineCases),
                         [](const testing::TestParamInfo<SineCase>& caseInfo) {
                             return caseInfo.param.name;
                         });

// Bands start at 1 so the test proves ComputeSpectrum overwrites them; the samples are all zero in
// a fresh BlockValues.
TEST_F(SpectrumFixture, SilenceGivesZeroBands) {
    const CaptureParams p = ComputeCaptureParams(mp3Settings(2, 16));
    v->LeftBands.fill(1.0f);
    v->RightBands.fill(1.0f);
    analyzer.ComputeSpectrum(p, *v);
    for (int k = 0; k < kBands; ++k) {
        EXPECT_EQ(v->LeftBands[k], 0.0f);
        EXPECT_EQ(v->RightBands[k], 0.0f);
    }
}

TEST_F(SpectrumFixture, GroupOuterOrderMatchesDescribedOrderBitForBit) {
    uint32_t seed = 12345;
    const auto noise = [&seed] {
        // Linear congruential step; the top 16 bits become the sample.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int16_t>(seed >> 16);
    };
    // Alternate sizes so the analyser also rebuilds its tables between blocks.
    for (int32_t rateHz : {44100, 96000, 48000, 96000}) {
        SCOPED_TRACE(rateHz);
        const CaptureParams p = ComputeCaptureParams(pcmSettings(true, rateHz, 16, 2));
        for (int i = 0; i < kMaxBlockFrames; ++i) {
            v->LeftSamples[i] = noise();
            v->RightSamples[i] = static_cast<int16_t>(noise() / 64);
        }
        analyzer.ComputeSpectrum(p, *v);
        // Offset by one sample to match where the analyser starts reading.
        const auto left = referenceMagnitudes(v->LeftSamples.data() + 1, p.FftSize);
        const auto right = referenceMagnitudes(v->RightSamples.data() + 1, p.FftSize);
        // Float vectors compared with ==, so every bit must match, not just the values within a
        // tolerance.
        EXPECT_EQ(std::vector<float>(v->LeftSpectrum.begin(), v->LeftSpectrum.end()), left);
        EXPECT_EQ(std::vector<float>(v->RightSpectrum.begin(), v->RightSpectrum.end()), right);
    }
}

// Fingerprints of whole blocks through conversion, peaks and spectrum. The display's look depends
// on the exact float results, so a change of build flags or of the loops (fused multiply-adds,
// another summation order, a different rounding call) must leave every bit as it is.
uint64_t fnv1a(uint64_t hash, const void* data, size_t bytes) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < bytes; ++i) {
        hash ^= p[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

enum class Signal { Noise, Tones, FullRangeRamp, Clipping };

// The seed is a copy captured by reference, so the noise advances frame by frame within one block
// and restarts from the next seed for the next block.
void fillCapture(std::vector<uint8_t>& capture, int frames, Signal signal, uint32_t seed) {
    capture = pcmBlock(frames, [&](int i) -> std::pair<int16_t, int16_t> {
        switch (signal) {
        case Signal::Noise:
            seed = seed * 1664525u + 1013904223u;
            // Right uses bits 8 to 23 of the same state, so it differs from left.
            return {static_cast<int16_t>(seed >> 16), static_cast<int16_t>((seed >> 8) & 0xFFFF)};
        case Signal::Tones:
            return {
                static_cast<int16_t>(std::lround(9000 * std::sin(0.0627 * i) + 2500 * std::sin(0.71 * i))),
                static_cast<int16_t>(std::lround(7000 * std::cos(0.0213 * i)))};
        case Signal::FullRangeRamp: // odd steps hit halves under a boost of 1.5
            return {static_cast<int16_t>(-32768 + 7 * i), static_cast<int16_t>(32767 - 13 * i)};
        case Signal::Clipping:
            // Alternates +30000 and -31000; under a boost of 3 both sides clip.
            return {static_cast<int16_t>(i % 2 ? 30000 : -31000),
                    static_cast<int16_t>(20000 - (i % 977) * 41)};
        }
        return {0, 0};
    });
}

struct ChecksumCase {
    const char* name;
    int32_t rateHz;
    int32_t channels;
    float boost;
    Signal signal;
    uint64_t bands;   // band values of both channels over three consecutive blocks
    uint64_t samples; // converted samples, output bytes and peaks
};

// Expected fingerprints; any change in float order, rounding call or build flags that alters one
// bit changes them.
const ChecksumCase kChecksumCases[] = {
    {"Noise44100", 44100, 2, 1.0f, Signal::Noise, 0x4bdbc3d96c3a572aull, 0x6da711ab8292eecbull},
    {"Tones44100Boosted", 44100, 2, 1.26f, Signal::Tones, 0x99b77a6b65e9beadull, 0xd51248fe7ab51dc6ull},
    {"RampMono48000", 48000, 1, 1.5f, Signal::FullRangeRamp, 0xb9018500c0397824ull, 0xa8436a51d62af4edull},
    {"Noise96000", 96000, 2, 1.0f, Signal::Noise, 0x1e52e032ba86da1dull, 0x48f67764f66e2ce9ull},
    {"ClippingMono96000", 96000, 1, 3.0f, Signal::Clipping, 0x39c23d3d00f907ffull, 0x77cc8d5670272ca1ull},
    {"Tones96000", 96000, 2, 0.7f, Signal::Tones, 0xb58d824155111305ull, 0x4c09332d8f0c2c37ull},
};

class ProcessingChecksumTest : public testing::TestWithParam<ChecksumCase> {};

// Three blocks in a row, so state carried by the analyser and the clip hold enters the hashes.
TEST_P(ProcessingChecksumTest, BlocksKeepEveryBit) {
    const ChecksumCase& c = GetParam();
    const CaptureParams p = ComputeCaptureParams(pcmSettings(false, c.rateHz, 16, c.channels));
    auto v = std::make_unique<BlockValues>();
    SpectrumAnalyzer analyzer;
    std::vector<uint8_t> capture;
    // FNV-1a offset basis; both chains start from it.
    uint64_t bands = 14695981039346656037ull;
    uint64_t samples = bands;
    for (uint32_t block = 0; block < 3; ++block) {
        fillCapture(capture, p.CaptureBlockFrames, c.signal, 777u + block);
        ConvertBlock(capture.data(), p, c.boost, *v);
        MeasurePeaks(p, *v);
        analyzer.ComputeSpectrum(p, *v);
        // Whole arrays are hashed, including any entries past the bins in use.
        for (const auto* a : {&v->LeftBands, &v->RightBands})
            bands = fnv1a(bands, a->data(), sizeof(*a));
        for (const auto* a : {&v->LeftSpectrum, &v->RightSpectrum})
            bands = fnv1a(bands, a->data(), sizeof(*a));
        // Samples are hashed over the block's frames only, and output over OutputBlockBytes, so
        // the unused tails are left out.
        const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(p.CaptureBlockFrames);
        samples = fnv1a(samples, v->LeftSamples.data(), frameBytes);
        samples = fnv1a(samples, v->RightSamples.data(), frameBytes);
        samples = fnv1a(samples, v->OutputBlock.data(), static_cast<size_t>(p.OutputBlockBytes));
        samples = fnv1a(samples, &v->LeftPeak, sizeof(float));
        samples = fnv1a(samples, &v->RightPeak, sizeof(float));
    }
    EXPECT_EQ(bands, c.bands) << std::hex << "0x" << bands;
    EXPECT_EQ(samples, c.samples) << std::hex << "0x" << samples;
}

INSTANTIATE_TEST_SUITE_P(Table, ProcessingChecksumTest, testing::ValuesIn(kChecksumCases),
                         [](const testing::TestParamInfo<ChecksumCase>& caseInfo) {
                             return caseInfo.param.name;
                         });

// The converter's rounding against the library's nearbyint for every 16-bit sample value and a
// few boosts, halves included (1.5 and 0.5 turn odd samples into halves).
TEST(ConvertBlock, RoundingMatchesNearbyintForEverySampleValue) {
    for (int32_t channels : {2, 1}) {
        const CaptureParams p = ComputeCaptureParams(mp3Settings(channels, 16));
        auto v = std::make_unique<BlockValues>();
        for (float boost : {0.5f, 1.0f, 1.26f, 1.5f, 2.5f, 7.3f}) {
            SCOPED_TRACE(boost);
            for (int start = -32768; start < 32768; start += p.CaptureBlockFrames) {
                // The last block runs past 32767, so the tail repeats the top value instead of
                // wrapping.
                const auto at = [&](int i) { return static_cast<int16_t>(std::min(32767, start + i)); };
                const auto other = [&](int i) {
                    return static_cast<int16_t>(std::min(32767, start + i + 1));
                };
                ConvertBlock(pcmBlock(p.CaptureBlockFrames,
                                      [&](int i) {
                                          return std::pair{at(i), other(i)};
                                      })
                                 .data(),
                             p, boost, *v);
                const auto boosted = [boost](int16_t raw) {
                    const float value = std::clamp(static_cast<float>(raw) * boost, -32767.0f, 32767.0f);
                    return static_cast<int16_t>(std::nearbyint(value));
                };
                for (int i = 0; i < p.CaptureBlockFrames; ++i) {
                    const int16_t l = boosted(at(i)), r = boosted(other(i));
                    const int16_t expectedLeft =
                        channels == 1 ? static_cast<int16_t>(std::nearbyint(l * 0.5f + r * 0.5f)) : l;
                    // Stops at the first mismatch and reports the raw sample value.
                    ASSERT_EQ(v->LeftSamples[i], expectedLeft) << start + i;
                    ASSERT_EQ(v->RightSamples[i], r) << start + i;
                }
            }
        }
    }
}

} // namespace
