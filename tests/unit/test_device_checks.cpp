// How often the status tick asks the sound server for its sources: once at the start, then only
// after the server reported a change, after the connection came or went, or after the program set
// a level itself; between those the device table of the last read holds. A counting server stands
// in for the real one.
#include "app/RecordingDevice.h"
#include "tests/support/FakeWaveIn.h"
#include "tests/support/RecordingUserPort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CountingServer : public SoundServer {
public:
    Result connect() override {
        ++connects;
        return Result::failure("Connection refused");
    }
    bool connected() const override { return online; }
    std::vector<SourceInfo> sources() override {
        ++reads;
        return online ? list : std::vector<SourceInfo>{};
    }
    Result setSourceVolume(const std::string& name, float) override {
        levelSetOn = name;
        return Result::failure("Access denied");
    }
    Result setSourceMute(const std::string&, bool) override { return Result::success(); }
    uint64_t changeCount() const override { return changes; }

    std::vector<SourceInfo> list = {source("mic", 0.5f), source("line", 1.0f)};
    bool online = true;
    uint64_t changes = 0;
    int reads = 0;
    int connects = 0;
    std::string levelSetOn;

    static SourceInfo source(const std::string& name, float volume) {
        return {name, name + " description", 44100, formatMaskForNativeRate(44100), "", volume, false, ""};
    }
};

struct DeviceChecksTest : testing::Test {
    AppSettingsData settings;
    RecorderStateData state;
    QueueFakeWaveIn waveIn;
    RecordingUserPort user;
    CountingServer server;
    CaptureEngine capture{settings, state, waveIn};
    RecordingDevice device{settings, state, server, capture, user};
    int restarts = 0;
    int losses = 0;
    std::vector<std::string> missing; // what the device told of missing sources

    void SetUp() override {
        QObject::connect(&device, &RecordingDevice::defaultSourceChanged, [this] { ++restarts; });
        QObject::connect(&device, &RecordingDevice::deviceLost, [this] { ++losses; });
        QObject::connect(&device, &RecordingDevice::chosenSourceMissing,
                         [this](const std::string& text) { missing.push_back(text); });
        // As the main window starts: read the table, bind device 0, then the first tick.
        device.RefreshDeviceTable();
        device.InitRecordingDevice();
        device.DeviceChecks();
        ASSERT_TRUE(state.CaptureOpen);
        ASSERT_EQ(state.DefaultDeviceName, "mic description");
    }
    // Reads of the sources during n status ticks.
    int readsDuring(int ticks) {
        const int before = server.reads;
        for (int i = 0; i < ticks; ++i)
            device.DeviceChecks();
        return server.reads - before;
    }
};

TEST_F(DeviceChecksTest, IdleTicksAskNothingAndEachChangeIsReadOnce) {
    EXPECT_EQ(readsDuring(10), 0);

    server.list[0].volume = 0.25f;
    ++server.changes;
    EXPECT_EQ(readsDuring(10), 1);
    EXPECT_FLOAT_EQ(state.InputLevel, 0.25f);

    // A new default source, reported by one event: the program starts over on it.
    server.list.insert(server.list.begin(), CountingServer::source("usb", 1.0f));
    server.changes += 3;
    EXPECT_EQ(readsDuring(1), 1);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(device.deviceCount(), 3);
}

TEST_F(DeviceChecksTest, ALostConnectionIsNoticedWithoutAnEvent) {
    server.online = false;
    EXPECT_EQ(readsDuring(1), 1);
    EXPECT_EQ(losses, 1);
    EXPECT_FALSE(state.CaptureOpen);
    EXPECT_EQ(state.DefaultDeviceName, "");
    // While the server is away the empty table holds; the reconnect attempts go on.
    EXPECT_EQ(readsDuring(3), 0);
    EXPECT_EQ(losses, 4);
    EXPECT_GE(server.connects, 1);

    server.online = true;         // back, as a successful reconnect leaves it
    EXPECT_GE(readsDuring(1), 1); // binding the returned device reads the table again itself
    EXPECT_TRUE(state.CaptureOpen);
    EXPECT_EQ(state.DefaultDeviceName, "mic description");
    EXPECT_EQ(readsDuring(3), 0);
}

TEST_F(DeviceChecksTest, ALevelTheServerRefusedIsReadBackAtTheNextTick) {
    device.SetInputLevel(0.8f);
    EXPECT_FLOAT_EQ(state.InputLevel, 0.8f);
    EXPECT_EQ(readsDuring(1), 1);
    EXPECT_FLOAT_EQ(state.InputLevel, 0.5f); // the server kept its level
    EXPECT_EQ(readsDuring(5), 0);
}

// ---- a source chosen in the program ----

TEST_F(DeviceChecksTest, AChosenSourceIsHeldWhenTheDefaultChanges) {
    settings.RecordingSource = "line";
    device.SourceChoiceChanged();
    EXPECT_EQ(waveIn.sources.source, "line");
    EXPECT_TRUE(state.CaptureOpen);
    EXPECT_EQ(state.SourceText, "line description");
    EXPECT_FLOAT_EQ(state.InputLevel, 1.0f);
    device.SetInputLevel(0.5f);
    EXPECT_EQ(server.levelSetOn, "line");

    const int opens = waveIn.openCalls;
    server.list.insert(server.list.begin(), CountingServer::source("usb", 1.0f));
    ++server.changes;
    device.DeviceChecks();
    device.DeviceChecks();
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(waveIn.openCalls, opens); // the capture stayed where it was
    EXPECT_EQ(state.SourceText, "line description");
    EXPECT_TRUE(missing.empty());

    // Back to the default: bound at once, and a new default restarts again.
    settings.RecordingSource.clear();
    device.SourceChoiceChanged();
    EXPECT_EQ(waveIn.sources.source, "");
    EXPECT_EQ(state.DefaultDeviceName, "usb description");
    server.list.erase(server.list.begin());
    ++server.changes;
    device.DeviceChecks();
    EXPECT_EQ(restarts, 1);
}

TEST_F(DeviceChecksTest, AMissingChosenSourceIsToldOnceAndTheDefaultStandsInUntilItReturns) {
    settings.RecordingSource = "usb";
    device.SourceChoiceChanged();
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_NE(missing[0].find("usb"), std::string::npos);
    EXPECT_EQ(waveIn.sources.source, ""); // the default, followed
    EXPECT_TRUE(state.CaptureOpen);
    EXPECT_EQ(state.SourceText, "mic description");
    for (int i = 0; i < 3; ++i)
        device.DeviceChecks();
    EXPECT_EQ(missing.size(), 1u);

    // It comes back: the capture moves to it.
    server.list.push_back(CountingServer::source("usb", 0.75f));
    ++server.changes;
    device.DeviceChecks();
    EXPECT_EQ(waveIn.sources.source, "usb");
    EXPECT_EQ(state.SourceText, "usb description");
    EXPECT_FLOAT_EQ(state.InputLevel, 0.75f);

    // It goes away during a recording: told again, and the recording's capture is not moved
    // by the checks (the lost stream ends it); afterwards the default stands in again.
    state.Recording = true;
    const int opens = waveIn.openCalls;
    server.list.pop_back();
    ++server.changes;
    device.DeviceChecks();
    EXPECT_EQ(missing.size(), 2u);
    EXPECT_EQ(waveIn.openCalls, opens);
    state.Recording = false;
    device.DeviceChecks();
    EXPECT_EQ(waveIn.sources.source, "");
    EXPECT_EQ(missing.size(), 2u);
    EXPECT_EQ(restarts, 0);
}

} // namespace
