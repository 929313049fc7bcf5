// The earlier edition's two captures against a private PulseAudio daemon whose default source is
// a pipe: MP3 recordings through the in-process encoder, and WAV/WMA recordings captured in their
// own format in halves of 20 buffers. The files are decoded and compared with what was captured.
#include "classic/ClassicCapture.h"
#include "classic/MP3Record.h"
#include "engine/WavRecord.h"
#include "tests/support/AudioProbe.h"
#include "tests/support/FakeWaveIn.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sys/ioctl.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Start looks for liblame_enc.so in this folder. An unset TESSIVOX_BIN gives an empty folder, and
// the library-missing test shows that a folder without the library fails Start.
std::string programFolder() {
    const char* bin = std::getenv("TESSIVOX_BIN");
    return bin ? bin : "";
}

// At 44100 Hz, samplesPerChunk is this times the channels: 9216 samples for stereo, 4608 for mono.
constexpr int kChunkFrames = 4 * 1152; // the encoder's chunk at 44100 Hz

// Frames first..first+count of a 440 Hz stereo sine with a ramp on the right, so that lost or
// repeated frames change the bytes.
std::vector<int16_t> frames(int first, int count) {
    // The values are interleaved as left and right, so the vector holds 2 × count values. The
    // right channel is (i × 7) masked to 15 bits; for example, frame 5000 gives 35000 & 0x7FFF =
    // 2232.
    std::vector<int16_t> s;
    for (int i = first; i < first + count; ++i) {
        s.push_back(int16_t(8000 * std::sin(2 * M_PI * 440.0 * i / 44100.0)));
        s.push_back(int16_t((i * 7) & 0x7FFF));
    }
    return s;
}

class ClassicCapturePulse : public ::testing::Test {
protected:
    // Every test of the fixture stops at once, with the daemon's error, if the private PulseAudio
    // did not start.
    void SetUp() override { ASSERT_TRUE(pulse.started()) << pulse.error(); }
    // Frames are numbered from first, so consecutive sends continue one signal. writeFrames takes
    // a frame count, not a sample count.
    bool send(int first, int count) {
        const auto s = frames(first, count);
        return pulse.writeFrames(s.data(), size_t(count));
    }
    // Waits until the pipe source has read everything written into its FIFO.
    bool fifoDrained() {
        // A second writer on the FIFO, opened without blocking. FIONREAD on it reports the bytes
        // the source has not read yet.
        const int fd = ::open(pulse.fifoPath().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        const bool drained = waitUntil([fd] {
            int pending = 0;
            return ::ioctl(fd, FIONREAD, &pending) == 0 && pending == 0;
        });
        ::close(fd);
        // An empty FIFO only means the source has read the bytes. The pause gives them time to
        // reach the capture stream before the caller checks its buffers.
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // from the source to the stream
        return drained;
    }

    // Members are built in declaration order, so the daemon is running before createPulseWaveIn
    // connects. They are destroyed in the reverse order.
    PrivatePulse pulse;
    TempDir dir{"tessivox-classic"};
    std::unique_ptr<WaveIn> waveIn = createPulseWaveIn();
};

TEST_F(ClassicCapturePulse, Mp3RecordingDecodesToTheCapturedLength) {
    struct Case {
        const char* name;
        int32_t mode;
        int channels;
    } const cases[] = {{"joint stereo", kBeModeJointStereo, 2}, {"mono", kBeModeMono, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string("录制") + (c.channels == 1 ? "001" : "002") + ".mp3");
        Mp3Recorder recorder(*waveIn);
        const Result started = recorder.Start(path, {}, c.mode, programFolder());
        ASSERT_TRUE(started) << started.error;
        // For example, 4608 × 2 = 9216 samples per chunk in joint stereo and 4608 in mono.
        ASSERT_EQ(recorder.samplesPerChunk(), uint32_t(kChunkFrames * c.channels));

        // 12 chunks of 4608 frames are 55296 frames.
        const int captured = 12 * kChunkFrames;
        ASSERT_TRUE(send(0, captured));
        // Each Tick must succeed while the test waits for all 12 chunks to be encoded.
        ASSERT_TRUE(waitUntil([&] {
            EXPECT_TRUE(recorder.Tick());
            return recorder.encodedChunks() == 12;
        })) << recorder.encodedChunks();
        ASSERT_TRUE(recorder.Stop());
        EXPECT_FALSE(recorder.isRecording());

        const DecodedAudio audio = decodeAudio(path);
        ASSERT_TRUE(audio.ok) << audio.error;
        EXPECT_EQ(audio.rateHz, 44100);
        EXPECT_EQ(audio.channels, c.channels);
        // The encoder's delay and padding add fewer than three MPEG frames of 1152.
        EXPECT_GE(audio.frames, captured);
        EXPECT_LT(audio.frames, captured + 3 * 1152);
    }
}

// Stop encodes what was captured but not yet handed over, and pause captures nothing.
TEST_F(ClassicCapturePulse, Mp3PauseCapturesNothingAndStopKeepsTheLastBuffers) {
    const std::string path = dir.file("录制001.mp3");
    Mp3Recorder recorder(*waveIn);
    ASSERT_TRUE(recorder.Start(path, {}, kBeModeStereo, programFolder()));
    ASSERT_TRUE(send(0, 5 * kChunkFrames));
    ASSERT_TRUE(waitUntil([&] {
        EXPECT_TRUE(recorder.Tick());
        return recorder.encodedChunks() == 5;
    }));
    // While paused, 6 chunks are written and drained, and no buffer may fill.
    recorder.Pause();
    ASSERT_TRUE(send(0, 6 * kChunkFrames));
    ASSERT_TRUE(fifoDrained());
    EXPECT_EQ(recorder.fullBuffers(), 0);
    recorder.Resume();
    // Frames resume at 5 × 4608, so the file holds one unbroken signal of 8 chunks.
    ASSERT_TRUE(send(5 * kChunkFrames, 3 * kChunkFrames));
    ASSERT_TRUE(waitUntil([&] { return recorder.fullBuffers() == 3; }));
    // Stop must encode the 3 full buffers no Tick has taken: 5 + 3 = 8 chunks.
    ASSERT_TRUE(recorder.Stop()); // no tick in between
    EXPECT_EQ(recorder.encodedChunks(), 8);

    const DecodedAudio audio = decodeAudio(path);
    ASSERT_TRUE(audio.ok) << audio.error;
    EXPECT_GE(audio.frames, 8 * kChunkFrames);
    EXPECT_LT(audio.frames, 8 * kChunkFrames + 3 * 1152);
}

TEST(Mp3Recorder, FullBuffersAreEncodedOnceInSequenceOrder) {
    QueueFakeWaveIn waveIn;
    TempDir dir("tessivox-classic");
    Mp3Recorder recorder(waveIn);
    ASSERT_TRUE(recorder.Start(dir.file("a.mp3"), {}, kBeModeStereo, programFolder()));
    // Buffers are filled in the order 2, 0, 1 with the numbers 300, 100, 200. The tick must
    // requeue them as 0, 1, 2, the order of those numbers. Buffer 3, filled with false, stays
    // untouched.
    waveIn.fill(2, 300);
    waveIn.fill(0, 100);
    waveIn.fill(1, 200);
    waveIn.fill(3, 400, false); // half full: not yet
    ASSERT_TRUE(recorder.Tick());
    EXPECT_EQ(waveIn.requeued, (std::vector<QueueFakeWaveIn::Requeue>{{0, 41}, {1, 42}, {2, 43}}));
    // A second tick finds nothing new, so the count stays at 3.
    ASSERT_TRUE(recorder.Tick());
    EXPECT_EQ(recorder.encodedChunks(), 3);
    EXPECT_TRUE(recorder.Stop());
    EXPECT_EQ(waveIn.closeCalls, 1);
}

TEST(Mp3Recorder, StartFailuresLeaveNothingOpen) {
    QueueFakeWaveIn waveIn;
    TempDir dir("tessivox-classic");
    TempDir noLibrary("tessivox-nolame");
    Mp3Recorder recorder(waveIn);

    // The first two failures, no library and mode 9, come before the wave input is opened.
    Result r = recorder.Start(dir.file("a.mp3"), {}, kBeModeStereo, noLibrary.path());
    EXPECT_EQ(r.error, "找不到 liblame_enc.so");
    EXPECT_EQ(waveIn.openCalls, 0);

    r = recorder.Start(dir.file("a.mp3"), {}, 9, programFolder());
    EXPECT_EQ(r.error, "BE_ERR code-2");
    EXPECT_EQ(waveIn.openCalls, 0);

    waveIn.failure = "Connection refused";
    r = recorder.Start(dir.file("a.mp3"), {}, kBeModeStereo, programFolder());
    EXPECT_EQ(r.error, "Connection refused");
    waveIn.failure.reset();

    // An unopenable file fails after the device opened, so the device is closed exactly once.
    r = recorder.Start(dir.file("missing/a.mp3"), {}, kBeModeStereo, programFolder());
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("missing/a.mp3"), std::string::npos);
    EXPECT_EQ(waveIn.closeCalls, 1);

    EXPECT_FALSE(recorder.isRecording());
    // None of the failed starts may leave a file behind.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

struct HalvesCase {
    const char* name;
    int rateHz, channels, bits;
    // Only 44100 Hz stereo 16-bit matches what the source sends. The other formats are converted,
    // so only their header and length are compared.
    bool exactContent; // the source's own format: the bytes arrive unchanged
};

// WAV in the recording's own format: whole halves while recording, the rest of the full buffers
// at stop, and a header that describes them.
TEST_F(ClassicCapturePulse, WavCapturedInItsFormatInHalves) {
    const HalvesCase cases[] = {{"44100 stereo 16", 44100, 2, 16, true},
                                {"44100 mono 16", 44100, 1, 16, false},
                                {"44100 stereo 8", 44100, 2, 8, false}};
    // Shared across cases, so each case's frames continue the signal where the last case stopped.
    int sent = 0;
    for (const HalvesCase& c : cases) {
        SCOPED_TRACE(c.name);
        AppSettingsData settings;
        settings.Format = OutputFormat::Wav;
        settings.SampleRate = c.rateHz;
        settings.Channels = c.channels;
        settings.BitsPerSample = uint16_t(c.bits);
        const ClassicCaptureLayout layout = ClassicWavLayout(settings);
        AppSettingsData sinkSettings = ClassicSinkSettings(settings, layout);
        RecorderStateData state;
        state.CaptureOpen = true;
        state.Recording = true;
        state.CurrentFile = dir.file(std::string("录制") + c.name + ".wav");
        Sinks sinks(sinkSettings, state);
        ASSERT_TRUE(sinks.OpenSink(ClassicSinkParams(layout)));
        ASSERT_TRUE(sinks.isOpen());

        HalvesCapture capture(*waveIn);
        ASSERT_TRUE(capture.Open(layout));
        int halves = 0;
        const auto write = [&](const uint8_t* bytes, size_t length) { sinks.WriteBlock(bytes, int(length)); };
        // At 44100 Hz a buffer is 4410 frames and a half is 20 buffers. So 25 buffers give one
        // written half and 5 full buffers left for Close.
        const int buffers = 25;
        ASSERT_TRUE(send(sent, buffers * 4410));
        const int first = sent;
        sent += buffers * 4410;
        ASSERT_TRUE(waitUntil([&] {
            halves += capture.Tick(write);
            return halves == 1 && capture.fullBuffers() == buffers - 20;
        }));
        capture.Close(write);
        EXPECT_TRUE(sinks.checkWrites());
        EXPECT_TRUE(sinks.CloseSink());

        std::ifstream in(state.CurrentFile, std::ios::binary);
        std::vector<uint8_t> wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // For example, stereo 16-bit gives 4410 × 4 = 17640 bytes per buffer, so 25 buffers are
        // 441000 bytes after the 44-byte header.
        const uint32_t dataBytes = uint32_t(buffers) * layout.bufferBytes();
        ASSERT_EQ(wav.size(), 44u + dataBytes);
        // The byte rate is rate × bytes per frame; the block align is bytes per frame.
        const auto header =
            WavHeader(dataBytes, c.channels, c.rateHz, c.bits, c.rateHz * layout.format.bytesPerFrame(),
                      layout.format.bytesPerFrame());
        EXPECT_TRUE(std::equal(header.begin(), header.end(), wav.begin()));
        if (c.exactContent) {
            const auto expected = frames(first, buffers * 4410);
            EXPECT_EQ(std::memcmp(wav.data() + 44, expected.data(), dataBytes), 0);
        }
    }
}

TEST_F(ClassicCapturePulse, WmaCapturedWithItsOwnChannelCount) {
    AppSettingsData settings;
    settings.Format = OutputFormat::Wma;
    settings.Channels = 2;
    // WmaChannels, not Channels, sets the file's channels: the decoded file must be mono.
    settings.WmaChannels = 1;
    const ClassicCaptureLayout layout = ClassicWmaLayout(settings);
    AppSettingsData sinkSettings = ClassicSinkSettings(settings, layout);
    RecorderStateData state;
    state.CaptureOpen = true;
    state.Recording = true;
    state.CurrentFile = dir.file("录制001.wma");
    Sinks sinks(sinkSettings, state);
    ASSERT_TRUE(sinks.OpenSink(ClassicSinkParams(layout)));
    HalvesCapture capture(*waveIn);
    ASSERT_TRUE(capture.Open(layout));
    const auto write = [&](const uint8_t* bytes, size_t length) { sinks.WriteBlock(bytes, int(length)); };
    // 30 buffers are one half of 20, plus 10 full buffers that Close writes.
    ASSERT_TRUE(send(0, 30 * 4410));
    int halves = 0;
    ASSERT_TRUE(waitUntil([&] {
        halves += capture.Tick(write);
        return halves == 1 && capture.fullBuffers() == 10;
    }));
    capture.Close(write);
    EXPECT_TRUE(sinks.CloseSink());

    const DecodedAudio audio = decodeAudio(state.CurrentFile);
    ASSERT_TRUE(audio.ok) << audio.error;
    EXPECT_EQ(audio.channels, 1);
    EXPECT_EQ(audio.rateHz, 44100);
    EXPECT_NEAR(double(audio.frames), 30 * 4410, 4096);
}

TEST(HalvesCapture, ShowsEachBufferOnceAndWritesWholeHalvesInQueueOrder) {
    QueueFakeWaveIn waveIn;
    HalvesCapture capture(waveIn);
    // 17640 bytes is one buffer of 4410 stereo 16-bit frames. Reading the first sample of each
    // 17640-byte step therefore gives the constant each buffer was filled with.
    ASSERT_TRUE(capture.Open({{44100, 2, 16}, 4410, 4096})); // the monitoring layout
    std::vector<int16_t> shown, written;
    const auto firstSamples = [](std::vector<int16_t>& out) {
        return [&out](const uint8_t* bytes, size_t length) {
            for (size_t at = 0; at < length; at += 17640)
                out.push_back(readLe16(bytes + at));
        };
    };
    const auto show = firstSamples(shown), write = firstSamples(written);

    const auto fill = [&](int16_t from, int16_t to) {
        for (int16_t i = from; i < to; ++i)
            ASSERT_TRUE(waveIn.fillConstant(i));
    };
    fill(0, 3);
    // Three buffers are full but no half is. The first tick shows them and the second shows none
    // again.
    EXPECT_EQ(capture.Tick(write, show), 0);
    EXPECT_EQ(capture.Tick(write, show), 0);
    EXPECT_EQ(shown, (std::vector<int16_t>{0, 1, 2}));
    fill(3, 25);
    EXPECT_EQ(capture.Tick(write, show), 1); // the first half goes back into the queue behind the second
    // A late tick finds both halves full: the second half was queued first and goes first.
    fill(25, 60);
    // Buffers 25 to 59 complete two more halves, so 60 buffers are written in all. Close then
    // writes 60 to 62 without showing them, which is why shown stops at 59.
    EXPECT_EQ(capture.Tick(write, show), 2);
    fill(60, 63);
    capture.Close(write);

    std::vector<int16_t> all(63);
    std::iota(all.begin(), all.end(), int16_t(0));
    EXPECT_EQ(shown, std::vector<int16_t>(all.begin(), all.begin() + 60));
    EXPECT_EQ(written, all);
}

TEST(ClassicCaptureLayouts, BufferAndTransformSizesByRate) {
    struct Case {
        int rate;
        uint32_t frames;
        int fft;
    } const cases[] = {{11025, 1102, 1024}, {22050, 2205, 2048}, {44100, 4410, 4096},
                       {48000, 4800, 4096}, {96000, 9600, 8192}, {8000, 4410, 4096}};
    for (const Case& c : cases) {
        AppSettingsData s;
        s.SampleRate = c.rate;
        s.Channels = 1;
        s.BitsPerSample = 8;
        const ClassicCaptureLayout layout = ClassicWavLayout(s);
        EXPECT_EQ(layout.bufferFrames, c.frames) << c.rate;
        EXPECT_EQ(layout.fftSize, c.fft) << c.rate;
        EXPECT_EQ(layout.bufferBytes(), c.frames) << c.rate;
    }
}

TEST(ClassicElapsedTime, TickClockLessPausesAsText) {
    using namespace std::chrono;
    const TickClock::Clock::time_point t0{};
    TickClock clock;
    clock.start(t0);
    // 59999 ms shows 59 seconds: the seconds are rounded down.
    EXPECT_EQ(ElapsedText(clock.elapsedMs(t0 + milliseconds(59999))), "00:00:59");
    clock.pause(t0 + seconds(60));
    EXPECT_EQ(ElapsedText(clock.elapsedMs(t0 + seconds(500))), "00:01:00");
    // The pause from 60 s to 100 s is left out. At 3700 s the text shows 3700 − 40 = 3660 s, which
    // is 01:01:00; at 7240 s it shows 7200 s, which is 02:00:00.
    clock.resume(t0 + seconds(100));
    EXPECT_EQ(ElapsedText(clock.elapsedMs(t0 + seconds(3700))), "01:01:00");
    EXPECT_EQ(ElapsedText(clock.elapsedMs(t0 + seconds(3640) + hours(1))), "02:00:00");
    // The hours keep growing past two digits, so 100 hours shows as 100:01:01.
    EXPECT_EQ(ElapsedText(int64_t(100) * 3600 * 1000 + 61999), "100:01:01");
}

} // namespace
