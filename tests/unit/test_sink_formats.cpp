// The byte layout of the WAV header and the encoder command lines.
#include "engine/WavRecord.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Joins four header bytes, lowest first; the top byte is cast to uint32_t before the shift by 24
// so that a byte of 0x80 or more cannot overflow a signed int.
uint32_t le32(const std::array<uint8_t, 44>& h, size_t at) {
    return h[at] | h[at + 1] << 8 | h[at + 2] << 16 | static_cast<uint32_t>(h[at + 3]) << 24;
}

TEST(WavHeader, StereoSixteenBitTenBlocks) {
    // The arguments are data size, channels, sample rate, bits per sample, byte rate and block
    // align, as the offsets checked below show: channels at 22, rate at 24, byte rate at 28, block
    // align at 32, bits at 34 and data size at 40.
    const auto h = WavHeader(176400, 2, 44100, 16, 176400, 4);
    // Bytes 4 to 7 hold 176436, which is 0x0002B134, stored lowest byte first as 0x34 0xB1 0x02
    // 0x00.
    const std::array<uint8_t, 44> expected = {'R', 'I', 'F',  'F',  0x34, 0xB1, 0x02, 0x00, 'W',  'A',  'V',
                                              'E', 'f', 'm',  't',  ' ',  16,   0,    0,    0,    1,    0,
                                              2,   0,   0x44, 0xAC, 0x00, 0x00, 0x10, 0xB1, 0x02, 0x00, 4,
                                              0,   16,  0,    'd',  'a',  't',  'a',  0x10, 0xB1, 0x02, 0x00};
    EXPECT_EQ(h, expected);
    // The RIFF size is the data size plus 36, the header bytes that follow the size field: 176400
    // + 36 = 176436.
    EXPECT_EQ(le32(h, 4), 176436u);
    EXPECT_EQ(le32(h, 40), 176400u);
}

TEST(WavHeader, MonoEightBitAtHalfRate) {
    // For 8-bit mono at 22050 Hz, byte rate is 22050 × 1 × 1 and block align is 1; 2205 data bytes
    // make a RIFF size of 2241.
    const auto h = WavHeader(2205, 1, 22050, 8, 22050, 1);
    EXPECT_EQ(le32(h, 24), 22050u);
    EXPECT_EQ(le32(h, 28), 22050u);
    EXPECT_EQ(h[22], 1);
    EXPECT_EQ(h[32], 1);
    EXPECT_EQ(h[34], 8);
    EXPECT_EQ(le32(h, 4), 2205u + 36);
}

TEST(WavHeader, TwoByteFieldsKeepOnlyTheLowByte) {
    // The two-byte fields carry the low byte followed by a zero byte, whatever the value.
    const auto h = WavHeader(0, 0x0102, 44100, 0x0110, 176400, 0x0204);
    EXPECT_EQ(h[22], 0x02);
    EXPECT_EQ(h[23], 0x00);
    EXPECT_EQ(h[32], 0x04);
    EXPECT_EQ(h[33], 0x00);
    EXPECT_EQ(h[34], 0x10);
    EXPECT_EQ(h[35], 0x00);
    // With a data size of 0, the RIFF size is 36 alone.
    EXPECT_EQ(le32(h, 4), 36u);
    EXPECT_EQ(le32(h, 40), 0u);
}

// One row of the command table: set changes default settings, build is the encoder builder under
// test, text is the expected display line and args is the argument vector without the program
// name.
struct CommandCase {
    const char* name;
    std::function<void(AppSettingsData&)> set;
    EncoderCommand (*build)(const AppSettingsData&, const std::string&);
    std::string file;
    std::string text;
    std::vector<std::string> args;
};

const std::string kFile = "/x/record001.mp3";

// Each row starts from a default AppSettingsData, so the default rows fix the defaults: MP3 at 128
// in stereo, Ogg at bitrate 128, and FLAC at level 0 with 2 channels, 16 bits and 44100 Hz.
const CommandCase kCommandCases[] = {
    {"Mp3Defaults",
     [](AppSettingsData&) {},
     BuildMp3Command,
     kFile,
     R"(lame -b 128 -m s - "/x/record001.mp3")",
     {"-b", "128", "-m", "s", "-", kFile}},
    {"Mp3Joint192",
     [](AppSettingsData& s) { s.Mp3Mode = 1, s.Mp3BitRate = 192; },
     BuildMp3Command,
     kFile,
     R"(lame -b 192 -m j - "/x/record001.mp3")",
     {"-b", "192", "-m", "j", "-", kFile}},
    {"Mp3Dual",
     [](AppSettingsData& s) { s.Mp3Mode = 2; },
     BuildMp3Command,
     kFile,
     R"(lame -b 128 -m d - "/x/record001.mp3")",
     {"-b", "128", "-m", "d", "-", kFile}},
    {"Mp3Mono",
     [](AppSettingsData& s) { s.Mp3Mode = 3, s.Mp3BitRate = 64; },
     BuildMp3Command,
     kFile,
     R"(lame -b 64 -m m - "/x/record001.mp3")",
     {"-b", "64", "-m", "m", "-", kFile}},
    {"Mp3UnknownModeIsStereo",
     [](AppSettingsData& s) { s.Mp3Mode = 7; },
     BuildMp3Command,
     kFile,
     R"(lame -b 128 -m s - "/x/record001.mp3")",
     {"-b", "128", "-m", "s", "-", kFile}},
    {"Mp3Vbr",
     [](AppSettingsData& s) { s.Mp3Vbr = true; },
     BuildMp3Command,
     kFile,
     R"(lame -v -V 4 -b 96 -B 256 -m s - "/x/record001.mp3")",
     {"-v", "-V", "4", "-b", "96", "-B", "256", "-m", "s", "-", kFile}},
    {"OggBitRate",
     [](AppSettingsData&) {},
     BuildOggCommand,
     "/x/record001.ogg",
     R"(oggenc -b 128 -o "/x/record001.ogg" -)",
     {"-b", "128", "-o", "/x/record001.ogg", "-"}},
    {"OggQualityFive",
     [](AppSettingsData& s) { s.OggQualityMode = true, s.OggQuality = 5; },
     BuildOggCommand,
     "/x/record001.ogg",
     R"(oggenc -q 5 -o "/x/record001.ogg" -)",
     {"-q", "5", "-o", "/x/record001.ogg", "-"}},
    {"OggQualityFraction",
     [](AppSettingsData& s) { s.OggQualityMode = true, s.OggQuality = 2.5f; },
     BuildOggCommand,
     "/x/r.ogg",
     R"(oggenc -q 2.5 -o "/x/r.ogg" -)",
     {"-q", "2.5", "-o", "/x/r.ogg", "-"}},
    {"FlacDefaults",
     [](AppSettingsData&) {},
     BuildFlacCommand,
     "/x/record001.flac",
     R"(flac -s  -0 --channels=2 --bps=16 --sample-rate=44100 - -o "/x/record001.flac")",
     {"-s", "-0", "--channels=2", "--bps=16", "--sample-rate=44100", "-", "-o", "/x/record001.flac"}},
    {"Flac96kMonoEightBitLevel8",
     [](AppSettingsData& s) {
         // The comma operator sets all four fields in one statement.
         s.SampleRate = 96000, s.Channels = 1, s.BitsPerSample = 8, s.FlacCompression = 8;
     },
     BuildFlacCommand,
     "/x/record002.flac",
     R"(flac -s  -8 --channels=1 --bps=8 --sample-rate=96000 - -o "/x/record002.flac")",
     {"-s", "-8", "--channels=1", "--bps=8", "--sample-rate=96000", "-", "-o", "/x/record002.flac"}},
    {"PathWithBlanksAndQuotesStaysOneArgument",
     [](AppSettingsData&) {},
     BuildMp3Command,
     "/my music/it's \"live\"; rm -rf x/record001.mp3",
     R"(lame -b 128 -m s - "/my music/it's "live"; rm -rf x/record001.mp3")",
     {"-b", "128", "-m", "s", "-", "/my music/it's \"live\"; rm -rf x/record001.mp3"}},
};

class EncoderCommandTest : public testing::TestWithParam<CommandCase> {};

TEST_P(EncoderCommandTest, ArgumentsAndText) {
    const CommandCase& c = GetParam();
    AppSettingsData s;
    c.set(s);
    const EncoderCommand command = c.build(s, c.file);
    EXPECT_EQ(command.args, c.args);
    // In the last row, text wraps the path in double quotes and leaves its inner quotes as they
    // are, while args keeps the whole path as a single element.
    EXPECT_EQ(command.text(), c.text);
    // The program is the text up to its first blank, for example lame.
    const std::string expectedProgram = c.text.substr(0, c.text.find(' '));
    EXPECT_EQ(command.program, expectedProgram);
}

// Each row's name becomes the test name, so names must be unique and use only letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, EncoderCommandTest, testing::ValuesIn(kCommandCases),
                         [](const testing::TestParamInfo<CommandCase>& param) { return param.param.name; });

} // namespace
