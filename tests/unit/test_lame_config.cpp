// The encoder's configuration record, byte by byte: offsets, sizes and values of every field as
// the library reads them, for a recording and for a VBR conversion.
#include "classic/LameLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// One little-endian field of the record: where it starts, how many bytes it takes, and what it
// must hold.
struct Field {
    size_t offset;
    size_t size;
    uint32_t value;
};

// Builds the value low byte first; for example, the bytes 02 FD at offset 92 read as 0xFD02.
uint32_t readLe(const uint8_t* bytes, size_t offset, size_t size) {
    uint32_t v = 0;
    for (size_t i = 0; i < size; ++i)
        v |= uint32_t(bytes[offset + i]) << (8 * i);
    return v;
}

// The record must be exactly 331 bytes. The table must cover offsets 0 to 93 with no gap, because
// each field has to start where the previous one ended. All bytes from 94 to the end must be zero.
void expectRecord(const BeConfig& config, const std::vector<Field>& table) {
    ASSERT_EQ(sizeof config, 331u);
    uint8_t bytes[331];
    std::memcpy(bytes, &config, sizeof bytes);
    size_t next = 0;
    for (const Field& f : table) {
        EXPECT_EQ(f.offset, next) << "gap before offset " << f.offset;
        EXPECT_EQ(readLe(bytes, f.offset, f.size), f.value) << "field at offset " << f.offset;
        next = f.offset + f.size;
    }
    EXPECT_EQ(next, 94u);
    for (size_t i = 94; i < 331; ++i)
        ASSERT_EQ(bytes[i], 0) << "reserved byte " << i;
}

// The fields both records share, with the values that differ passed in.
std::vector<Field> table(uint32_t rate, uint32_t mode, uint32_t bitRate, uint32_t maxBitRate,
                         uint32_t privateFlag, uint32_t copyright, uint32_t original, uint32_t vbr,
                         uint32_t vbrQuality) {
    // Offset 8 holds 331, the record's own size. Each flag is written as 0xFFFFFFFF when set and 0
    // when clear.
    return {{0, 4, 256},          {4, 4, 1},           {8, 4, 331},         {12, 4, rate},
            {16, 4, 0},           {20, 4, mode},       {24, 4, bitRate},    {28, 4, maxBitRate},
            {32, 4, 0xFFFFFFFF},  {36, 4, 1},          {40, 4, 0},          {44, 4, 0},
            {48, 4, privateFlag}, {52, 4, 0},          {56, 4, copyright},  {60, 4, original},
            {64, 4, 0},           {68, 4, vbr},        {72, 4, vbrQuality}, {76, 4, 0},
            {80, 4, 0},           {84, 4, 0xFFFFFFFF}, {88, 4, 0},          {92, 2, 0xFD02}};
}

// Without VBR, offset 24 carries bitRateKbps (192) and the minimum of 64 appears nowhere. Joint
// stereo puts 1 at offset 20, and vbrQuality is still written as 3.
TEST(LameConfigRecord, ConstantBitRateRecording) {
    Mp3EncoderOptions options;
    options.bitRateKbps = 192;
    options.minBitRateKbps = 64;
    options.maxBitRateKbps = 256;
    options.copyright = true;
    options.vbrQuality = 3;
    expectRecord(MakeBeConfig(options, 44100, kBeModeJointStereo),
                 table(44100, 1, 192, 256, 0, 0xFFFFFFFF, 0, 0, 3));
}

// With VBR, offset 24 carries the minimum rate (40) instead of bitRateKbps (128). Mono puts 3 at
// offset 20.
TEST(LameConfigRecord, VbrCarriesMinimumAndMaximum) {
    Mp3EncoderOptions options;
    options.bitRateKbps = 128;
    options.minBitRateKbps = 40;
    options.maxBitRateKbps = 224;
    options.vbr = true;
    options.vbrQuality = 8;
    options.original = true;
    options.privateFlag = true;
    expectRecord(MakeBeConfig(options, 22050, kBeModeMono),
                 table(22050, 3, 40, 224, 0xFFFFFFFF, 0, 0xFFFFFFFF, 0xFFFFFFFF, 8));
}

// The code is printed as an unsigned decimal, so the largest 32-bit value appears in full.
TEST(LameConfigRecord, ErrorText) {
    EXPECT_EQ(BeErrorText(2), "BE_ERR code-2");
    EXPECT_EQ(BeErrorText(4294967295u), "BE_ERR code-4294967295");
}

} // namespace
