// A PCM WAV's length and format from its header alone: whole frames of a data chunk that lies inside the
// file, past any chunks before it; everything else is left to the decoder (-1).
#include "platform/WavLength.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

struct Wav {
    uint16_t formatTag = 1;
    uint16_t channels = 2;
    uint32_t rateHz = 44100;
    uint16_t bits = 16;
    std::vector<std::pair<std::string, uint32_t>> chunksBefore = {}; // id and odd or even length
    uint32_t dataBytes = 44100 * 4;
    uint32_t dataBytesStated = 0xFFFFFFFF; // the data chunk's length field; default: dataBytes
    const char* riff = "RIFF";
};

std::vector<uint8_t> bytesOf(const Wav& w) {
    std::vector<uint8_t> out(w.riff, w.riff + 4);
    putLe(out, 0, 4); // the RIFF length is not what a reader goes by
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLe(out, 16, 4);
    putLe(out, w.formatTag, 2);
    putLe(out, w.channels, 2);
    putLe(out, w.rateHz, 4);
    putLe(out, w.rateHz * w.channels * w.bits / 8, 4);
    putLe(out, w.channels * w.bits / 8, 2);
    putLe(out, w.bits, 2);
    for (const auto& [id, size] : w.chunksBefore) {
        out.insert(out.end(), id.begin(), id.end());
        putLe(out, size, 4);
        out.insert(out.end(), size + (size & 1), 'x');
    }
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    putLe(out, w.dataBytesStated == 0xFFFFFFFF ? w.dataBytes : w.dataBytesStated, 4);
    out.insert(out.end(), w.dataBytes, 0);
    return out;
}

TEST(PcmWavSeconds, ReadsTheHeaderOrLeavesTheFileToTheDecoder) {
    const struct {
        const char* what;
        Wav wav;
        double seconds;
    } cases[] = {
        {"canonical 16-bit stereo", {}, 1.0},
        {"8-bit mono at 8 kHz", {.channels = 1, .rateHz = 8000, .bits = 8, .dataBytes = 4000}, 0.5},
        {"chunks before the data, one of odd length",
         {.chunksBefore = {{"LIST", 27}, {"fact", 4}}, .dataBytes = 22050 * 4},
         0.5},
        {"a partial frame at the end counts as nothing", {.dataBytes = 44100 * 4 + 3}, 1.0},
        {"the data chunk's length only, not the bytes after it",
         {.dataBytes = 8820, .dataBytesStated = 4400},
         1100.0 / 44100},
        {"data stated longer than the file", {.dataBytes = 4410, .dataBytesStated = 44100}, -1},
        {"data of length zero (a program died)", {.dataBytes = 4410, .dataBytesStated = 0}, -1},
        {"floating-point samples", {.formatTag = 3, .bits = 32}, -1},
        {"extensible format", {.formatTag = 0xFFFE}, -1},
        {"no RIFF", {.riff = "RIFX"}, -1},
        {"rate zero", {.rateHz = 0}, -1},
        {"12-bit samples", {.bits = 12}, -1},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const std::string path = dir.file("a.wav");
        ASSERT_TRUE(writeBytes(path, bytesOf(c.wav))) << c.what;
        EXPECT_DOUBLE_EQ(PcmWavSeconds(path), c.seconds) << c.what;
        PcmWavHeader header;
        EXPECT_EQ(ReadPcmWavHeader(path, header), c.seconds >= 0) << c.what;
        if (c.seconds >= 0) {
            EXPECT_EQ(std::tuple(header.rateHz, header.channels, header.bits),
                      std::tuple(int(c.wav.rateHz), int(c.wav.channels), int(c.wav.bits)))
                << c.what;
        }
    }
    const std::vector<uint8_t> whole = bytesOf({});
    ASSERT_TRUE(writeBytes(dir.file("cut.wav"), std::vector<uint8_t>(whole.begin(), whole.begin() + 30)));
    EXPECT_EQ(PcmWavSeconds(dir.file("cut.wav")), -1);
    EXPECT_EQ(PcmWavSeconds(dir.file("missing.wav")), -1);
}

} // namespace
