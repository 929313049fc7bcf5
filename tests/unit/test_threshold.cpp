/*
 * Drives ThresholdStep tick by tick through a table of scenarios and checks the recording and
 * paused flags and the host calls after each tick. One `recording` flag is shared by reference
 * between the test and RecordingHost, so a stop made through the host shows in the next check.
 * lastAboveSeconds persists across the ticks of a scenario, which is how the release times are
 * measured.
 */
#include "engine/Processing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stands in for the recorder: logs the calls and, like the real owner, clears Recording on stop.
class RecordingHost : public ThresholdHost {
public:
    // Keeps a reference to the test's own flag so that stopRecording clears it the way the real
    // owner would.
    explicit RecordingHost(bool& recording) : m_recording(recording) {}
    void nextFileName() override { calls.push_back("next"); }
    void openSink() override { calls.push_back("open"); }
    void stopRecording() override {
        calls.push_back("stop");
        m_recording = false;
    }
    void processEvents() override { calls.push_back("events"); }
    uint64_t stopRequests() const override { return 0; } // no Stop arrives from outside here
    std::vector<std::string> calls;

private:
    bool& m_recording;
};

// With the threshold at 50, the boundary is kAtHalf: that peak does not count as loud, while
// kAtHalf + 1 resumes recording.
constexpr float kLoud = 20000;      // level 0.61
constexpr float kQuiet = 1000;      // level 0.03
constexpr float kAtHalf = 16383.5f; // level exactly 0.5

struct Tick {
    double nowSeconds;
    float peak;
    bool recording; // afterwards
    bool paused;
    std::vector<std::string> calls; // made during this tick
};

struct ScenarioCase {
    const char* name;
    ThresholdInputs inputs;
    bool recording, paused; // at the start
    std::vector<Tick> ticks;
};

// Every scenario uses threshold level 50; the action is cast from an int, so values outside the
// enum such as 7 can be tested.
ThresholdInputs mode(int32_t action, float releaseSeconds, bool on = true) {
    ThresholdInputs in;
    in.thresholdOn = on;
    in.thresholdLevel = 50;
    in.action = static_cast<ThresholdAction>(action);
    in.releaseSeconds = releaseSeconds;
    return in;
}

const std::vector<std::string> kNone;
// A new file is the name, then the sink, then event processing; a stop is followed by event
// processing.
const std::vector<std::string> kNewFile{"next", "open", "events"};
const std::vector<std::string> kStop{"stop", "events"};

// Release counts from the last resumption and fires once it is reached: resumed at 10.0 with
// release 2 pauses at 12.0 despite loud input; new file at 5.1 with release 3 stops at 8.1;
// release 0 stops in the same tick that opened the file. A stop under action 2 leaves recording
// true and paused, so the next loud tick opens another file, whereas action 3 clears recording and
// later loud ticks do nothing.
const ScenarioCase kScenarios[] = {
    {"LevelAtThresholdIsNotLoud",
     mode(1, 2),
     true,
     true,
     {{10.0, kAtHalf, true, true, kNone}, {10.1, kAtHalf + 1, true, false, kNone}}},
    {"PauseCountsFromResumptionDespiteContinuedSound",
     mode(1, 2),
     true,
     true,
     {{10.0, kLoud, true, false, kNone},
      {11.9, kLoud, true, false, kNone},
      {12.0, kLoud, true, true, kNone},
      {12.1, kLoud, true, false, kNone},
      {14.0, kQuiet, true, false, kNone},
      {14.1, kQuiet, true, true, kNone},
      {15.0, kQuiet, true, true, kNone}}},
    {"SoundStoppingEarlyStillPausesAfterRelease",
     mode(1, 2),
     true,
     true,
     {{10.0, kLoud, true, false, kNone},
      {10.5, kQuiet, true, false, kNone},
      {12.0, kQuiet, true, true, kNone}}},
    {"NewFileOnLoudAndStopAfterRelease",
     mode(2, 3),
     true,
     true,
     {{5.0, kQuiet, true, true, kNone},
      {5.1, kLoud, true, false, kNewFile},
      {8.0, kLoud, true, false, kNone},
      {8.1, kLoud, true, true, kStop},
      {8.2, kLoud, true, false, kNewFile}}},
    {"ZeroReleaseClosesTheNewFileAtOnce",
     mode(2, 0),
     true,
     true,
     {{1.0, kLoud, true, true, {"next", "open", "events", "stop", "events"}}}},
    {"StopAfterRelease",
     mode(3, 1),
     true,
     true,
     {{1.0, kLoud, true, false, kNone},
      {1.5, kQuiet, true, false, kNone},
      {2.0, kQuiet, false, false, kStop},
      {2.1, kLoud, false, false, kNone}}},
    {"ActionZeroDoesNothing", mode(0, 1), true, true, {{1.0, kLoud, true, true, kNone}}},
    {"ActionSevenDoesNothing", mode(7, 1), true, false, {{100.0, kQuiet, true, false, kNone}}},
    {"ThresholdOffDoesNothing", mode(1, 1, false), true, true, {{1.0, kLoud, true, true, kNone}}},
    {"NotRecordingDoesNothing", mode(2, 1), false, true, {{1.0, kLoud, false, true, kNone}}},
};

class ThresholdScenario : public testing::TestWithParam<ScenarioCase> {};

TEST_P(ThresholdScenario, FollowsTheTicks) {
    const ScenarioCase& c = GetParam();
    bool recording = c.recording;
    bool paused = c.paused;
    // Starts at 0 for each scenario and is updated in place by ThresholdStep along with recording
    // and paused.
    double lastAboveSeconds = 0;
    RecordingHost host(recording);
    for (const Tick& tick : c.ticks) {
        SCOPED_TRACE(tick.nowSeconds);
        // Cleared before each tick so the comparison sees only the calls made in that tick.
        host.calls.clear();
        ThresholdStep(c.inputs, tick.peak, tick.nowSeconds, lastAboveSeconds, recording, paused, host);
        EXPECT_EQ(recording, tick.recording);
        EXPECT_EQ(paused, tick.paused);
        EXPECT_EQ(host.calls, tick.calls);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ThresholdScenario, testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<ScenarioCase>& caseInfo) {
                             return caseInfo.param.name;
                         });

} // namespace
