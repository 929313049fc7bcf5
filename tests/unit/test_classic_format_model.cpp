// The earlier edition's format dialog as data: items shown for settings, settings written back
// for chosen items, the device's format mask at 96 and 48 kHz, and the WMA rate list.
#include "classic/ClassicFormatModel.h"
#include "classic/ClassicTexts.h"

#include <gtest/gtest.h>

namespace {

// WMA rates in bits per second; the dialog lists them in kbps, 128, 96, 64, 48.
const std::vector<int> kWmaRates{128000, 96000, 64000, 48000};

// Mono sits at a different item in each list: MP3 mode item 2 stores Mp3Mode 3, and channel item 1
// stores 1 for WAV and WMA. Closing returns no error text when the mask allows the choice.
TEST(ClassicFormatModel, MonoInAnyChannelListStoresOneChannel) {
    struct Case {
        OutputFormat format;
        const char* label;
    } const cases[] = {{OutputFormat::Mp3, "单音"}, {OutputFormat::Wav, "单音"}, {OutputFormat::Wma, "单音"}};
    for (const Case& c : cases) {
        AppSettingsData s;
        ClassicFormatSelection sel = ClassicFormatShow(s, kWmaRates);
        sel.format = c.format;
        sel.mp3Mode = 2;     // 单声道
        sel.wavChannels = 1; // 单声道
        sel.wmaChannels = 1; // 单声道
        EXPECT_EQ(ClassicFormatClose(sel, 0xFFFFF, s), std::nullopt);
        EXPECT_EQ(ClassicFormatLists::kMp3Modes[2].text, std::string("单声道"));
        EXPECT_EQ(s.Mp3Mode, 3);
        EXPECT_EQ(s.Channels, 1);
        EXPECT_EQ(s.WmaChannels, 1);
        EXPECT_EQ(DescribeClassicFormat(s).stereoText, c.label);
    }
}

// Settings found in their lists select their item. 192 kbps is MP3 item 10, 22050 Hz is WAV item
// 3, 8-bit is bits item 1, and 64 kbps is WMA item 2. Values not offered fall back to item 0 or,
// for the maximum bit rate, the last item 13. Quality 12 lands on item 8.
TEST(ClassicFormatModel, ShowFindsValuesAndFallsBackToTheFirstOrLastItem) {
    AppSettingsData s;
    s.Format = OutputFormat::Wma;
    s.Mp3BitRate = 192;
    s.Mp3MinBitRate = 33;  // not in the list: first item
    s.Mp3MaxBitRate = 999; // not in the list: last item
    s.Mp3Mode = 2;         // dual channel is not offered: first item
    s.Mp3Quality = 12;
    s.SampleRate = 22050;
    s.Channels = 1;
    s.BitsPerSample = 8;
    s.WmaChannels = 1;
    s.WmaBitRate = 64;
    const ClassicFormatSelection sel = ClassicFormatShow(s, kWmaRates);
    EXPECT_EQ(sel.format, OutputFormat::Wma);
    EXPECT_EQ(sel.mp3BitRate, 10);
    EXPECT_EQ(sel.mp3MinBitRate, 0);
    EXPECT_EQ(sel.mp3MaxBitRate, 13);
    EXPECT_EQ(sel.mp3Mode, 0);
    EXPECT_EQ(sel.vbrQuality, 8);
    EXPECT_EQ(sel.wavRate, 3);
    EXPECT_EQ(sel.wavChannels, 1);
    EXPECT_EQ(sel.wavBits, 1);
    EXPECT_EQ(sel.wmaChannels, 1);
    EXPECT_EQ(sel.wmaRatesKbps, (std::vector<int>{128, 96, 64, 48}));
    EXPECT_EQ(sel.wmaRate, 2);

    // Closing without a change keeps every offered value and takes the items shown for the rest.
    AppSettingsData closed = s;
    EXPECT_EQ(ClassicFormatClose(sel, 0, closed), std::nullopt);
    EXPECT_EQ(closed.Mp3BitRate, 192);
    EXPECT_EQ(closed.Mp3MinBitRate, 32);
    EXPECT_EQ(closed.Mp3MaxBitRate, 320);
    EXPECT_EQ(closed.Mp3Mode, 0);
    EXPECT_EQ(closed.Mp3Quality, 8);
    EXPECT_EQ(closed.SampleRate, 22050);
    EXPECT_EQ(closed.BitsPerSample, 8);
    EXPECT_EQ(closed.WmaBitRate, 64);
    EXPECT_EQ(closed.Format, OutputFormat::Wma);
}

// From the other tests, channels item 1 is mono and bits item 1 is 8-bit, so 96000 Hz uses 0x10000
// to 0x80000 and 48000 Hz uses 0x1000 to 0x8000. Each combination passes with its bit alone.
// Without its bit, closing returns the error text and sets SampleRate to 44100.
TEST(ClassicFormatModel, HighRatesNeedTheirBitInTheDeviceMask) {
    struct Case {
        int rateItem; // 0: 96000, 1: 48000
        int channelsItem, bitsItem;
        uint32_t bit;
    } const cases[] = {{0, 1, 1, 0x10000}, {0, 0, 1, 0x20000}, {0, 1, 0, 0x40000}, {0, 0, 0, 0x80000},
                       {1, 1, 1, 0x1000},  {1, 0, 1, 0x2000},  {1, 1, 0, 0x4000},  {1, 0, 0, 0x8000}};
    for (const Case& c : cases) {
        AppSettingsData s;
        ClassicFormatSelection sel = ClassicFormatShow(s, kWmaRates);
        sel.wavRate = c.rateItem;
        sel.wavChannels = c.channelsItem;
        sel.wavBits = c.bitsItem;
        EXPECT_EQ(ClassicFormatClose(sel, c.bit, s), std::nullopt) << std::hex << c.bit;
        EXPECT_EQ(s.SampleRate, c.rateItem == 0 ? 96000 : 48000);
        EXPECT_EQ(ClassicFormatClose(sel, 0xFFFFF & ~c.bit, s), std::string("不支持的格式!"))
            << std::hex << c.bit;
        EXPECT_EQ(s.SampleRate, 44100);
    }
}

// The rates refill as kbps. The current 128 is not among them, so item 0 is selected; an empty
// rate list returns false.
TEST(ClassicFormatModel, WmaRateListRefills) {
    ClassicFormatSelection sel;
    EXPECT_TRUE(ClassicFillWmaRates(sel, {48000, 32000}, 128));
    EXPECT_EQ(sel.wmaRatesKbps, (std::vector<int>{48, 32}));
    EXPECT_EQ(sel.wmaRate, 0);
    EXPECT_FALSE(ClassicFillWmaRates(sel, {}, 128));
}

} // namespace
