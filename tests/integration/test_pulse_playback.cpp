// Playback through a private PulseAudio daemon whose only (so default) sink is a null sink: real
// files of the five kinds made by the real encoders, heard through the sink's monitor.
#include "platform/Playback.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/SinkMonitor.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToneFiles.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include <csignal>

using namespace std::chrono_literals;

namespace {

// Positions here are bytes of 16-bit stereo at 44100 Hz: 4 bytes a frame, so 176400 bytes a
// second, and 2 * kBytesPerSecond is the two-second point.
constexpr int64_t kBytesPerSecond = 44100 * 4;

// One daemon and one folder of tone files serve every test in the suite. The static pointers are
// filled once in SetUpTestSuite, so each test reuses them instead of starting its own.
class Playback : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        pulse = new PrivatePulse();
        files = new TempDir("tessivox-playback");
    }
    // The tone folder goes first, then the daemon that every stream in the suite was played
    // through.
    static void TearDownTestSuite() {
        delete files;
        delete pulse;
    }
    // If the shared daemon failed to start, every test stops here and reports the daemon's error
    // rather than failing later on a null stream.
    void SetUp() override { ASSERT_TRUE(pulse->started()) << pulse->error(); }

    // The file is made only when its name is not yet in the folder. A later call with the same
    // name gets the first file and ignores its own spec, so distinct specs need distinct names.
    static std::string tone(const std::string& name, const ToneSpec& spec = {}) {
        const std::string path = files->file(name);
        if (!std::filesystem::exists(path)) {
            const std::string error = makeToneFile(path, spec);
            EXPECT_EQ(error, "") << name;
        }
        return path;
    }
    // A failed open records a non-fatal failure with the error text and returns null, so callers
    // still ASSERT_TRUE on the result before using it.
    static std::unique_ptr<PlaybackStream> open(const std::string& path) {
        Result error;
        auto stream = createPulsePlayback(path, error);
        EXPECT_TRUE(stream) << error.error;
        return stream;
    }
    static double seconds(const PlaybackStream& s) { return s.bytesToSeconds(s.positionBytes()); }
    // Polls until the stream reports stopped; false if that takes longer than the limit, 10 s by
    // default.
    static bool playsToEnd(PlaybackStream& s, std::chrono::milliseconds limit = 10s) {
        return waitUntil([&] { return s.isActive() == kPlaybackStopped; }, limit);
    }
    // The bin with the largest magnitude and that magnitude.
    static std::pair<int, float> strongestBin(PlaybackStream& s) {
        // The bins start at zero and max_element returns the first of equal maxima, so a silent
        // spectrum reads as bin 0 with magnitude 0.
        std::array<float, PlaybackStream::kFftBins> bins{};
        s.fftData(bins);
        const auto it = std::max_element(bins.begin(), bins.end());
        return {static_cast<int>(it - bins.begin()), *it};
    }

    static inline PrivatePulse* pulse = nullptr;
    static inline TempDir* files = nullptr;
};

} // namespace

TEST_F(Playback, EachKindPlaysToItsEndAndIsHeard) {
    for (const char* kind : {"wav", "mp3", "ogg", "flac", "wma"}) {
        SCOPED_TRACE(kind);
        auto stream = open(tone(std::string("tone.") + kind));
        ASSERT_TRUE(stream);
        EXPECT_EQ(stream->rateHz(), 44100);
        EXPECT_EQ(stream->channels(), 2);
        EXPECT_NEAR(stream->bytesToSeconds(stream->lengthBytes()), 1.0, 0.1);
        EXPECT_EQ(stream->isActive(), kPlaybackStopped);

        SinkMonitor monitor;
        ASSERT_TRUE(monitor.start());
        stream->setVolume(1.0f);
        // The stopwatch starts before play(true), so its reading bounds how much could have been
        // heard when the position is read.
        const Stopwatch sincePlay;
        stream->play(true);
        EXPECT_EQ(stream->isActive(), kPlaybackPlaying);
        // The position advances while playing and never runs ahead of what is heard.
        ASSERT_TRUE(waitUntil([&] { return seconds(*stream) > 0.3; }));
        EXPECT_LE(seconds(*stream), sincePlay.seconds() + kServerClockSlack);
        const auto [bin, magnitude] = strongestBin(*stream);
        EXPECT_EQ(bin, 23); // 1000 Hz in bins of 44100 / 1024 Hz
        EXPECT_GT(magnitude, 0.3f);
        EXPECT_LT(magnitude, 0.6f);

        // A tone of about one second must stop by itself within the default 10 s limit, and the
        // position it stops at is checked against that length.
        ASSERT_TRUE(playsToEnd(*stream));
        EXPECT_NEAR(seconds(*stream), 1.0, 0.1);
        const int heard = SinkMonitor::peak(monitor.stop());
        EXPECT_GT(heard, 0.4 * 32767);
        EXPECT_LT(heard, 0.65 * 32767);
    }
}

TEST_F(Playback, HalfVolumeHalvesTheAmplitudeHeard) {
    const std::string path = tone("volume.wav");
    int peaks[2] = {};
    for (int i = 0; i < 2; ++i) {
        auto stream = open(path);
        ASSERT_TRUE(stream);
        SinkMonitor monitor;
        ASSERT_TRUE(monitor.start());
        // The first pass at full volume gives the reference peak; the second plays the same file
        // at half volume.
        stream->setVolume(i == 0 ? 1.0f : 0.5f);
        stream->play(true);
        ASSERT_TRUE(playsToEnd(*stream));
        peaks[i] = SinkMonitor::peak(monitor.stop());
    }
    // The reference must be loud enough that the ratio is not dominated by rounding of small
    // peaks.
    ASSERT_GT(peaks[0], 0.45 * 32767);
    EXPECT_NEAR(static_cast<double>(peaks[1]) / peaks[0], 0.5, 0.03);
}

TEST_F(Playback, SpectrumFollowsTheSamplesHeardNotThoseDecodedAhead) {
    // Full scale on bin 32 for the first second, bin 64 for the next: at 0.8 s heard the decoder
    // has already written the second tone.
    std::vector<int16_t> samples;
    for (int i = 0; i < 2 * 44100; ++i) {
        // 32 or 64 whole cycles in every 1024 samples, so each tone's energy falls into a single
        // bin of a 1024-point transform.
        const double cycles = i < 44100 ? 32.0 : 64.0;
        const auto s = static_cast<int16_t>(std::lround(32767 * std::sin(2 * M_PI * cycles * i / 1024)));
        // The same sample goes to both channels, so the spectrum is the same whichever channel it
        // is taken from.
        samples.insert(samples.end(), {s, s});
    }
    const std::string both = files->file("both.wav");
    ASSERT_TRUE(makePcmWav(both, 44100, 2, samples));
    auto stream = open(both);
    ASSERT_TRUE(stream);
    // Paused between 0.75 s and 0.95 s heard, before the switch: a machine too slow to pause
    // there starts over.
    bool pausedBeforeTheSwitch = false;
    // Each play(true) starts from the beginning, so a missed window is retried from zero, up to
    // five times.
    for (int attempt = 0; attempt < 5 && !pausedBeforeTheSwitch; ++attempt) {
        stream->play(true);
        ASSERT_TRUE(waitUntil([&] { return seconds(*stream) >= 0.75; }));
        stream->pause();
        pausedBeforeTheSwitch = seconds(*stream) < 0.95;
    }
    ASSERT_TRUE(pausedBeforeTheSwitch);
    auto [bin, magnitude] = strongestBin(*stream);
    EXPECT_EQ(bin, 32);
    EXPECT_NEAR(magnitude, 1.0, 0.05); // a full-scale sine reads about 1.0 in its bin
    // play(false) resumes from the paused position instead of starting over.
    stream->play(false);
    ASSERT_TRUE(waitUntil([&] { return seconds(*stream) >= 1.2; }));
    stream->pause();
    std::tie(bin, magnitude) = strongestBin(*stream);
    EXPECT_EQ(bin, 64);
    EXPECT_NEAR(magnitude, 1.0, 0.05);
}

TEST_F(Playback, SeekPauseStopAndRestart) {
    auto stream = open(tone("long.wav", {6.0, 440, 0.5, 44100, 2}));
    ASSERT_TRUE(stream);
    stream->play(true);
    ASSERT_TRUE(waitUntil([&] { return seconds(*stream) > 0.2; }));

    // A seek lands where asked, on a whole frame, and playing goes on from there.
    const Stopwatch sinceSeek;
    // Asking for 705600 + 2 bytes, two bytes into a 4-byte frame, gives exactly 705600: the seek
    // rounds down to the frame start.
    stream->setPosition(4 * kBytesPerSecond + 2);
    EXPECT_EQ(stream->positionBytes(), 4 * kBytesPerSecond);
    ASSERT_TRUE(waitUntil([&] { return seconds(*stream) > 4.2; }));
    EXPECT_LE(seconds(*stream), 4.0 + sinceSeek.seconds() + kServerClockSlack);

    // Paused: the code is "paused" and the position stands still.
    stream->pause();
    EXPECT_EQ(stream->isActive(), kPlaybackPaused);
    const int64_t pausedAt = stream->positionBytes();
    // Over 300 ms a paused stream must not advance by even one byte.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(stream->positionBytes(), pausedAt);
    // A seek while paused moves the position and stays paused.
    stream->setPosition(2 * kBytesPerSecond);
    EXPECT_EQ(stream->isActive(), kPlaybackPaused);
    EXPECT_EQ(stream->positionBytes(), 2 * kBytesPerSecond);
    const Stopwatch sinceResume;
    stream->play(false);
    ASSERT_TRUE(waitUntil([&] { return seconds(*stream) > 2.2; }));
    EXPECT_LE(seconds(*stream), 2.0 + sinceResume.seconds() + kServerClockSlack);

    // Stopped: inactive, the position kept; play(false) continues, play(true) starts over.
    stream->stop();
    EXPECT_EQ(stream->isActive(), kPlaybackStopped);
    const int64_t stoppedAt = stream->positionBytes();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(stream->positionBytes(), stoppedAt);
    stream->play(false);
    // After stop, play(false) continues from stoppedAt; the wait is for a tenth of a second, 17640
    // bytes, beyond it.
    ASSERT_TRUE(waitUntil([&] { return stream->positionBytes() > stoppedAt + kBytesPerSecond / 10; }));
    const Stopwatch sinceRestart;
    // play(true) restarts at zero, so the position can be no more than the time since this call
    // plus the slack.
    stream->play(true);
    EXPECT_LE(seconds(*stream), sinceRestart.seconds() + kServerClockSlack);

    // Played to the end: inactive at the length; playing again starts from the beginning.
    stream->setPosition(stream->lengthBytes() - kBytesPerSecond / 2);
    ASSERT_TRUE(playsToEnd(*stream, 5s));
    EXPECT_EQ(stream->positionBytes(), stream->lengthBytes());
    const Stopwatch sinceAgain;
    // After playing to the end, even play(false) starts from the beginning.
    stream->play(false);
    EXPECT_EQ(stream->isActive(), kPlaybackPlaying);
    EXPECT_LE(seconds(*stream), sinceAgain.seconds() + kServerClockSlack);
}

TEST_F(Playback, FileOverTwoGigabytesShowsItsLengthAndSeeksNearItsEnd) {
    // 3.5 hours of 48 kHz stereo: 2 419 200 000 bytes of PCM, beyond 2^31.
    const std::string path = files->file("long-sparse.wav");
    // 12600 s * 48000 * 4 = 2 419 200 000, under the uint32_t limit of 4 294 967 295 but above
    // 2^31.
    const uint32_t dataBytes = 12600u * 48000u * 4u;
    ASSERT_TRUE(makeSparseWav(path, 48000, 2, dataBytes));
    {
        auto stream = open(path);
        ASSERT_TRUE(stream);
        EXPECT_EQ(stream->lengthBytes(), int64_t{dataBytes});
        EXPECT_GT(stream->lengthBytes(), int64_t{1} << 31);
        EXPECT_DOUBLE_EQ(stream->bytesToSeconds(stream->lengthBytes()), 12600.0);
        // Two seconds before the end: 384000 bytes at 192000 bytes a second.
        const int64_t nearEnd = stream->lengthBytes() - 2 * 48000 * 4;
        // The seek is made while already playing, unlike the paused seek in the previous test.
        stream->play(true);
        stream->setPosition(nearEnd);
        EXPECT_EQ(stream->positionBytes(), nearEnd);
        // 48000 bytes is a quarter second at this rate, so playback past the seek point is
        // confirmed before waiting for the end.
        ASSERT_TRUE(waitUntil([&] { return stream->positionBytes() > nearEnd + 48000; }));
        ASSERT_TRUE(playsToEnd(*stream, 6s));
        EXPECT_EQ(stream->positionBytes(), stream->lengthBytes());
    }
    // Removed after the block has destroyed the stream, so the file is no longer open.
    std::filesystem::remove(path);
}

TEST_F(Playback, DamagedFilesPlayWhatTheyHoldOrFailToOpen) {
    // A WAV cut short: its header promises 5 s, its data holds 0.5 s.
    const std::string whole = tone("whole.wav", {5.0, 440, 0.5, 44100, 2});
    const std::string cut = files->file("cut.wav");
    std::filesystem::copy_file(whole, cut, std::filesystem::copy_options::overwrite_existing);
    // 44 header bytes plus 88200 bytes of data plus 3 more: the last frame holds only 3 of its 4
    // bytes.
    std::filesystem::resize_file(cut, 44 + kBytesPerSecond / 2 + 3); // ends mid-frame
    // An MP3 with garbage in its middle.
    const std::string mp3 = tone("damaged-source.mp3", {2.0, 440, 0.5, 44100, 2});
    const std::string damaged = files->file("damaged.mp3");
    std::filesystem::copy_file(mp3, damaged, std::filesystem::copy_options::overwrite_existing);
    {
        std::fstream f(damaged, std::ios::in | std::ios::out | std::ios::binary);
        // 3000 bytes are overwritten in place at half the file's size; the length and the frames
        // before and after are left as they were.
        f.seekp(static_cast<std::streamoff>(std::filesystem::file_size(damaged) / 2));
        const std::string junk(3000, '\x5A');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    for (const std::string& path : {cut, damaged}) {
        SCOPED_TRACE(path);
        auto stream = open(path);
        ASSERT_TRUE(stream);
        stream->play(true);
        ASSERT_TRUE(playsToEnd(*stream, 8s));
        // Both files must play more than a quarter second, 44100 bytes, before stopping.
        EXPECT_GT(stream->positionBytes(), kBytesPerSecond / 4);
    }

    const std::string text = files->file("notes.mp3");
    // Text with an .mp3 name, and below a path that does not exist; both must fail at creation
    // with a non-empty error.
    std::ofstream(text) << "not audio at all\n";
    for (const std::string& path : {text, files->file("absent.wav")}) {
        Result error;
        EXPECT_FALSE(createPulsePlayback(path, error)) << path;
        EXPECT_FALSE(error.ok);
        EXPECT_FALSE(error.error.empty());
    }
}

TEST_F(Playback, NoSoundServerIsAFailureNotACrash) {
    // The client is pointed at a socket path in the temp folder where nothing listens.
    const ScopedEnv noServer("PULSE_SERVER", "unix:" + files->file("no-server"));
    Result error;
    EXPECT_FALSE(createPulsePlayback(tone("tone.wav"), error));
    EXPECT_FALSE(error.ok);
    EXPECT_FALSE(error.error.empty());
}

TEST_F(Playback, ServerGoingAwayStopsPlaybackWithoutACrash) {
    const std::string path = tone("server-gone.wav", {4.0, 440, 0.5, 44100, 2});
    PrivatePulse own; // a daemon of this test's own, so the suite's daemon stays up
    ASSERT_TRUE(own.started()) << own.error();
    auto stream = open(path);
    ASSERT_TRUE(stream);
    stream->play(true);
    ASSERT_TRUE(waitUntil([&] { return seconds(*stream) > 0.2; }));

    // The daemon's pid is read from the pid file in its own folder.
    std::ifstream pidFile(own.folder() + "/run/pulse/pid");
    pid_t pid = 0;
    ASSERT_TRUE(pidFile >> pid);
    // SIGKILL ends the daemon at once, without a clean close of its connections.
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    ASSERT_TRUE(waitUntil([&] { return stream->isActive() == kPlaybackStopped; }));
    // Every call still answers; nothing plays.
    stream->setPosition(kBytesPerSecond);
    stream->setVolume(0.5f);
    stream->play(false);
    EXPECT_EQ(stream->isActive(), kPlaybackStopped);
    stream->play(true);
    EXPECT_EQ(stream->isActive(), kPlaybackStopped);
    stream->pause();
    std::array<float, PlaybackStream::kFftBins> bins{};
    stream->fftData(bins);
    stream->stop();
    EXPECT_EQ(stream->isActive(), kPlaybackStopped);
}
