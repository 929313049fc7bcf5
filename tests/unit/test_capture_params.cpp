/*
 * Tests ComputeCaptureParams, which derives the capture and output rates, block frames and bytes,
 * FFT size, alignment, byte rate, decimation and width from the output format and settings. One
 * table checks exact values for normal settings. A second table feeds odd settings and checks the
 * parameters against what ConvertBlock actually writes. It does this by converting a known block
 * and reading it back only through the parameters, and a sentinel byte catches writes past the
 * block.
 */
#include "engine/CaptureParams.h"
#include "engine/Processing.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Sets only format, rate, width and channels; every other field keeps AppSettingsData's default.
AppSettingsData settingsFor(OutputFormat format, int32_t rateHz, uint16_t bits, int32_t channels) {
    AppSettingsData s;
    s.Format = format;
    s.SampleRate = rateHz;
    s.BitsPerSample = bits;
    s.Channels = channels;
    return s;
}

// Expected parameters for one setting. Capture is always 4 bytes a frame, so captureBytes is
// captureFrames × 4. outputBytes is outputFrames × blockAlign.
struct ParamsCase {
    const char* name;
    AppSettingsData settings;
    int32_t rateHz;
    int captureFrames;
    int outputFrames;
    int fftSize;
    int32_t captureBytes;
    int32_t outputBytes;
    int blockAlign;
    int32_t byteRate;
    int decimation;
    bool eightBit;
};

// Worked rows: WAV 22050 8-bit mono captures 4410 frames at 44100, decimates by 2 to 2205 frames
// at 1 byte each. WAV 11025 decimates by 4, and 4410 / 4 truncates to 1102 frames, 4408 bytes.
// MP3, OGG and WMA capture at 44100 whatever rate is set. FLAC 96000 captures 9600 frames with FFT
// size 8192.
const ParamsCase kParamsCases[] = {
    {"Wav22050EightBitMono", settingsFor(OutputFormat::Wav, 22050, 8, 1), 44100, 4410, 2205, 4096, 17640,
     2205, 1, 22050, 2, true},
    {"Flac96000Stereo", settingsFor(OutputFormat::Flac, 96000, 16, 2), 96000, 9600, 9600, 8192, 38400, 38400,
     4, 384000, 1, false},
    {"Mp3Ignores96000", settingsFor(OutputFormat::Mp3, 96000, 16, 2), 44100, 4410, 4410, 4096, 17640, 17640,
     4, 176400, 1, false},
    {"Wav48000Stereo", settingsFor(OutputFormat::Wav, 48000, 16, 2), 48000, 4800, 4800, 4096, 19200, 19200, 4,
     192000, 1, false},
    {"Wav11025Stereo", settingsFor(OutputFormat::Wav, 11025, 16, 2), 44100, 4410, 1102, 4096, 17640, 4408, 4,
     44100, 4, false},
    {"Flac22050EightBitStereo", settingsFor(OutputFormat::Flac, 22050, 8, 2), 44100, 4410, 2205, 4096, 17640,
     4410, 2, 44100, 2, true},
    {"WavIllegalRateCountsAs44100", settingsFor(OutputFormat::Wav, 32000, 16, 2), 44100, 4410, 4410, 4096,
     17640, 17640, 4, 176400, 1, false},
    {"Mp3EightBitMonoStays16Bit", settingsFor(OutputFormat::Mp3, 44100, 8, 1), 44100, 4410, 4410, 4096, 17640,
     8820, 2, 88200, 1, false},
    {"OggIgnores48000", settingsFor(OutputFormat::Ogg, 48000, 16, 1), 44100, 4410, 4410, 4096, 17640, 8820, 2,
     88200, 1, false},
    {"WmaIgnores22050", settingsFor(OutputFormat::Wma, 22050, 16, 2), 44100, 4410, 4410, 4096, 17640, 17640,
     4, 176400, 1, false},
};

class CaptureParamsTest : public testing::TestWithParam<ParamsCase> {};

TEST_P(CaptureParamsTest, FollowsFormatAndSettings) {
    const ParamsCase& c = GetParam();
    const CaptureParams p = ComputeCaptureParams(c.settings);
    EXPECT_EQ(p.captureRateHz, c.rateHz);
    EXPECT_EQ(p.CaptureBlockFrames, c.captureFrames);
    EXPECT_EQ(p.OutputBlockFrames, c.outputFrames);
    EXPECT_EQ(p.FftSize, c.fftSize);
    EXPECT_EQ(p.CaptureBufferBytes, c.captureBytes);
    EXPECT_EQ(p.OutputBlockBytes, c.outputBytes);
    EXPECT_EQ(p.blockAlign, c.blockAlign);
    EXPECT_EQ(p.byteRate, c.byteRate);
    EXPECT_EQ(p.decimation, c.decimation);
    EXPECT_EQ(p.eightBit, c.eightBit);
    // For one or two channels the count is passed through from the settings.
    EXPECT_EQ(p.channels, c.settings.Channels);
}

INSTANTIATE_TEST_SUITE_P(Table, CaptureParamsTest, testing::ValuesIn(kParamsCases),
                         [](const testing::TestParamInfo<ParamsCase>& caseInfo) {
                             return caseInfo.param.name;
                         });

TEST(CaptureParams, ChannelCountOutsideOneOrTwoIsSizedAsStereo) {
    // The converter writes stereo for anything but 1; a block sized for 3 channels would
    // overrun the output area at 96 kHz.
    const CaptureParams p = ComputeCaptureParams(settingsFor(OutputFormat::Wav, 96000, 16, 3));
    // Three channels are sized as two: 9600 frames × 4 bytes = 38400.
    EXPECT_EQ(p.channels, 2);
    EXPECT_EQ(p.OutputBlockBytes, 38400);
}

// Odd values in the settings file: the parameters must describe what the converter really
// writes, since the WAV header and the encoders' raw-format options are built from them.
struct OddCase {
    const char* name;
    AppSettingsData settings;
    int channels;
    int bitsPerSample;
    int outputRateHz;
};

// In these rows any channel count but 1 becomes 2, any width but 8 becomes 16, MP3 stays 16-bit
// even at 8, and an unsupported rate, or one the format does not take, becomes 44100.
const OddCase kOddCases[] = {
    {"ChannelsZero", settingsFor(OutputFormat::Wav, 44100, 16, 0), 2, 16, 44100},
    {"ChannelsThree", settingsFor(OutputFormat::Flac, 48000, 16, 3), 2, 16, 48000},
    {"ChannelsNegativeEightBit", settingsFor(OutputFormat::Wav, 22050, 8, -1), 2, 8, 22050},
    {"TwelveBits", settingsFor(OutputFormat::Wav, 44100, 12, 2), 2, 16, 44100},
    {"ZeroBitsMono", settingsFor(OutputFormat::Flac, 96000, 0, 1), 1, 16, 96000},
    {"ThirtyTwoBits", settingsFor(OutputFormat::Wav, 11025, 32, 1), 1, 16, 11025},
    {"EightBitsForMp3", settingsFor(OutputFormat::Mp3, 44100, 8, 2), 2, 16, 44100},
    {"RateZero", settingsFor(OutputFormat::Wav, 0, 16, 2), 2, 16, 44100},
    {"RateNegativeEightBitMono", settingsFor(OutputFormat::Wav, -48000, 8, 1), 1, 8, 44100},
    {"Rate32000", settingsFor(OutputFormat::Wav, 32000, 16, 2), 2, 16, 44100},
    {"Rate192000", settingsFor(OutputFormat::Flac, 192000, 16, 2), 2, 16, 44100},
    {"OggAt96000Mono", settingsFor(OutputFormat::Ogg, 96000, 16, 1), 1, 16, 44100},
};

class OddSettingsTest : public testing::TestWithParam<OddCase> {};

// Converts a captured block of constant left 0x1234 and right -0x1234 and reads the output back
// the way a WAV reader would, from channels, width and block alignment alone.
TEST_P(OddSettingsTest, ParametersDescribeTheConvertedBlock) {
    const OddCase& c = GetParam();
    const CaptureParams p = ComputeCaptureParams(c.settings);
    EXPECT_EQ(p.channels, c.channels);
    EXPECT_EQ(p.bitsPerSample, c.bitsPerSample);
    EXPECT_EQ(p.outputRateHz, c.outputRateHz);
    // Alignment, byte rate and block frames must follow from the corrected values, since a WAV
    // header is built from them.
    EXPECT_EQ(p.blockAlign, p.channels * p.bitsPerSample / 8);
    EXPECT_EQ(p.byteRate, p.outputRateHz * p.blockAlign);
    EXPECT_EQ(p.OutputBlockFrames, p.outputRateHz / 10); // one block is a tenth of a second

    // The capture block is always stereo 16-bit little-endian, 4 bytes a frame.
    std::vector<uint8_t> capture(size_t(p.CaptureBlockFrames) * 4);
    for (size_t i = 0; i < capture.size(); i += 4) {
        capture[i] = 0x34, capture[i + 1] = 0x12;     // 4660
        capture[i + 2] = 0xCC, capture[i + 3] = 0xED; // -4660
    }
    auto v = std::make_unique<BlockValues>();
    // 0xA5 fills the whole output area so the first byte after the block shows whether anything
    // was written there.
    v->OutputBlock.fill(0xA5);
    ConvertBlock(capture.data(), p, 1.0f, *v);

    ASSERT_EQ(p.OutputBlockBytes, p.OutputBlockFrames * p.blockAlign);
    EXPECT_EQ(v->OutputBlock[size_t(p.OutputBlockBytes)], 0xA5) << "the converter wrote past the block";
    // Stereo 16-bit keeps both samples, mono averages them to 0. 8-bit takes each sample's high
    // byte plus 128: 0x12 is 18, giving 146, and 0xED is −19, giving 109. Mono 8-bit is 0 + 128.
    const int stereo16[] = {4660, -4660}, mono16[] = {0}, stereo8[] = {146, 109}, mono8[] = {128};
    const int* expected =
        p.bitsPerSample == 16 ? (p.channels == 2 ? stereo16 : mono16) : (p.channels == 2 ? stereo8 : mono8);
    const uint8_t* out = v->OutputBlock.data();
    for (int frame = 0; frame < p.OutputBlockFrames; ++frame) {
        for (int ch = 0; ch < p.channels; ++ch) {
            // Each sample is found from blockAlign and bytes per sample alone, as a WAV reader
            // would.
            const uint8_t* at = out + frame * p.blockAlign + ch * p.bitsPerSample / 8;
            // 16-bit samples are read little-endian and signed; 8-bit samples are unsigned.
            const int value = p.bitsPerSample == 16 ? int16_t(at[0] | at[1] << 8) : at[0];
            ASSERT_EQ(value, expected[ch]) << "frame " << frame << " channel " << ch;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, OddSettingsTest, testing::ValuesIn(kOddCases),
                         [](const testing::TestParamInfo<OddCase>& caseInfo) { return caseInfo.param.name; });

} // namespace
