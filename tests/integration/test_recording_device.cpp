// The recorder's binding to the default source, against a private PulseAudio daemon: the source
// text, a vanished and returning device, the input level in both directions, and a change of the
// default source, each checked from the other side with pactl.
#include "app/RecordingDevice.h"
#include "app/Transport.h"
#include "engine/WavRecord.h"
#include "platform/WaveIn.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/RecordingUserPort.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The raw volume of the source's first channel as pactl reports it ("front-left: 16384 / 25% ...").
long pactlVolume(const PrivatePulse& pulse, const std::string& source) {
    const ProcessOutput out = pulse.pactl({"get-source-volume", source});
    std::smatch m;
    if (out.exitCode != 0 || !std::regex_search(out.output, m, std::regex(R"(:\s*(\d+)\s*/)"))) return -1;
    return std::stol(m[1]);
}

bool pactlMuted(const PrivatePulse& pulse, const std::string& source) {
    return pulse.pactl({"get-source-mute", source}).output.find("yes") != std::string::npos;
}

// The real sound server, counting how often its sources are read.
class CountingSoundServer : public SoundServer {
public:
    Result connect() override { return m_server->connect(); }
    bool connected() const override { return m_server->connected(); }
    std::vector<SourceInfo> sources() override {
        ++reads;
        return m_server->sources();
    }
    Result setSourceVolume(const std::string& source, float volume) override {
        return m_server->setSourceVolume(source, volume);
    }
    Result setSourceMute(const std::string& source, bool muted) override {
        return m_server->setSourceMute(source, muted);
    }
    uint64_t changeCount() const override { return m_server->changeCount(); }

    int reads = 0;

private:
    std::unique_ptr<SoundServer> m_server = createPulseSoundServer("Tessivox device test");
};

// The engine parts the device binds, over the real sound server and wave input.
struct Recorder {
    AppSettingsData settings;
    RecorderStateData state;
    RecordingUserPort user;
    std::unique_ptr<CountingSoundServer> server = std::make_unique<CountingSoundServer>();
    std::unique_ptr<WaveIn> waveIn = createPulseWaveIn();
    CaptureEngine capture{settings, state, *waveIn};
    Sinks sinks{settings, state};
    Transport transport{settings, state, capture, sinks, user};
    RecordingDevice device{settings, state, *server, capture, user};
    int restarts = 0;

    Recorder() {
        settings.Channels = 2;
        QObject::connect(&device, &RecordingDevice::defaultSourceChanged, [this] { ++restarts; });
        user.showErrorsOf(capture);
        user.showErrorsOf(transport);
    }
    // What the main window does at start, then one status tick.
    void start() {
        ASSERT_TRUE(server->connect().ok);
        device.RefreshDeviceTable();
        ASSERT_GT(device.deviceCount(), 0);
        device.InitRecordingDevice();
        statusTick();
    }
    void statusTick() {
        device.DeviceChecks();
        if (!state.Recording) device.FinishSourceText();
    }
    // Runs change (a pactl command) and waits until the server's change event for it arrived,
    // as the status tick reads the sources again only then.
    bool changeOnServer(const std::function<bool()>& change) {
        const uint64_t before = server->changeCount();
        return change() && waitUntil([&] { return server->changeCount() != before; });
    }
};

// ---- the source text ----

struct SourceTextCase {
    const char* label;
    std::string description;
    std::string shown;
};

class SourceTextTest : public ::testing::TestWithParam<SourceTextCase> {};

TEST_P(SourceTextTest, ShowsTheDescriptionCutToThirtyOneCharacters) {
    const SourceTextCase& c = GetParam();
    PrivatePulse pulse(44100, c.description);
    ASSERT_TRUE(pulse.started()) << pulse.error();
    Recorder r;
    r.start();
    EXPECT_EQ(r.state.SourceText, c.shown);
    EXPECT_FALSE(r.state.NoDevice);
    EXPECT_TRUE(r.state.CaptureOpen);
    EXPECT_EQ(r.device.devices().front().source, PrivatePulse::kSourceName);
}

const std::string k31 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde";
const std::string kHan11 = "一二三四五六七八九十百"; // 11 characters, 33 bytes
const std::string kHan31 = kHan11 + kHan11 + "一二三四五六七八九";

INSTANTIATE_TEST_SUITE_P(
    Descriptions, SourceTextTest,
    ::testing::Values(SourceTextCase{"Twenty", "Twenty_Char_Source_0", "Twenty_Char_Source_0)"},
                      SourceTextCase{"Exactly31", k31, k31 + "...)"},
                      SourceTextCase{"LongerIsCut", k31 + "_and_more", k31 + "...)"},
                      SourceTextCase{"HanShortInCharacters", kHan11, kHan11 + ")"},
                      SourceTextCase{"HanLongIsCutByCharacters", kHan31 + "万亿", kHan31 + "...)"}),
    [](const ::testing::TestParamInfo<SourceTextCase>& c) { return std::string(c.param.label); });

// ---- the running device ----

class RecordingDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_pulse.started()) << m_pulse.error();
        m_recorder.start();
    }
    PrivatePulse m_pulse;
    Recorder m_recorder;
};

TEST_F(RecordingDeviceTest, NoSourceLeftRefusesToRecordAndTheReturningSourceIsBoundAgain) {
    Recorder& r = m_recorder;
    ASSERT_TRUE(r.state.CaptureOpen);
    // The null sink's monitor is a source too: remove both so that nothing is left.
    ASSERT_TRUE(m_pulse.unloadPipeSource());
    ASSERT_EQ(m_pulse.pactl({"unload-module", "module-null-sink"}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return r.server->sources().empty(); }));

    r.statusTick();
    EXPECT_FALSE(r.state.CaptureOpen);
    EXPECT_EQ(r.state.SourceText, "no recording device is enabled");
    EXPECT_TRUE(r.state.NoDevice);
    EXPECT_EQ(r.state.DefaultDeviceName, "");
    EXPECT_EQ(r.restarts, 0);

    r.transport.StartRecording();
    EXPECT_FALSE(r.state.Recording);
    ASSERT_EQ(r.user.messages.size(), 1u);
    EXPECT_EQ(r.user.messages[0], "no recording device is enabled");

    // Further ticks without a device change nothing.
    r.statusTick();
    EXPECT_TRUE(r.state.NoDevice);

    ASSERT_TRUE(m_pulse.loadPipeSource());
    ASSERT_TRUE(waitUntil([&] { return !r.server->sources().empty(); }));
    r.statusTick(); // InitRecordingDevice runs again
    EXPECT_TRUE(r.state.CaptureOpen);
    EXPECT_EQ(r.state.DefaultDeviceName, "Test_Pipe_Source");
    EXPECT_EQ(r.restarts, 0);
    r.statusTick();
    EXPECT_EQ(r.state.SourceText, "Test_Pipe_Source)");
    EXPECT_FALSE(r.state.NoDevice);
}

TEST_F(RecordingDeviceTest, InputLevelFollowsTheServerAndIsWrittenToIt) {
    Recorder& r = m_recorder;
    EXPECT_FLOAT_EQ(r.state.InputLevel, 1.0f);

    ASSERT_TRUE(r.changeOnServer([&] {
        return m_pulse.pactl({"set-source-volume", PrivatePulse::kSourceName, "50%"}).exitCode == 0;
    }));
    r.statusTick();
    EXPECT_FLOAT_EQ(r.state.InputLevel, 0.5f);

    r.device.SetInputLevel(0.25f);
    EXPECT_EQ(pactlVolume(m_pulse, PrivatePulse::kSourceName), 16384); // a quarter of 65536
    r.statusTick();
    EXPECT_FLOAT_EQ(r.state.InputLevel, 0.25f);

    // Levels outside 0..1 are kept but not sent.
    r.device.SetInputLevel(1.5f);
    EXPECT_EQ(pactlVolume(m_pulse, PrivatePulse::kSourceName), 16384);
}

TEST_F(RecordingDeviceTest, InitRecordingDeviceSwitchesAMutedSourceOn) {
    Recorder& r = m_recorder;
    ASSERT_EQ(m_pulse.pactl({"set-source-mute", PrivatePulse::kSourceName, "1"}).exitCode, 0);
    ASSERT_TRUE(pactlMuted(m_pulse, PrivatePulse::kSourceName));
    r.device.InitRecordingDevice();
    EXPECT_FALSE(pactlMuted(m_pulse, PrivatePulse::kSourceName));
    EXPECT_TRUE(r.state.CaptureOpen);
}

TEST_F(RecordingDeviceTest, AChangedDefaultSourceRestartsTheProgram) {
    Recorder& r = m_recorder;
    (void)r.device.takeServerChange();
    r.statusTick();
    EXPECT_EQ(r.restarts, 0);
    EXPECT_FALSE(r.device.takeServerChange());

    ASSERT_EQ(m_pulse.pactl({"set-default-source", "testsink.monitor"}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return r.device.takeServerChange(); }));
    r.statusTick();
    EXPECT_EQ(r.restarts, 1);
    // The capture stays where it was until the fresh instance binds the new source.
    EXPECT_EQ(r.state.OpenedDeviceName, "Test_Pipe_Source");
}

// The sources are read again only after the server reported a change: idle ticks ask nothing,
// and a source that comes or goes is still noticed at the next tick.
TEST_F(RecordingDeviceTest, SourcesAreReadAgainOnlyAfterAServerChange) {
    Recorder& r = m_recorder;
    // Events of the start (the capture's own stream, the unmute) may still be arriving.
    for (int quiet = 0, tries = 0; quiet < 3 && tries < 100; ++tries) {
        const int before = r.server->reads;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        r.statusTick();
        quiet = r.server->reads == before ? quiet + 1 : 0;
    }
    const int idle = r.server->reads;
    for (int i = 0; i < 5; ++i)
        r.statusTick();
    EXPECT_EQ(r.server->reads, idle);
    const int devices = r.device.deviceCount();

    ASSERT_TRUE(r.changeOnServer([&] {
        return m_pulse.pactl({"load-module", "module-null-sink", "sink_name=second"}).exitCode == 0;
    }));
    ASSERT_TRUE(waitUntil([&] {
        r.statusTick();
        return r.device.deviceCount() == devices + 1;
    }));
    const auto hasSecond = [&] {
        return std::any_of(r.device.devices().begin(), r.device.devices().end(),
                           [](const DeviceEntry& d) { return d.source == "second.monitor"; });
    };
    EXPECT_TRUE(hasSecond());

    ASSERT_TRUE(r.changeOnServer([&] {
        return m_pulse.pactl({"unload-module", "module-null-sink"}).exitCode == 0; // both null sinks
    }));
    ASSERT_TRUE(waitUntil([&] {
        r.statusTick();
        return r.device.deviceCount() == devices - 1;
    }));
    EXPECT_FALSE(hasSecond());
    EXPECT_EQ(r.state.DefaultDeviceName, "Test_Pipe_Source");
    EXPECT_EQ(r.restarts, 0);
}

} // namespace
