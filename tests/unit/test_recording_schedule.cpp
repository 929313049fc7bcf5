// The recording schedule against a test clock: when it starts and stops a recording, what a due
// start does while a recording runs or a settings dialog is open, what a start-up finds in the
// settings, and how the settings keep it.
#include "app/RecordingSchedule.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <string>
#include <vector>

namespace {

const QDateTime kMonday(QDate(2026, 12, 14), QTime(19, 0, 0));

// The scheduler's own timer needs an application; the tests tick it themselves and never run
// its events.
QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "test_recording_schedule";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// A scheduler over a settings record and a recording state, with a clock the test moves. Its
// start and stop act on the state as the window's Record and Stop do; failStart makes the start
// fail, as a transport that cannot open the file does.
class Schedule : public ::testing::Test {
protected:
    Schedule() {
        scheduler.now = [this] { return now; };
        scheduler.settingsDialogOpen = [this] { return dialogOpen; };
        QObject::connect(&scheduler, &RecordingScheduler::startDue, [this] {
            events.push_back("start " + now.toString("HH:mm:ss").toStdString());
            if (!failStart) state.Recording = true;
        });
        QObject::connect(&scheduler, &RecordingScheduler::stopDue, [this] {
            events.push_back("stop " + now.toString("HH:mm:ss").toStdString());
            state.Recording = false;
        });
        QObject::connect(&scheduler, &RecordingScheduler::told,
                         [this](const QString& text) { told.push_back(text); });
    }
    // Moves the clock on in quarter seconds, ticking as the window's timer does.
    void runFor(int seconds) {
        for (int i = 0; i < seconds * 4; ++i) {
            now = now.addMSecs(250);
            scheduler.tick();
        }
    }
    bool arm(const QDateTime& start, const QDateTime& stop) {
        std::string why;
        return scheduler.arm({start, stop}, why);
    }

    QCoreApplication& app = application();
    AppSettingsData settings;
    RecorderStateData state;
    QDateTime now = kMonday;
    bool dialogOpen = false;
    bool failStart = false;
    RecordingScheduler scheduler{settings, state};
    std::vector<std::string> events;
    std::vector<QString> told;
};

TEST_F(Schedule, StartsAndStopsAtTheTimes) {
    ASSERT_TRUE(arm(kMonday.addSecs(60), kMonday.addSecs(90)));
    EXPECT_EQ(settings.ScheduleStart, "2026-12-14 19:01:00");
    EXPECT_EQ(settings.ScheduleStop, "2026-12-14 19:01:30");
    runFor(59);
    EXPECT_TRUE(events.empty());
    runFor(1);
    EXPECT_EQ(events, (std::vector<std::string>{"start 19:01:00"}));
    EXPECT_EQ(settings.ScheduleStart, ""); // started: only the stop is left
    EXPECT_EQ(settings.ScheduleStop, "2026-12-14 19:01:30");
    runFor(30);
    EXPECT_EQ(events, (std::vector<std::string>{"start 19:01:00", "stop 19:01:30"}));
    EXPECT_FALSE(scheduler.armed());
    EXPECT_EQ(settings.ScheduleStop, "");
    EXPECT_TRUE(told.empty());
}

TEST_F(Schedule, StopAfterARecordingStartedNow) {
    ASSERT_TRUE(arm({}, kMonday.addSecs(5)));
    EXPECT_EQ(events, (std::vector<std::string>{"start 19:00:00"}));
    runFor(5);
    EXPECT_EQ(events, (std::vector<std::string>{"start 19:00:00", "stop 19:00:05"}));
    // A running recording takes a stop without a second start.
    state.Recording = true;
    events.clear();
    ASSERT_TRUE(arm({}, now.addSecs(10)));
    runFor(10);
    EXPECT_EQ(events, (std::vector<std::string>{"stop 19:00:15"}));
}

TEST_F(Schedule, StartWithoutStopRecordsOn) {
    ASSERT_TRUE(arm(kMonday.addSecs(2), {}));
    runFor(2);
    EXPECT_EQ(events, (std::vector<std::string>{"start 19:00:02"}));
    EXPECT_FALSE(scheduler.armed());
    runFor(3600);
    EXPECT_TRUE(state.Recording);
}

TEST_F(Schedule, RefusedTimes) {
    std::string why;
    EXPECT_FALSE(scheduler.arm({kMonday.addSecs(60), kMonday.addSecs(60)}, why));
    EXPECT_EQ(why, "the stop time is not after the start");
    EXPECT_FALSE(scheduler.arm({{}, kMonday}, why));
    EXPECT_FALSE(scheduler.armed());
    EXPECT_TRUE(events.empty());
    failStart = true;
    EXPECT_FALSE(scheduler.arm({{}, kMonday.addSecs(60)}, why));
    EXPECT_FALSE(scheduler.armed());
    EXPECT_EQ(settings.ScheduleStop, "");
}

TEST_F(Schedule, CancelKeepsTheRecording) {
    ASSERT_TRUE(arm({}, kMonday.addSecs(5)));
    EXPECT_TRUE(scheduler.cancel());
    runFor(10);
    EXPECT_TRUE(state.Recording);
    EXPECT_EQ(events, (std::vector<std::string>{"start 19:00:00"}));
    EXPECT_FALSE(scheduler.cancel());
    EXPECT_EQ(settings.ScheduleStart + settings.ScheduleStop, "");
}

TEST_F(Schedule, StoppingByHandEndsTheSchedule) {
    ASSERT_TRUE(arm({}, kMonday.addSecs(60)));
    runFor(10);
    state.Recording = false; // Stop pressed
    runFor(1);
    EXPECT_FALSE(scheduler.armed());
    state.Recording = true; // a new recording by hand is not the schedule's to stop
    runFor(60);
    EXPECT_EQ(events, (std::vector<std::string>{"start 19:00:00"}));
}

TEST_F(Schedule, DueStartWhileARecordingRunsWaitsForIt) {
    state.Recording = true; // the user's own recording
    ASSERT_TRUE(arm(kMonday.addSecs(10), kMonday.addSecs(40)));
    runFor(15);
    EXPECT_TRUE(events.empty()); // the running recording goes on, untouched
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(scheduler.text(), "定时录制: 等当前录制结束");
    runFor(5);
    EXPECT_EQ(told.size(), 1u); // told once
    state.Recording = false;    // the user stops at 19:00:20: the schedule records on to its stop
    runFor(1);
    runFor(20);
    EXPECT_EQ(events, (std::vector<std::string>{"start 19:00:20", "stop 19:00:40"}));
}

TEST_F(Schedule, DueStartWhileADialogIsOpenWaitsForIt) {
    ASSERT_TRUE(arm(kMonday.addSecs(10), kMonday.addSecs(40)));
    dialogOpen = true;
    runFor(20);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(scheduler.text(), "定时录制: 等对话框关闭");
    dialogOpen = false;
    runFor(1);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(told.size(), 1u); // the late start is told
    runFor(20);
    EXPECT_EQ(events.back(), "stop 19:00:40");
}

TEST_F(Schedule, StartThatNeverCameIsDroppedAtItsStop) {
    ASSERT_TRUE(arm(kMonday.addSecs(10), kMonday.addSecs(20)));
    dialogOpen = true;
    runFor(30);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(scheduler.armed());
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(settings.ScheduleStart + settings.ScheduleStop, "");
}

TEST_F(Schedule, StartUpFindsTheSettings) {
    struct Case {
        const char* name;
        std::string start, stop;
        bool told;             // the user hears of it
        bool recordsNow;       // a recording starts at once
        std::string keptStart; // what the settings keep afterwards
        std::string keptStop;
    };
    const Case cases[] = {
        {"nothing", "", "", false, false, "", ""},
        {"ahead: kept", "2026-12-14 20:00:00", "2026-12-14 21:00:00", false, false, "2026-12-14 20:00:00",
         "2026-12-14 21:00:00"},
        {"start ahead, no stop", "2026-12-15 08:00:00", "", false, false, "2026-12-15 08:00:00", ""},
        {"wholly passed: dropped", "2026-12-14 17:00:00", "2026-12-14 18:00:00", true, false, "", ""},
        {"passed, no stop: dropped", "2026-12-14 18:00:00", "", true, false, "", ""},
        {"start passed, stop ahead: records now", "2026-12-14 18:30:00", "2026-12-14 19:30:00", true, true,
         "", "2026-12-14 19:30:00"},
        {"stop of an ended recording, ahead: records on", "", "2026-12-14 19:30:00", true, true, "",
         "2026-12-14 19:30:00"},
        {"stop of an ended recording, passed: dropped", "", "2026-12-14 18:59:00", true, false, "", ""},
        {"unreadable: emptied", "tonight", "", false, false, "", ""},
        {"stop before a start ahead: the stop goes", "2026-12-14 20:00:00", "2026-12-14 19:30:00", false,
         false, "2026-12-14 20:00:00", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.Recording = false;
        events.clear();
        told.clear();
        now = kMonday;
        settings.ScheduleStart = c.start;
        settings.ScheduleStop = c.stop;
        scheduler.restore();
        scheduler.tick();
        EXPECT_EQ(!told.empty(), c.told);
        EXPECT_EQ(state.Recording, c.recordsNow);
        EXPECT_EQ(settings.ScheduleStart, c.keptStart);
        EXPECT_EQ(settings.ScheduleStop, c.keptStop);
        scheduler.cancel();
    }
}

TEST_F(Schedule, ClosingTheProgramDuringAScheduledRecordingForgetsItsStop) {
    ASSERT_TRUE(arm({}, kMonday.addSecs(600)));
    scheduler.recordingClosedByUser();
    EXPECT_EQ(settings.ScheduleStop, "");
    // A recording of the user's own with a stop from a command is the same.
    ASSERT_TRUE(arm({}, kMonday.addSecs(600)));
    EXPECT_EQ(settings.ScheduleStop, "2026-12-14 19:10:00");
    scheduler.recordingClosedByUser();
    EXPECT_EQ(settings.ScheduleStop, "");
    // A start still ahead is not the running recording's.
    ASSERT_TRUE(arm(kMonday.addSecs(600), {}));
    scheduler.recordingClosedByUser();
    EXPECT_EQ(settings.ScheduleStart, "2026-12-14 19:10:00");
}

TEST(ScheduleTimes, FileTextRoundTrip) {
    const QDateTime t(QDate(2026, 2, 28), QTime(23, 59, 58));
    EXPECT_EQ(scheduleTimeText(t), "2026-02-28 23:59:58");
    EXPECT_EQ(scheduleTime("2026-02-28 23:59:58"), t);
    EXPECT_FALSE(scheduleTime("").isValid());
    EXPECT_FALSE(scheduleTime("2026-02-30 10:00:00").isValid());
    EXPECT_EQ(scheduleTimeText({}), "");
}

} // namespace
