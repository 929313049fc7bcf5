// The earlier edition's properties texts from WAV headers and MPEG audio frame headers.
#include "classic/MP3Info.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

// A buffer of `size` bytes holding a frame header at `at`.
std::vector<uint8_t> withHeader(uint8_t b1, uint8_t b2, uint8_t b3, size_t at = 0, size_t size = 3104) {
    // Fills `size` zero bytes and puts the sync byte 0xFF at `at`, followed by the three given
    // header bytes.
    std::vector<uint8_t> bytes(size, 0);
    bytes[at] = 0xFF;
    bytes[at + 1] = b1;
    bytes[at + 2] = b2;
    bytes[at + 3] = b3;
    return bytes;
}

// Second byte: sync bits, version bits (11 MPEG-1, 10 MPEG-2, 00 MPEG-2.5), layer III, no CRC.
constexpr uint8_t kMpeg1 = 0xFB, kMpeg2 = 0xF3, kMpeg25 = 0xE3;

// The third byte's high nibble picks the bit rate and its bits 2 and 3 pick the sample rate. The
// top two bits of the fourth byte give the mode: 11 means one channel, and every other value means
// two. Sample rates are shown in whole kHz, cut down, and index 15 (0xF0) shows 0 kbps.
TEST(ClassicMp3Header, Texts) {
    struct Case {
        uint8_t versionByte, rateByte, modeByte;
        const char* text;
        int channels;
    } const cases[] = {
        {kMpeg1, 0x90, 0x40, "128 kbps 44 kHz 联合立体声", 2},
        {kMpeg1, 0xE4, 0x00, "320 kbps 48 kHz 立体声", 2},
        {kMpeg1, 0x18, 0xC0, "32 kbps 32 kHz 单音", 1},
        {kMpeg1, 0xF0, 0x80, "0 kbps 44 kHz 双声道", 2},
        {kMpeg2, 0x90, 0x00, "64 kbps 22 kHz 立体声", 2},     // index 9: 128 / 2
        {kMpeg2, 0x50, 0xC0, "40 kbps 22 kHz 单音", 1},       // index 5: 64 / 2 = 32, moved to 40
        {kMpeg2, 0x80, 0x40, "64 kbps 22 kHz 联合立体声", 2}, // index 8: 112 / 2 = 56, moved to 64
        {kMpeg2, 0x14, 0x00, "32 kbps 24 kHz 立体声", 2},     // 32 / 2 = 16, moved to 32
        {kMpeg25, 0x50, 0xC0, "32 kbps 11 kHz 单音", 1},      // 64 / 4 = 16, moved to 32
        {kMpeg25, 0x90, 0x00, "40 kbps 11 kHz 立体声", 2},    // 128 / 4 = 32, moved to 40
        {kMpeg25, 0x24, 0x00, "16 kbps 12 kHz 立体声", 2},    // 40 / 4 = 10, moved to 16
    };
    for (const Case& c : cases) {
        const auto info = ParseClassicMp3Header(withHeader(c.versionByte, c.rateByte, c.modeByte));
        ASSERT_TRUE(info) << c.text;
        EXPECT_EQ(info->text, c.text);
        EXPECT_EQ(info->channels, c.channels) << c.text;
    }
}

// A 0xFF whose next byte is below 0xE0 is passed over, so the real header at 3100 is still found.
TEST(ClassicMp3Header, OnlyTheFirstHeaderInTheSearchedRangeCounts) {
    auto bytes = withHeader(kMpeg1, 0x90, 0x40, 3100);
    bytes[10] = 0xFF; // followed by a byte below 0xE0: no header
    bytes[11] = 0xD0;
    ASSERT_TRUE(ParseClassicMp3Header(bytes));
    EXPECT_EQ(ParseClassicMp3Header(bytes)->bitRateKbps, 128);

    EXPECT_FALSE(ParseClassicMp3Header(withHeader(kMpeg1, 0x90, 0x40, 3101)));
    // Two headers are present, MPEG-1 at 40 and MPEG-2 at 700; the earlier one decides the text.
    auto two = withHeader(kMpeg2, 0x90, 0x00, 700);
    two[40] = 0xFF;
    two[41] = kMpeg1;
    two[42] = 0xE4;
    EXPECT_EQ(ParseClassicMp3Header(two)->text, "320 kbps 48 kHz 立体声");
    EXPECT_FALSE(ParseClassicMp3Header(std::vector<uint8_t>(3104, 0)));
    EXPECT_FALSE(ParseClassicMp3Header(std::vector<uint8_t>{0xFF, 0xFB}));
}

// A 1000-byte file is accepted and 999 bytes is refused, as is a missing file. When the last 128
// bytes start with "TAG", hasTag is set and `tail` holds those bytes.
TEST(ClassicMp3File, SizeLimitAndTagBlock) {
    TempDir dir;
    auto bytes = withHeader(kMpeg2, 0x90, 0x00, 0, 1000);
    std::copy_n("TAGtitle", 8, bytes.end() - 128);
    std::ofstream(dir.file("a.mp3"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), 1000);
    const auto file = ReadClassicMp3File(dir.file("a.mp3"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->info.text, "64 kbps 22 kHz 立体声");
    EXPECT_TRUE(file->hasTag);
    EXPECT_EQ(file->tail[3], 't');

    std::ofstream(dir.file("short.mp3"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), 999);
    EXPECT_FALSE(ReadClassicMp3File(dir.file("short.mp3")));
    EXPECT_FALSE(ReadClassicMp3File(dir.file("missing.mp3")));
}

// Lays out the header little-endian: "RIFF" at 0, "WAVEfmt " at 8, the format tag at 20, channels
// at 22, sample rate at 24 and bits per sample at 34. All other bytes are zero, and the default
// size is 50.
std::vector<uint8_t> wavHead(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                             size_t size = 50) {
    std::vector<uint8_t> h(size, 0);
    std::copy_n("RIFF", 4, h.begin());
    std::copy_n("WAVEfmt ", 8, h.begin() + 8);
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            h[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    put(20, tag, 2);
    put(22, channels, 2);
    put(24, rate, 4);
    put(34, bits, 2);
    return h;
}

// The rate is shown in whole kHz, cut down (22050 gives 22). A format tag other than 1, a header
// shorter than 50 bytes, or a missing "RIFF" is refused.
TEST(ClassicWavHeader, TextsAndRefusals) {
    struct Case {
        uint16_t channels;
        uint32_t rate;
        uint16_t bits;
        const char* text;
    } const cases[] = {{2, 44100, 16, "44 kHz 16bit 立体声"},
                       {1, 22050, 8, "22 kHz 8bit 单音"},
                       {1, 11025, 16, "11 kHz 16bit 单音"},
                       {2, 96000, 16, "96 kHz 16bit 立体声"}};
    for (const Case& c : cases) {
        const auto info = ReadClassicWavInfo(wavHead(1, c.channels, c.rate, c.bits));
        ASSERT_TRUE(info) << c.text;
        EXPECT_EQ(info->text, c.text);
        EXPECT_EQ(info->channels, c.channels);
        EXPECT_EQ(info->sampleRateHz, int(c.rate));
    }
    EXPECT_FALSE(ReadClassicWavInfo(wavHead(3, 2, 44100, 32)));     // IEEE float
    EXPECT_FALSE(ReadClassicWavInfo(wavHead(1, 2, 44100, 16, 49))); // too short
    auto notRiff = wavHead(1, 2, 44100, 16);
    notRiff[0] = 'X';
    EXPECT_FALSE(ReadClassicWavInfo(notRiff));
}

// Unlike the MP3 and WAV texts, this one shows the rate in full hertz.
TEST(ClassicWma, Text) {
    EXPECT_EQ(ClassicWmaText(44100, 1), "44100 Hz, 单音");
    EXPECT_EQ(ClassicWmaText(44100, 2), "44100 Hz, 立体声");
}

} // namespace
