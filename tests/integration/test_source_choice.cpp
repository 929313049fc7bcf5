// A source chosen in the program, against a private PulseAudio with two pipe sources: the
// default "testsrc" and "second". A recording of the chosen source holds exactly what was fed to
// it, the choice survives a restart through the settings file, and a chosen source that vanishes
// is told of once, stood in for by the default, and taken again when it comes back. A mix of the
// two has a level for each part, and the threshold mode listens to the mix.
#include "app/RecordingDevice.h"
#include "app/Transport.h"
#include "engine/WavRecord.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/RecordingUserPort.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kBlockFrames = 4410;

// Frames whose every sample carries `mark` and the frame's number, so that a block of one source
// cannot pass for a block of the other.
std::vector<int16_t> markedFrames(int16_t mark, int frames) {
    std::vector<int16_t> samples;
    for (int f = 0; f < frames; ++f) {
        samples.push_back(mark);
        samples.push_back(static_cast<int16_t>(f % 30000));
    }
    return samples;
}

// The recorder as the main window wires it: device, capture, transport and sinks.
struct Recorder {
    explicit Recorder(AppSettingsData& s) : settings(s) {
        QObject::connect(&capture, &CaptureEngine::blockRecorded, [this] { ++blocksWritten; });
        QObject::connect(&capture, &CaptureEngine::blockShown, [this] { ++blocksShown; });
        QObject::connect(&device, &RecordingDevice::chosenSourceMissing,
                         [this](const std::string& text) { missing.push_back(text); });
        QObject::connect(&device, &RecordingDevice::mixPartStopped,
                         [this](const std::string& text) { mixStops.push_back(text); });
        user.showErrorsOf(capture);
        user.showErrorsOf(transport);
        transport.clockSeconds = [] { return 1000.0; };
        transport.isCdRomFolder = [] { return false; };
    }
    void start() {
        ASSERT_TRUE(server->connect().ok);
        device.RefreshDeviceTable();
        device.InitRecordingDevice();
        statusTick();
    }
    void statusTick() {
        device.DeviceChecks();
        if (!state.Recording) device.FinishSourceText();
    }
    // Drains until `blocks` more blocks were shown, while `write` feeds the pipes on a thread.
    bool drainWhile(int blocks, const std::function<bool()>& write) {
        const int target = blocksShown + blocks;
        bool written = false;
        std::thread writer([&] { written = write(); });
        const bool drained = waitUntil([&] {
            capture.DrainCapture();
            transport.RecordTick();
            return blocksShown >= target;
        });
        writer.join();
        return written && drained;
    }

    AppSettingsData& settings;
    RecorderStateData state;
    RecordingUserPort user;
    std::unique_ptr<SoundServer> server = createPulseSoundServer("Tessivox source test");
    std::unique_ptr<WaveIn> waveIn = createPulseWaveIn();
    CaptureEngine capture{settings, state, *waveIn};
    Sinks sinks{settings, state};
    Transport transport{settings, state, capture, sinks, user};
    RecordingDevice device{settings, state, *server, capture, user};
    std::vector<std::string> missing, mixStops;
    int blocksWritten = 0, blocksShown = 0;
};

class SourceChoiceTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_pulse.started()) << m_pulse.error();
        ASSERT_TRUE(m_second.loaded());
        ASSERT_FALSE(m_out.path().empty());
        settings.Folder = m_out.path();
        settings.Format = OutputFormat::Wav;
        settings.BoostFactor = 1.0f;
        settings.RecordingSource = "second";
    }
    // Feeds `blocks` blocks into the chosen source, after three blocks of another mark into the
    // default one: as many as its pipe holds while no one records from it.
    bool feedBoth(Recorder& r, int blocks) {
        const auto other = markedFrames(-2222, 3 * kBlockFrames);
        if (!m_pulse.writeFrames(other.data(), 3 * kBlockFrames)) return false;
        return r.drainWhile(blocks, [&] {
            const auto chosen = markedFrames(1111, blocks * kBlockFrames);
            return m_second.writeFrames(chosen.data(), static_cast<size_t>(blocks) * kBlockFrames);
        });
    }

    PrivatePulse m_pulse;
    PipeSource m_second{m_pulse, "second", "Second_Source"};
    TempDir m_out{"tessivox-source"};
    AppSettingsData settings;
};

TEST_F(SourceChoiceTest, ARecordingOfTheChosenSourceHoldsExactlyWhatWasFedToIt) {
    Recorder r(settings);
    r.start();
    ASSERT_TRUE(r.state.CaptureOpen);
    EXPECT_EQ(r.state.SourceText, "Second_Source)");

    r.transport.StartRecording();
    ASSERT_TRUE(r.state.Recording) << (r.user.messages.empty() ? "" : r.user.messages.back());
    constexpr int kBlocks = 8;
    ASSERT_TRUE(feedBoth(r, kBlocks));
    r.transport.StopCommand();
    r.transport.CompletePendingFiles();
    EXPECT_TRUE(r.user.messages.empty()) << r.user.messages.front();
    ASSERT_EQ(r.blocksWritten, kBlocks);

    const std::vector<uint8_t> bytes = readBytes(r.state.CurrentFile);
    const std::vector<int16_t> fed = markedFrames(1111, kBlocks * kBlockFrames);
    ASSERT_EQ(bytes.size(), 44 + fed.size() * 2);
    EXPECT_EQ(std::memcmp(bytes.data() + 44, fed.data(), fed.size() * 2), 0);
}

TEST_F(SourceChoiceTest, TheChoiceSurvivesARestartThroughTheSettingsFile) {
    const std::string ini = m_out.file("velqoron.ini");
    std::string error;
    ASSERT_TRUE(SaveSettings(settings, ini, error)) << error;

    AppSettingsData loaded;
    LoadSettings(loaded, ini);
    EXPECT_EQ(loaded.RecordingSource, "second");
    loaded.BoostFactor = 1.0f;
    Recorder r(loaded);
    r.start();
    EXPECT_EQ(r.state.SourceText, "Second_Source)");
    // The default source changes: no restart is asked for, and the capture stays on the choice.
    int restarts = 0;
    QObject::connect(&r.device, &RecordingDevice::defaultSourceChanged, [&] { ++restarts; });
    ASSERT_EQ(m_pulse.pactl({"set-default-source", "testsink.monitor"}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return r.device.takeServerChange(); }));
    r.statusTick();
    r.statusTick();
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(r.state.SourceText, "Second_Source)");
    ASSERT_TRUE(r.drainWhile(2, [&] {
        const auto frames = markedFrames(1111, 2 * kBlockFrames);
        return m_second.writeFrames(frames.data(), 2 * kBlockFrames);
    }));
    EXPECT_EQ(r.capture.values().OutputBlock[0] | r.capture.values().OutputBlock[1] << 8, 1111);
}

TEST_F(SourceChoiceTest, AVanishedChoiceIsToldOnceStoodInForAndTakenAgainWhenItReturns) {
    Recorder r(settings);
    r.start();
    ASSERT_EQ(r.state.SourceText, "Second_Source)");

    ASSERT_TRUE(m_second.unload());
    ASSERT_TRUE(waitUntil([&] {
        r.capture.DrainCapture(); // notices the lost stream
        return !r.state.CaptureOpen;
    }));
    ASSERT_TRUE(waitUntil([&] {
        r.statusTick();
        return r.state.CaptureOpen;
    }));
    EXPECT_EQ(r.state.SourceText, "Test_Pipe_Source)");
    ASSERT_EQ(r.missing.size(), 1u);
    EXPECT_NE(r.missing[0].find("second"), std::string::npos);
    for (int i = 0; i < 3; ++i)
        r.statusTick();
    EXPECT_EQ(r.missing.size(), 1u);
    // The default stands in: its blocks are heard.
    ASSERT_TRUE(r.drainWhile(1, [&] {
        const auto frames = markedFrames(-2222, kBlockFrames);
        return m_pulse.writeFrames(frames.data(), kBlockFrames);
    }));

    ASSERT_TRUE(m_second.load());
    ASSERT_TRUE(waitUntil([&] {
        r.statusTick();
        return r.state.SourceText == "Second_Source)";
    }));
    EXPECT_TRUE(r.state.CaptureOpen);
    ASSERT_TRUE(r.drainWhile(1, [&] {
        const auto frames = markedFrames(1111, kBlockFrames);
        return m_second.writeFrames(frames.data(), kBlockFrames);
    }));
    EXPECT_EQ(r.missing.size(), 1u);
}

// Frames of one constant left and right sample.
std::vector<int16_t> constantFrames(int16_t left, int16_t right, int frames) {
    std::vector<int16_t> samples;
    for (int f = 0; f < frames; ++f) {
        samples.push_back(left);
        samples.push_back(right);
    }
    return samples;
}

int16_t shownSample(const Recorder& r, int channel) {
    const auto& block = r.capture.values().OutputBlock;
    const size_t at = 2 * static_cast<size_t>(channel);
    return static_cast<int16_t>(block[at] | block[at + 1] << 8);
}

// The chosen source mixed with the default one: both are heard, and when the default stops the
// mix goes on with the chosen one alone, which is told once.
TEST_F(SourceChoiceTest, AMixHoldsBothPartsAndGoesOnWhenOneStops) {
    settings.MixedSource = PrivatePulse::kSourceName;
    Recorder r(settings);
    r.start();
    ASSERT_TRUE(r.state.CaptureOpen);
    EXPECT_EQ(r.state.SourceText, "Second_Source + Test_Pipe_Sourc...)"); // cut to 31 characters

    const auto chosen = constantFrames(1000, 0, kBlockFrames);
    const auto other = constantFrames(0, 2000, kBlockFrames);
    // Both parts are fed at about the pace of real sound: all at once, one pipe may be taken
    // up well before the other and the mix rightly counts the other as stopped.
    ASSERT_TRUE(r.drainWhile(6, [&] {
        for (int b = 0; b < 12; ++b) {
            if (!m_second.writeFrames(chosen.data(), kBlockFrames) ||
                !m_pulse.writeFrames(other.data(), kBlockFrames))
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(90));
        }
        return true;
    }));
    EXPECT_EQ(shownSample(r, 0), 1000);
    EXPECT_NEAR(shownSample(r, 1), 2000, 4); // through the resampler
    r.statusTick();
    EXPECT_TRUE(r.mixStops.empty());

    // The default part stops; the chosen one goes on alone and the stop is told once.
    ASSERT_TRUE(r.drainWhile(15, [&] {
        for (int b = 0; b < 20; ++b) {
            if (!m_second.writeFrames(chosen.data(), kBlockFrames)) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(90));
        }
        return true;
    }));
    EXPECT_EQ(shownSample(r, 0), 1000);
    EXPECT_EQ(shownSample(r, 1), 0);
    r.statusTick();
    r.statusTick();
    EXPECT_EQ(r.mixStops.size(), 1u);
}

} // namespace

namespace {

// Each part of a mix has its own level, changed while the capture runs; and the threshold mode
// listens to the mix: a silent chosen source with a loud computer sound resumes the recording.
TEST_F(SourceChoiceTest, EachPartHasItsLevelAndTheThresholdListensToTheMix) {
    settings.MixedSource = PrivatePulse::kSourceName;
    settings.ThresholdOn = true;
    settings.ThresholdAction = 1; // pause in silence, resume when the level rises
    settings.ThresholdLevel = 50;
    settings.ReleaseTime = 1;
    Recorder r(settings);
    r.start();
    ASSERT_TRUE(r.state.CaptureOpen);

    // Feeds both parts, a block at a time at about the pace of real sound (faster, the capture
    // would overflow and report lost sound), while the capture drains, until `reached` holds.
    const auto feedUntil = [&](const std::vector<int16_t>& chosen, const std::vector<int16_t>& other,
                               const std::function<bool()>& reached) {
        std::atomic<bool> stop{false};
        std::thread writer([&] {
            for (int b = 0; b < 300 && !stop; ++b) {
                if (!m_second.writeFrames(chosen.data(), kBlockFrames) ||
                    !m_pulse.writeFrames(other.data(), kBlockFrames))
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(90));
            }
        });
        const bool ok = waitUntil([&] {
            r.capture.DrainCapture();
            r.transport.RecordTick();
            return reached();
        });
        stop = true;
        writer.join();
        return ok;
    };
    const auto silent = constantFrames(0, 0, kBlockFrames);
    const auto chosenQuiet = constantFrames(1000, 0, kBlockFrames);
    const auto otherLoud = constantFrames(0, 20000, kBlockFrames);
    const auto otherLoudBoth = constantFrames(20000, 20000, kBlockFrames);
    const auto shows = [&](int16_t left, int16_t right) {
        return std::abs(shownSample(r, 0) - left) <= 10 && std::abs(shownSample(r, 1) - right) <= 10;
    };

    settings.SourceMixLevel = 0.5f;
    settings.MixedMixLevel = 0.25f;
    r.device.MixLevelsChanged();
    EXPECT_TRUE(feedUntil(chosenQuiet, otherLoud, [&] { return shows(500, 5000); }))
        << shownSample(r, 0) << " " << shownSample(r, 1);

    settings.SourceMixLevel = settings.MixedMixLevel = 1.0f;
    r.device.MixLevelsChanged();
    ASSERT_TRUE(feedUntil(silent, silent, [&] { return shows(0, 0); }));
    r.transport.StartRecording();
    ASSERT_TRUE(r.state.Recording);
    EXPECT_TRUE(r.state.Paused);
    const int shownAtStart = r.blocksShown;
    ASSERT_TRUE(feedUntil(silent, silent, [&] { return r.blocksShown >= shownAtStart + 6; }));
    EXPECT_TRUE(r.state.Paused) << "silence on both parts keeps the recording paused";
    EXPECT_EQ(r.blocksWritten, 0);

    EXPECT_TRUE(feedUntil(silent, otherLoudBoth, [&] { return !r.state.Paused; }))
        << "the computer's sound alone resumes the recording";
    EXPECT_TRUE(feedUntil(silent, otherLoudBoth, [&] { return r.blocksWritten > 0; }));
    r.transport.StopCommand();
    EXPECT_TRUE(r.user.messages.empty()) << r.user.messages.front();
}

} // namespace
