// The earlier edition's format labels and conversion caption for each format and mode.
#include "classic/ClassicTexts.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds settings with the format set first and then lets the case's lambda change only the fields
// it needs. Every other field keeps its AppSettingsData default, so a case that sets no bit rate,
// such as dual channel, expects whatever text those defaults give.
AppSettingsData with(OutputFormat format, const std::function<void(AppSettingsData&)>& change) {
    AppSettingsData s;
    s.Format = format;
    change(s);
    return s;
}

TEST(ClassicFormatLabels, ByFormatAndMode) {
    struct Case {
        const char* name;
        AppSettingsData settings;
        // The expected values are written in the order of ClassicFormatLabels' members: format,
        // icon name, rate text, rate x, bits visible, bits text, stereo text and stereo x.
        ClassicFormatLabels expected;
    } const cases[] = {
        {"WAV mono 8 bit",
         with(OutputFormat::Wav,
              [](AppSettingsData& s) {
                  // WAV shows its rate in Hz, and it is the only case here whose bits text is
                  // visible.
                  s.SampleRate = 22050;
                  s.BitsPerSample = 8;
                  s.Channels = 1;
              }),
         {"WAV", "ImageWav", "22050 Hz", 164, true, "8 bit", "单音", 246}},
        {"MP3 stereo",
         with(OutputFormat::Mp3, [](AppSettingsData& s) { s.Mp3BitRate = 192; }),
         {"MP3", "ImageMP3", "192 kbps", 175, false, "", "立体声", 246}},
        {"MP3 joint stereo VBR",
         with(OutputFormat::Mp3,
              [](AppSettingsData& s) {
                  // Mode 1 and mode 2 (dual channel below) both expect rate x 153 and stereo x
                  // 224. With Mp3Vbr set, the rate text becomes the minimum-to-maximum range, so
                  // 32 and 320 give "32-320 kbps".
                  s.Mp3Mode = 1;
                  s.Mp3Vbr = true;
                  s.Mp3MinBitRate = 32;
                  s.Mp3MaxBitRate = 320;
              }),
         {"MP3", "ImageMP3", "32-320 kbps", 153, false, "", "联合立体声", 224}},
        {"MP3 dual channel",
         with(OutputFormat::Mp3, [](AppSettingsData& s) { s.Mp3Mode = 2; }),
         {"MP3", "ImageMP3", "128 kbps", 153, false, "", "双声道", 224}},
        {"MP3 mono VBR",
         with(OutputFormat::Mp3,
              [](AppSettingsData& s) {
                  s.Mp3Mode = 3;
                  s.Mp3Vbr = true;
                  s.Mp3MinBitRate = 64;
                  s.Mp3MaxBitRate = 160;
              }),
         {"MP3", "ImageMP3", "64-160 kbps", 170, false, "", "单音", 246}},
        {"WMA mono, recording channels stereo",
         with(OutputFormat::Wma,
              [](AppSettingsData& s) {
                  // The channel label follows WmaChannels, not Channels. One WMA channel gives the
                  // mono label even though recording is set to two channels.
                  s.WmaBitRate = 96;
                  s.WmaChannels = 1;
                  s.Channels = 2;
              }),
         {"WMA", "ImageWMA", "96 kbps", 175, false, "", "单音", 246}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ClassicFormatLabels l = DescribeClassicFormat(c.settings);
        EXPECT_EQ(l.format, c.expected.format);
        EXPECT_EQ(l.iconName, c.expected.iconName);
        EXPECT_EQ(l.rateText, c.expected.rateText);
        EXPECT_EQ(l.rateX, c.expected.rateX);
        EXPECT_EQ(l.bitsVisible, c.expected.bitsVisible);
        // bitsText is compared only when the labels mark it visible. The empty bits texts of the
        // hidden cases are never checked.
        if (l.bitsVisible) {
            EXPECT_EQ(l.bitsText, c.expected.bitsText);
        }
        EXPECT_EQ(l.stereoText, c.expected.stereoText);
        EXPECT_EQ(l.stereoX, c.expected.stereoX);
    }
}

// The caption is built from the MP3 settings even when the output format is WAV. At a constant
// rate it shows Mp3BitRate.
TEST(ClassicConvertCaption, ConstantOrVariableRate) {
    EXPECT_EQ(ClassicConvertCaption(with(OutputFormat::Wav, [](AppSettingsData& s) { s.Mp3BitRate = 128; })),
              "转换为 MP3 (128 kbps)");
    EXPECT_EQ(ClassicConvertCaption(with(OutputFormat::Wav,
                                         [](AppSettingsData& s) {
                                             // With VBR on, the caption shows the
                                             // minimum-to-maximum range instead, so 40 and 256
                                             // give "40-256 kbps".
                                             s.Mp3Vbr = true;
                                             s.Mp3MinBitRate = 40;
                                             s.Mp3MaxBitRate = 256;
                                         })),
              "转换为 MP3 (40-256 kbps)");
}

} // namespace
