#pragma once
// The recording schedule: one armed recording, a start (or none: the recording runs already) and
// a stop (or none: it records until stopped by hand), as absolute local times kept in the
// settings ([Schedule] Start and Stop), so an armed schedule outlives a restart of the program.
//
// tick() decides, from the clock it is given (a test puts in its own), when the recording
// starts and stops; the window starts and stops it on startDue() and stopDue(). A start that
// comes while a recording runs keeps that recording and waits for it to end (then records until
// the stop); a start that comes while a dialog that edits settings is open waits for it to
// close. A start whose stop has passed meanwhile is dropped, and the user is told. Window thread
// only.
#include "config/AppSettings.h"
#include "platform/RecordCommand.h"
#include "session/RecorderState.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>

// The times as the settings file holds them ("2026-12-14 20:00:00", local time); an empty or
// malformed text reads as an invalid time.
std::string scheduleTimeText(const QDateTime& time);
QDateTime scheduleTime(const std::string& text);

// The first moment at or after from (seconds dropped) whose time of day is t's, on t's weekday
// when it names one.
QDateTime nextClockTime(const ClockTime& t, const QDateTime& from);

struct ScheduleTimes {
    QDateTime start; // invalid: now
    QDateTime stop;  // invalid: until stopped by hand
};
// The absolute times a command asks for at now: --at's next time (strictly after now), the
// stop --for after the start or at --until's next time after the start. Nothing for a plain
// record or a cancel.
std::optional<ScheduleTimes> resolveRecordCommand(const RecordCommand& command, const QDateTime& now);

class RecordingScheduler : public QObject {
    Q_OBJECT
public:
    // settings holds the schedule; state says whether a recording runs.
    RecordingScheduler(AppSettingsData& settings, const RecorderStateData& state, QObject* parent = nullptr);

    // The wall clock: the real one unless a test puts its own in.
    std::function<QDateTime()> now;
    // True while a dialog that edits the settings is open: a due start waits for it.
    std::function<bool()> settingsDialogOpen;

    // The schedule the settings hold at start-up: one whose start passed while the program was
    // not running starts now when its stop is still ahead, and is dropped otherwise; a stop left
    // without its recording is dropped. The user is told either way.
    void restore();
    // Arms a schedule (replacing any other). A start that is not in the future, or an invalid
    // one, starts now. False, with why (English), when the stop is not after the start.
    bool arm(const ScheduleTimes& times, std::string& why);
    // Forgets the schedule; a running recording goes on. False when none was armed.
    bool cancel();
    // The user closed the program during a scheduled recording: its stop is forgotten.
    void recordingClosedByUser();

    bool armed() const { return m_start.isValid() || m_stop.isValid(); }
    QDateTime start() const { return m_start; }
    QDateTime stop() const { return m_stop; }

    // What the main window shows while a schedule is armed (translated); empty when none is.
    QString text() const;
    // The schedule for a command's answer (English): "start=... stop=..." or "none".
    std::string answerText() const;

    // Runs the schedule; a timer calls it four times a second while one is armed.
    void tick();

signals:
    void startDue();
    void stopDue();
    // The schedule changed (armed, started, ended, cancelled): the settings are saved, the
    // window's text shown again.
    void changed();
    // Something the user is told (translated).
    void told(const QString& text);

private:
    void store();
    void clear();
    void tell(const char* text, const QDateTime& a = {}, const QDateTime& b = {});
    // Starts the recording now; false when it did not start.
    bool startNow();

    AppSettingsData& m_settings;
    const RecorderStateData& m_state;
    QDateTime m_start, m_stop;
    bool m_waitingForRecording = false; // told that a running recording delays the start
    bool m_waitingForDialog = false;
    bool m_ownsRecording = false; // the running recording is the schedule's (its stop applies)
    QTimer m_timer;
};
