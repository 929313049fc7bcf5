// FFmpeg loaded at run time: the table resolves against the versions the program was built for,
// a missing or wrong library is named in the failure, and every user of FFmpeg in a process
// where it cannot load fails with that message instead of crashing.
#include "platform/FfmpegLibrary.h"
#include "platform/MediaInfo.h"
#include "platform/PcmFileReader.h"
#include "platform/PlaybackDecoder.h"
#include "platform/WmaWriter.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

namespace {

TEST(FfmpegLibrary, LoadsTheBuiltVersionsOrNamesWhatIsMissing) {
    const FfmpegLibrary::Names built = FfmpegLibrary::builtNames();
    std::unique_ptr<FfmpegLibrary> library;
    ASSERT_TRUE(FfmpegLibrary::load(built, library)) << FfmpegLibrary::load(built, library).message();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->errorText(AVERROR_EOF), "End of file");

    auto with = [&](auto change) {
        FfmpegLibrary::Names names = built;
        change(names);
        return names;
    };
    const struct {
        const char* what;
        FfmpegLibrary::Names names;
        std::string named; // the text the failure must name
    } cases[] = {
        {"no libavutil", with([](auto& n) { n.avutil = "libavutil.so.999"; }), "libavutil.so.999"},
        {"no libavformat", with([](auto& n) { n.avformat = "libavformat.so.999"; }), "libavformat.so.999"},
        // A library of that name without FFmpeg's functions (another program's, or a stub).
        {"wrong libavcodec", with([](auto& n) { n.avcodec = "libm.so.6"; }),
         "libm.so.6 lacks the function avcodec_"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<FfmpegLibrary> out;
        const Result r = FfmpegLibrary::load(c.names, out);
        EXPECT_FALSE(r) << c.what;
        EXPECT_NE(r.message().find(c.named), std::string::npos) << c.what << ": " << r.message();
        EXPECT_EQ(out, nullptr) << c.what;
    }
}

// Nothing in this process loads the shared FFmpeg under its real names.
TEST(FfmpegLibrary, EveryUserFailsCleanlyWithoutTheLibraries) {
    setSharedFfmpegNames(
        {"libavutil.so.999", "libswresample.so.999", "libavcodec.so.999", "libavformat.so.999"});
    TempDir dir;
    const std::string wav = dir.file("a.wav");
    ASSERT_TRUE(writeToneWav(wav, 44100, 2, 16, 44100));
    const auto namesTheLibrary = [](const Result& r) {
        return !r && r.message().find("libavutil.so.999") != std::string::npos;
    };

    auto writer = createWmaWriter();
    const std::string wma = dir.file("a.wma");
    const Result opened = writer->open(wma, 44100, 2, 128000);
    EXPECT_TRUE(namesTheLibrary(opened)) << opened.message();
    EXPECT_FALSE(writer->isOpen());
    EXPECT_FALSE(std::filesystem::exists(wma));
    EXPECT_TRUE(wmaSupportedBitRates(44100, 2, {64000, 128000}).empty());

    // A PCM WAV's length and format come from its header, without FFmpeg; other files need it.
    auto media = createFfmpegMediaInfo();
    EXPECT_DOUBLE_EQ(media->lengthSeconds(wav), 1.0);
    StreamInfo info;
    ASSERT_TRUE(media->streamInfo(wav, info));
    EXPECT_EQ(std::tuple(info.rateHz, info.channels, info.pcmWav, info.seconds),
              std::tuple(44100, 2, true, 1.0));
    const std::string mp3 = dir.file("a.mp3");
    ASSERT_TRUE(writeBytes(mp3, {0xFF, 0xFB, 0x90, 0x00, 0, 0, 0, 0}));
    EXPECT_EQ(media->lengthSeconds(mp3), -1);
    StreamInfo mp3Info;
    EXPECT_TRUE(namesTheLibrary(media->streamInfo(mp3, mp3Info)));
    EXPECT_EQ(mp3Info.rateHz, 0);

    auto reader = createFfmpegPcmFileReader();
    EXPECT_TRUE(namesTheLibrary(reader->open(wav)));
    uint8_t buffer[64];
    EXPECT_EQ(reader->read(buffer, sizeof buffer), 0u);

    PlaybackDecoder decoder;
    EXPECT_TRUE(namesTheLibrary(decoder.open(wav)));
    std::vector<int16_t> samples;
    decoder.seek(10);
    EXPECT_FALSE(decoder.decode(samples));
    EXPECT_TRUE(samples.empty());
}

} // namespace
