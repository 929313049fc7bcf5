// File properties of real files made in the test by the encoders and by ffmpeg, the MPEG frame
// walk on crafted bytes, and the Ogg information tool run as a real process.
#include "classic/MP3Info.h"
#include "files/Prop.h"
#include "platform/CompressedLength.h"
#include "platform/ConsoleTool.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/RecordingUserPort.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class FilePropertiesTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir.path().empty()); }

    // A noisy 16-bit stereo 44100 Hz WAV of `seconds`, made by ffmpeg.
    std::string noiseWav(const std::string& name, int seconds = 4) {
        const std::string path = dir.file(name);
        EXPECT_TRUE(encode({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                            "anoisesrc=c=pink:a=0.3:d=" + std::to_string(seconds), "-ac", "2", "-ar", "44100",
                            path}));
        return path;
    }

    std::string propertiesOf(const std::string& path) {
        props.ComputeProperties(path);
        return props.PropertiesText;
    }

    TempDir dir;
    RecordingUserPort user;
    std::unique_ptr<MediaInfo> media = createFfmpegMediaInfo();
    FileProperties props{*media, user};
};

TEST_F(FilePropertiesTest, WavFilesReadTheirWidthFromTheHeader) {
    ASSERT_TRUE(writeToneWav(dir.file("mono8.wav"), 8000, 1, 8, 16000));
    EXPECT_EQ(propertiesOf(dir.file("mono8.wav")), "64 kbps, 8000 Hz, 8 bit mono");
    EXPECT_EQ(props.Props.Bits, 8);

    ASSERT_TRUE(writeToneWav(dir.file("minute.wav"), 44100, 2, 16, 44100 * 60)); // 10584044 bytes
    EXPECT_EQ(propertiesOf(dir.file("minute.wav")), "1411 kbps, 44100 Hz, 16 bit stereo");

    // 24-bit PCM: the decoder's width is 16, the canonical header says 24.
    ASSERT_TRUE(writeToneWav(dir.file("wide.wav"), 48000, 2, 24, 48000));
    EXPECT_EQ(propertiesOf(dir.file("wide.wav")), "2304 kbps, 48000 Hz, 24 bit stereo");

    // ffmpeg writes 24 bits with the extensible format tag: not the canonical layout, so the
    // decoder's width stays.
    const std::string extensible = dir.file("extensible.wav");
    ASSERT_TRUE(encode({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=d=1", "-ar", "48000",
                        "-c:a", "pcm_s24le", extensible}));
    propertiesOf(extensible);
    EXPECT_EQ(props.Props.Bits, 16);
    EXPECT_EQ(props.Props.SampleRate, 48000);
}

TEST_F(FilePropertiesTest, Mp3FilesTellConstantFromVariableBitRate) {
    const std::string wav = noiseWav("noise.wav");
    const std::string cbr = dir.file("cbr.mp3"), vbr = dir.file("vbr.mp3"), mono = dir.file("mono.mp3");
    ASSERT_TRUE(encode({"lame", "--quiet", "-b", "128", "-m", "s", wav, cbr}));
    ASSERT_TRUE(encode({"lame", "--quiet", "-V", "2", wav, vbr}));
    ASSERT_TRUE(encode({"lame", "--quiet", "-b", "64", "-m", "m", wav, mono}));

    EXPECT_EQ(propertiesOf(cbr), "128 kbps, 44100 Hz, stereo");
    EXPECT_FALSE(props.Props.VBR);

    const std::string vbrText = propertiesOf(vbr);
    EXPECT_EQ(vbrText.rfind("VBR ", 0), 0u) << vbrText;
    EXPECT_TRUE(props.Props.VBR);

    EXPECT_EQ(propertiesOf(mono), "64 kbps, 44100 Hz, mono");
    EXPECT_EQ(props.Props.Channels, 1);
}

// An ID3v2 tag at the start of an MP3 (what tagging puts there) is skipped before the frames
// are walked: the properties of both editions and the length read from the headers are those of
// the file without it. The tag's bytes look like frames of another stream (MPEG-2.5 at 11025 Hz
// with changing bit rates), as a picture inside a tag may.
TEST_F(FilePropertiesTest, Mp3PropertiesSkipAnId3v2TagAtTheStart) {
    const std::string cbr = dir.file("cbr.mp3");
    ASSERT_TRUE(encode({"lame", "--quiet", "-b", "128", "-m", "s", noiseWav("noise.wav"), cbr}));
    std::ifstream in(cbr, std::ios::binary);
    const std::vector<uint8_t> audio{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    CompressedAudioHeader plain;
    ASSERT_TRUE(ReadCompressedAudioHeader(cbr, plain));

    // A tag of `body` bytes (syncsafe size), the footer flag set or not, filled with frame-like bytes.
    const auto tag = [](uint32_t body, bool footer) {
        std::vector<uint8_t> t = {'I',
                                  'D',
                                  '3',
                                  4,
                                  0,
                                  uint8_t(footer ? 0x10 : 0),
                                  uint8_t(body >> 21 & 0x7F),
                                  uint8_t(body >> 14 & 0x7F),
                                  uint8_t(body >> 7 & 0x7F),
                                  uint8_t(body & 0x7F)};
        for (uint32_t i = 0; i < body; ++i)
            t.push_back(i % 4 == 0   ? 0xFF
                        : i % 4 == 1 ? 0xE3
                        : i % 4 == 2 ? uint8_t(0x18 + (i / 4 % 7) * 0x10)
                                     : 0xC4);
        if (footer) {
            const std::vector<uint8_t> foot = {'3', 'D', 'I', 4, 0, 0x10, t[6], t[7], t[8], t[9]};
            t.insert(t.end(), foot.begin(), foot.end());
        }
        return t;
    };
    const struct {
        const char* name;
        std::vector<std::vector<uint8_t>> tags;
    } cases[] = {
        {"small", {tag(500, false)}},
        {"larger than the bytes read", {tag(9000, false)}},
        {"with a footer", {tag(700, true)}},
        {"two tags", {tag(300, false), tag(400, true)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tagged = dir.file(std::string("tagged-") + c.name + ".mp3");
        std::vector<uint8_t> bytes;
        for (const auto& t : c.tags)
            bytes.insert(bytes.end(), t.begin(), t.end());
        bytes.insert(bytes.end(), audio.begin(), audio.end());
        ASSERT_TRUE(writeBytes(tagged, bytes));

        EXPECT_EQ(propertiesOf(tagged), "128 kbps, 44100 Hz, stereo");
        const auto classic = ReadClassicMp3File(tagged);
        ASSERT_TRUE(classic.has_value());
        EXPECT_EQ(classic->info.bitRateKbps, 128);
        EXPECT_EQ(classic->info.sampleRateHz, 44100);
        CompressedAudioHeader header;
        ASSERT_TRUE(ReadCompressedAudioHeader(tagged, header));
        EXPECT_EQ(header.rateHz, 44100);
        EXPECT_DOUBLE_EQ(header.seconds, plain.seconds);
    }
}

TEST_F(FilePropertiesTest, OggFlacAndWmaSummaries) {
    const std::string wav = noiseWav("noise.wav");
    const std::string ogg = dir.file("a.ogg"), flac = dir.file("a.flac"), wma = dir.file("a.wma");
    ASSERT_TRUE(encode({"oggenc", "-Q", "-b", "128", "-o", ogg, wav}));
    ASSERT_TRUE(encode({"flac", "-s", "-f", "-o", flac, wav}));
    ASSERT_TRUE(encode({"ffmpeg", "-v", "error", "-y", "-i", wav, "-c:a", "wmav2", "-b:a", "128k", wma}));

    const std::string oggText = propertiesOf(ogg);
    EXPECT_EQ(oggText.rfind("128/", 0), 0u) << oggText;
    EXPECT_NE(oggText.find(" kbps, 44100 Hz, stereo"), std::string::npos) << oggText;

    const std::string flacText = propertiesOf(flac);
    EXPECT_NE(flacText.find(" kbps, 44100 Hz, 16 bit stereo"), std::string::npos) << flacText;

    const std::string wmaText = propertiesOf(wma);
    EXPECT_NE(wmaText.find(" kbps, 44100 Hz, stereo"), std::string::npos) << wmaText;
    EXPECT_EQ(wmaText.find(" bit "), std::string::npos) << wmaText;
}

TEST_F(FilePropertiesTest, MissingOggToolKeepsTheLastNominalRate) {
    const std::string wav = noiseWav("noise.wav", 2);
    const std::string first = dir.file("first.ogg"), second = dir.file("second.ogg");
    ASSERT_TRUE(encode({"oggenc", "-Q", "-b", "128", "-o", first, wav}));
    ASSERT_TRUE(encode({"oggenc", "-Q", "-b", "96", "-o", second, wav}));
    EXPECT_EQ(propertiesOf(second).rfind("96/", 0), 0u);
    EXPECT_EQ(propertiesOf(first).rfind("128/", 0), 0u);

    TempDir emptyPath;
    ScopedEnv path("PATH", emptyPath.path());
    const size_t lines = props.CaptureText.size();
    EXPECT_EQ(propertiesOf(second).rfind("128/", 0), 0u) << props.PropertiesText;
    EXPECT_EQ(props.CaptureText.size(), lines);
}

TEST_F(FilePropertiesTest, UnreadableFileSaysSo) {
    ASSERT_TRUE(writeFileOfSize(dir.file("junk.wav"), 400));
    EXPECT_EQ(propertiesOf(dir.file("junk.wav")), kPropertiesUnreadable);
    EXPECT_EQ(propertiesOf(dir.file("missing.mp3")), kPropertiesUnreadable);
}

// An MPEG-1 Layer III header: bit-rate index in the high nibble of b2, rate index in its bits 2-3.
void putHeader(std::vector<uint8_t>& bytes, size_t at, uint8_t b2, uint8_t b3 = 0x04) {
    bytes[at] = 0xFF;
    bytes[at + 1] = 0xFB;
    bytes[at + 2] = b2;
    bytes[at + 3] = b3;
}

TEST(MpegFrameWalk, StepsOverPaddedFramesAndStaysInsideTheBytesRead) {
    const struct {
        const char* what;
        size_t size;
        uint8_t rateBits;                                // sample-rate index << 2
        std::vector<std::pair<size_t, uint8_t>> headers; // position, bit-rate index
        int32_t sampleRate;
        bool vbr;
        int32_t bitRate; // -1: keeps the average
    } cases[] = {
        // 44100 Hz, 128 kbps padded frames at 0 and 418: the step of 417 finds no header and
        // moves to 418; the third frame (at 836) differs, which only a correct walk sees.
        {"44100 padded", 3105, 0x00, {{0, 9}, {418, 9}, {836, 10}}, 44100, true, -1},
        {"44100 constant", 3105, 0x00, {{0, 9}, {418, 9}, {836, 9}}, 44100, false, 128},
        // 48000 Hz: the step of 383 is moved to 384 by the header test.
        {"48000", 3105, 0x04, {{0, 9}, {384, 9}, {768, 11}}, 48000, true, -1},
        // 320 kbps at 44100 steps 1044 bytes, beyond 1000 bytes read: counted as not VBR.
        {"beyond the bytes", 1000, 0x00, {{0, 14}}, 44100, false, 320},
        // The second header's bytes end exactly at the last byte read.
        {"last bytes", 1048, 0x00, {{0, 14}, {1044, 14}}, 44100, false, 320},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes(c.size, 0);
        for (const auto& [at, index] : c.headers)
            putHeader(bytes, at, static_cast<uint8_t>((index << 4) | c.rateBits));
        FileProps p;
        p.BitRate = 777; // the average of the whole file
        ParseMpegHeader(bytes.data(), bytes.size(), p);
        EXPECT_EQ(p.SampleRate, c.sampleRate) << c.what;
        EXPECT_EQ(p.VBR, c.vbr) << c.what;
        EXPECT_EQ(p.BitRate, c.bitRate < 0 ? 777 : c.bitRate) << c.what;
        EXPECT_EQ(p.ChannelText, "stereo") << c.what;
    }
}

TEST(MpegFrameWalk, ReadsAFileOf3104BytesWhole) {
    TempDir dir;
    // 320 kbps frames at 32000 Hz are 1440 bytes; the step of 1439 is moved to 1440, and the
    // third frame's header at 2880 is read only when the file is read whole.
    std::vector<uint8_t> bytes(3104, 0);
    putHeader(bytes, 0, 0xE8, 0xC4);
    putHeader(bytes, 1440, 0xE8, 0xC4);
    putHeader(bytes, 2880, 0xD8, 0xC4);
    ASSERT_TRUE(writeBytes(dir.file("exact.mp3"), bytes));
    FileProps p;
    ParseMpegFile(dir.file("exact.mp3"), p);
    EXPECT_EQ(p.SampleRate, 32000);
    EXPECT_TRUE(p.VBR);
    EXPECT_EQ(p.ChannelText, "mono");

    // Under 1000 bytes: no walk (sample rate 0), the channel text stays.
    bytes.resize(999);
    ASSERT_TRUE(writeBytes(dir.file("small.mp3"), bytes));
    FileProps small;
    small.ChannelText = "stereo";
    ParseMpegFile(dir.file("small.mp3"), small);
    EXPECT_EQ(small.SampleRate, 0);
    EXPECT_EQ(small.ChannelText, "stereo");
}

TEST(NominalBitrate, TakesTheLastMatchingLineFromTheSecondOn) {
    const struct {
        std::vector<std::string> lines;
        int32_t result;
    } cases[] = {
        {{"x", "Nominal bitrate: 128.000000 kb/s"}, 128},
        {{"Nominal bitrate: 64.000000 kb/s"}, 0}, // the first line is not read
        {{"x", "Nominal bitrate: 112.000000 kb/s", "Nominal bitrate: 127.500000 kb/s"}, 128},
        {{"x", "Nominal bitrate: 126.500000 kb/s"}, 126}, // halves to even
        {{"x", "nominal bitrate: 96.000000 kb/s"}, 0},    // case-sensitive
        {{"x", "Nominal bitrate: 80.000000 kb/s", "Nominal bitrate: not set"}, 80},
        {{"x", "Nominal bitrate"}, 0},
        // Beyond the range of the result: the nearest bound, never an overflow.
        {{"x", "Nominal bitrate: 1e+300 kb/s"}, 2147483647},
        {{"x", "Nominal bitrate: -1e+300 kb/s"}, -2147483647 - 1},
        {{"x", "Nominal bitrate: nan kb/s"}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NominalBitrate(c.lines), c.result) << c.lines.back();
}

TEST(ConsoleTool, CollectsOutputLargerThanThePipeWhileTheToolRuns) {
    std::string out = "before\n";
    int ticks = 0;
    ASSERT_TRUE(runConsoleTool("seq", {"1", "200000"}, out, [&] { ++ticks; }));
    EXPECT_EQ(out.size(), 7 + 1288895u); // every line of seq's output, after the text that was there
    EXPECT_EQ(out.substr(out.size() - 7), "200000\n");

    std::string untouched = "kept";
    EXPECT_FALSE(runConsoleTool("no-such-tool-here", {}, untouched));
    EXPECT_EQ(untouched, "kept");
}

} // namespace
