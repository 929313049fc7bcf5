#include "engine/CaptureParams.h"

#include <gtest/gtest.h>

namespace {

AppSettingsData settingsFor(OutputFormat format, int32_t rateHz, uint16_t bits, int32_t channels) {
    AppSettingsData s;
    s.FormatWav = format == OutputFormat::Wav;
    s.FormatMp3 = format == OutputFormat::Mp3;
    s.FormatWma = format == OutputFormat::Wma;
    s.FormatOgg = format == OutputFormat::Ogg;
    s.FormatFlac = format == OutputFormat::Flac;
    s.SampleRate = rateHz;
    s.BitsPerSample = bits;
    s.Channels = channels;
    return s;
}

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

AppSettingsData wavAndMp3Flags() {
    AppSettingsData s = settingsFor(OutputFormat::Wav, 48000, 16, 2);
    s.FormatMp3 = true; // a later flag in the order wins: MP3 captures at 44.1 kHz
    return s;
}

AppSettingsData noFlags() {
    AppSettingsData s = settingsFor(OutputFormat::Wav, 96000, 16, 2);
    s.FormatWav = false; // no flag at all means MP3
    return s;
}

const ParamsCase kParamsCases[] = {
    {"Wav22050EightBitMono", settingsFor(OutputFormat::Wav, 22050, 8, 1), 44100, 4410, 2205, 4096, 17640,
     2205, 1, 22050, 2, true},
    {"Flac96000Stereo", settingsFor(OutputFormat::Flac, 96000, 16, 2), 96000, 9600, 9600, 8192, 38400, 38400,
     4, 384000, 1, false},
    {"Mp3Ignores96000", settingsFor(OutputFormat::Mp3, 96000, 16, 2), 44100, 4410, 4410, 4096, 17640, 17640,
     4, 384000, 1, false},
    {"Wav48000Stereo", settingsFor(OutputFormat::Wav, 48000, 16, 2), 48000, 4800, 4800, 4096, 19200, 19200, 4,
     192000, 1, false},
    {"Wav11025Stereo", settingsFor(OutputFormat::Wav, 11025, 16, 2), 44100, 4410, 1102, 4096, 17640, 4408, 4,
     44100, 4, false},
    {"Flac22050EightBitStereo", settingsFor(OutputFormat::Flac, 22050, 8, 2), 44100, 4410, 2205, 4096, 17640,
     4410, 2, 44100, 2, true},
    {"WavIllegalRateCountsAs44100", settingsFor(OutputFormat::Wav, 32000, 16, 2), 44100, 4410, 4410, 4096,
     17640, 17640, 4, 128000, 1, false},
    {"Mp3EightBitMonoStays16Bit", settingsFor(OutputFormat::Mp3, 44100, 8, 1), 44100, 4410, 4410, 4096, 17640,
     8820, 1, 44100, 1, false},
    {"OggIgnores48000", settingsFor(OutputFormat::Ogg, 48000, 16, 1), 44100, 4410, 4410, 4096, 17640, 8820, 2,
     96000, 1, false},
    {"WmaIgnores22050", settingsFor(OutputFormat::Wma, 22050, 16, 2), 44100, 4410, 4410, 4096, 17640, 17640,
     4, 88200, 1, false},
    {"LaterFlagWins", wavAndMp3Flags(), 44100, 4410, 4410, 4096, 17640, 17640, 4, 192000, 1, false},
    {"NoFlagMeansMp3", noFlags(), 44100, 4410, 4410, 4096, 17640, 17640, 4, 384000, 1, false},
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
    EXPECT_EQ(p.channels, 2);
    EXPECT_EQ(p.OutputBlockBytes, 38400);
}

} // namespace
