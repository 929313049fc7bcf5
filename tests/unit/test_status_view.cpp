// The decisions of the status refresh over a table of states: the word, the colours and badge
// while recording, the source line, the file name and the blink phase that follows.
#include "session/StatusView.h"

#include <gtest/gtest.h>

namespace {

struct LookCase {
    const char* name;
    bool recording, paused, thresholdOn, blink;
    const char* word;
    StatusTone tone;
    bool badge, sourceLine, nextBlink;
    const char* fileName;
    bool completing = false; // a stopped recording's file is completed in the background
};

const LookCase kLooks[] = {
    {"Monitoring", false, false, false, false, "Monitoring", StatusTone::Idle, false, true, true, ""},
    {"MonitoringLitPhase", false, false, false, true, "Monitoring", StatusTone::Idle, false, true, false, ""},
    {"RecordingLit", true, false, false, true, "Recording", StatusTone::RecordingLit, false, false, false,
     "record007.wav"},
    {"RecordingDim", true, false, false, false, "Recording", StatusTone::RecordingDim, false, false, true,
     "record007.wav"},
    // A pause holds the blink phase where it was.
    {"PausedHoldsTheBlink", true, true, false, true, "Pause", StatusTone::RecordingLit, false, false, true,
     "record007.wav"},
    // Threshold mode waits in its own pause: the word stays, the badge shows.
    {"ThresholdWaiting", true, true, true, false, "Recording", StatusTone::RecordingDim, true, false, false,
     "record007.wav"},
    {"ThresholdWriting", true, false, true, true, "Recording", StatusTone::RecordingLit, true, false, false,
     "record007.wav"},
    // F7 while idle: the word says so; no badge without a recording.
    {"IdlePause", false, true, false, false, "Pause", StatusTone::Idle, false, true, false, ""},
    {"IdlePauseThresholdOn", false, true, true, false, "Monitoring", StatusTone::Idle, false, true, false,
     ""},
    // A slow encoder completes the stopped recording's file: the word says so until it is done,
    // and a new recording shows as recording meanwhile.
    {"SavingInTheBackground", false, false, false, false, "Saving", StatusTone::Idle, false, true, true, "",
     true},
    {"RecordingWhileSaving", true, false, false, true, "Recording", StatusTone::RecordingLit, false, false,
     false, "record007.wav", true},
};

class StatusLookTest : public testing::TestWithParam<LookCase> {};

TEST_P(StatusLookTest, FollowsTheStateAndSettings) {
    const LookCase& c = GetParam();
    RecorderStateData st;
    AppSettingsData s;
    st.Recording = c.recording;
    st.Paused = c.paused;
    st.Completing = c.completing;
    st.StatusBlink = c.blink;
    st.CurrentFile = "/home/u/Music/record007.wav";
    s.ThresholdOn = c.thresholdOn;

    const StatusLook look = DecideStatus(st, s);
    EXPECT_EQ(look.word, c.word);
    EXPECT_EQ(look.tone, c.tone);
    EXPECT_EQ(look.thresholdBadge, c.badge);
    EXPECT_EQ(look.shadowShown, c.blink);
    EXPECT_EQ(look.sourceLine, c.sourceLine);
    EXPECT_EQ(look.fileName, c.fileName);
    EXPECT_EQ(look.nextBlink, c.nextBlink);
}

INSTANTIATE_TEST_SUITE_P(Table, StatusLookTest, testing::ValuesIn(kLooks),
                         [](const testing::TestParamInfo<LookCase>& caseInfo) {
                             return caseInfo.param.name;
                         });

struct TitleCase {
    bool minimized, recording, paused, playing;
    const char* title;
};

TEST(WindowTitleTest, NameUnlessMinimized) {
    const TitleCase cases[] = {
        {false, true, false, false, "Tessivox"},         {true, false, false, false, "Monitoring"},
        {true, true, false, false, "0:01:15.3 Stop-F9"}, {true, true, true, false, "Pause"},
        {true, false, false, true, "Playing"},
    };
    for (const TitleCase& c : cases) {
        RecorderStateData st;
        st.AppMinimized = c.minimized;
        st.Recording = c.recording;
        st.Paused = c.paused;
        st.Playing = c.playing;
        st.ElapsedSeconds = 75.3f;
        EXPECT_EQ(WindowTitle(st), c.title) << c.minimized << c.recording << c.paused << c.playing;
    }
}

} // namespace
