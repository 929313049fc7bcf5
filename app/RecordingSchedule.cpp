/*
 * Turns record commands into absolute start and stop times, keeps them in the settings as text,
 * and runs them on a 250 ms timer. arm and restore set m_start and m_stop and end in store, which
 * writes both keys, runs the timer only while armed() and emits changed; clear empties everything
 * through store. tick turns a due start into a recording through startNow, which reads
 * m_state.Recording right after emitting startDue, so it relies on the handler starting the
 * recording before it returns. Once the start is used up only m_stop remains, and tick ends the
 * schedule at the stop, or earlier when its recording ends.
 */
#include "app/RecordingSchedule.h"

#include <QCoreApplication>

namespace {
// Writing and reading share this format, so a stored time reads back unchanged; text in any other
// format reads as invalid, and restore then clears the keys.
constexpr const char* kFileFormat = "yyyy-MM-dd HH:mm:ss";
// Four ticks a second, so a due start or stop acts at most about a quarter of a second late.
constexpr int kTickMs = 250;

// A time as the window shows it: the time alone today, with the date on another day.
QString shown(const QDateTime& time, const QDateTime& now) {
    // A time today keeps its seconds; one on another day shows month, day, hours and minutes,
    // without seconds.
    if (time.date() == now.date()) return time.toString("HH:mm:ss");
    return time.toString("MM-dd HH:mm");
}
} // namespace

std::string scheduleTimeText(const QDateTime& time) {
    // An invalid time becomes an empty text, which is how clear empties the settings keys.
    return time.isValid() ? time.toString(kFileFormat).toStdString() : std::string();
}

QDateTime scheduleTime(const std::string& text) {
    if (text.empty()) return {};
    return QDateTime::fromString(QString::fromStdString(text), kFileFormat);
}

QDateTime nextClockTime(const ClockTime& t, const QDateTime& from) {
    // The candidate has zero seconds. Example without a weekday: t is 20:00 and from is 20:00:30,
    // so the candidate 20:00:00 is before from and moves to the next day.
    QDateTime candidate(from.date(), QTime(t.hour, t.minute));
    // Days forward to t's weekday, 0 to 6: t on day 5 and from on day 3 gives (5 - 3 + 7) % 7 = 2.
    if (t.weekday != 0) candidate = candidate.addDays((t.weekday - candidate.date().dayOfWeek() + 7) % 7);
    // A time already passed moves a week ahead when a weekday is named, otherwise a day.
    if (candidate < from) candidate = candidate.addDays(t.weekday != 0 ? 7 : 1);
    return candidate;
}

std::optional<ScheduleTimes> resolveRecordCommand(const RecordCommand& command, const QDateTime& now) {
    if (command.plain() || command.cancel) return std::nullopt;
    ScheduleTimes times;
    // Looking from one second after now keeps a time equal to now from being picked.
    if (command.at) times.start = nextClockTime(*command.at, now.addSecs(1));
    // --for and --until count from the start when there is one, otherwise from now; --at 20:00
    // --for 3600 stops at 21:00.
    const QDateTime base = times.start.isValid() ? times.start : now;
    if (command.forSeconds) times.stop = base.addSecs(*command.forSeconds);
    // Assigned after --for, so --until wins when both are given; searching from one second past
    // the base puts the stop after the start.
    if (command.until) times.stop = nextClockTime(*command.until, base.addSecs(1));
    return times;
}

RecordingScheduler::RecordingScheduler(AppSettingsData& settings, const RecorderStateData& state,
                                       QObject* parent)
    : QObject(parent), m_settings(settings), m_state(state) {
    now = [] { return QDateTime::currentDateTime(); };
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
}

// Placeholders are filled in order, and invalid times are skipped, so a one-placeholder message
// gets only a.
void RecordingScheduler::tell(const char* text, const QDateTime& a, const QDateTime& b) {
    const QDateTime t = now();
    QString message = QCoreApplication::translate("RecordingScheduler", text);
    if (a.isValid()) message = message.arg(shown(a, t));
    if (b.isValid()) message = message.arg(shown(b, t));
    emit told(message);
}

void RecordingScheduler::store() {
    m_settings.ScheduleStart = scheduleTimeText(m_start);
    m_settings.ScheduleStop = scheduleTimeText(m_stop);
    if (armed())
        m_timer.start();
    else
        m_timer.stop();
    emit changed();
}

void RecordingScheduler::clear() {
    m_start = m_stop = {};
    m_waitingForRecording = m_waitingForDialog = m_ownsRecording = false;
    store();
}

bool RecordingScheduler::startNow() {
    emit startDue();
    // The stop applies only when the recording running now is the schedule's own.
    m_ownsRecording = m_state.Recording;
    return m_state.Recording;
}

void RecordingScheduler::restore() {
    m_start = scheduleTime(m_settings.ScheduleStart);
    m_stop = scheduleTime(m_settings.ScheduleStop);
    const QDateTime t = now();
    if (!armed()) {
        // Nothing, or times that do not read: the keys are emptied.
        if (!m_settings.ScheduleStart.empty() || !m_settings.ScheduleStop.empty()) clear();
        return;
    }
    // A future start is kept as it is.
    if (m_start.isValid() && m_start > t) {
        if (m_stop.isValid() && m_stop <= m_start) m_stop = {}; // a hand-edited stop before the start
        store();
        return;
    }
    // A schedule whose time has passed is kept only when its stop is still ahead.
    const bool stillToRecord = m_stop.isValid() && m_stop > t;
    if (m_start.isValid()) {
        if (stillToRecord)
            tell(
                QT_TRANSLATE_NOOP("RecordingScheduler",
                                  "定时录制的开始时间 %1 已过，当时程序没有运行。现在开始录制，到 %2 停止。"),
                m_start, m_stop);
        else
            tell(QT_TRANSLATE_NOOP("RecordingScheduler",
                                   "定时录制 (%1 开始) 已过，当时程序没有运行，已取消。"),
                 m_start);
    } else {
        // A stop whose recording ended with the program (a restart, a termination).
        if (stillToRecord)
            tell(QT_TRANSLATE_NOOP("RecordingScheduler",
                                   "定时录制在程序结束时中断。现在在新文件中继续录制，到 %1 停止。"),
                 m_stop);
        else
            tell(QT_TRANSLATE_NOOP("RecordingScheduler", "定时停止 %1 已过，当时程序没有运行，已取消。"),
                 m_stop);
    }
    if (!stillToRecord) {
        clear();
        return;
    }
    // A stop left without its recording becomes a start plus stop, so tick starts a new recording
    // instead of finding none it owns and clearing; it also waits there for a running recording or
    // an open dialog.
    m_start = t; // due now: the next tick starts it
    store();
}

bool RecordingScheduler::arm(const ScheduleTimes& times, std::string& why) {
    const QDateTime t = now();
    // A start at or before now counts as none and means now.
    const QDateTime start = times.start.isValid() && times.start > t ? times.start : QDateTime();
    // The stop is checked against the start, or against now when starting now.
    if (times.stop.isValid() && times.stop <= (start.isValid() ? start : t)) {
        why = "the stop time is not after the start";
        return false;
    }
    // Replaces any earlier schedule, including its waiting flags.
    m_waitingForRecording = m_waitingForDialog = m_ownsRecording = false;
    m_start = start;
    m_stop = times.stop;
    if (!m_start.isValid()) {
        // Now: a running recording takes the stop, otherwise one starts.
        m_ownsRecording = m_state.Recording;
        if (!m_state.Recording && !startNow()) {
            clear();
            why = "the recording did not start";
            return false;
        }
        // With both times invalid, store finds nothing armed, stops the timer and empties the
        // keys.
        if (!m_stop.isValid()) m_ownsRecording = false; // nothing left to do
    }
    store();
    return true;
}

bool RecordingScheduler::cancel() {
    const bool was = armed();
    if (was) clear();
    return was;
}

void RecordingScheduler::recordingClosedByUser() {
    // Applies only in the stop phase of the schedule's own recording.
    if (!m_start.isValid() && m_stop.isValid() && m_ownsRecording) clear();
}

void RecordingScheduler::tick() {
    if (!armed()) return;
    const QDateTime t = now();
    if (m_start.isValid()) {
        if (t < m_start) return;
        // The stop passed while the start was still waiting, so the schedule is dropped.
        if (m_stop.isValid() && t >= m_stop) {
            tell(
                QT_TRANSLATE_NOOP("RecordingScheduler",
                                  "定时录制 %1 到 %2 没有进行：在这段时间里一直有录制在进行或对话框打开着。"),
                m_start, m_stop);
            clear();
            return;
        }
        if (m_state.Recording) {
            // The user is told once per wait; changed updates the window's text.
            if (!m_waitingForRecording) {
                m_waitingForRecording = true;
                if (m_stop.isValid())
                    tell(QT_TRANSLATE_NOOP("RecordingScheduler",
                                           "定时录制的时间到了，但已有录制在进行：它继续"
                                           "录制；它结束后，定时录制开始，到 %1 停止。"),
                         m_stop);
                else
                    tell(QT_TRANSLATE_NOOP(
                        "RecordingScheduler",
                        "定时录制的时间到了，但已有录制在进行：它继续录制；它结束后，定时录制开始。"));
                emit changed();
            }
            return;
        }
        // When no check is set, the dialog counts as closed.
        if (settingsDialogOpen && settingsDialogOpen()) {
            if (!m_waitingForDialog) {
                m_waitingForDialog = true;
                emit changed();
            }
            return;
        }
        // Read before the flags are reset.
        const bool late = m_waitingForDialog;
        m_start = {};
        m_waitingForRecording = m_waitingForDialog = false;
        // Without a stop nothing remains to schedule once the recording runs.
        if (!startNow() || !m_stop.isValid()) {
            clear(); // the transport told why it could not start; or it records until stopped
            return;
        }
        if (late)
            tell(QT_TRANSLATE_NOOP("RecordingScheduler", "定时录制等对话框关闭后才开始，到 %1 停止。"),
                 m_stop);
        store();
        return;
    }
    // In the stop phase a recording that ended, or one the schedule does not own, ends the
    // schedule.
    if (!m_state.Recording || !m_ownsRecording) {
        clear(); // the recording ended before its stop: the schedule is done
        return;
    }
    if (t >= m_stop) {
        // Cleared before stopDue, so whatever the stop sets off finds no schedule armed.
        clear();
        emit stopDue();
    }
}

QString RecordingScheduler::text() const {
    if (!armed()) return {};
    const QDateTime t = now();
    const auto translated = [](const char* s) {
        return QCoreApplication::translate("RecordingScheduler", s);
    };
    // The waiting states come before the times.
    if (m_waitingForRecording)
        return translated(QT_TRANSLATE_NOOP("RecordingScheduler", "定时录制: 等当前录制结束"));
    if (m_waitingForDialog)
        return translated(QT_TRANSLATE_NOOP("RecordingScheduler", "定时录制: 等对话框关闭"));
    if (!m_start.isValid())
        return translated(QT_TRANSLATE_NOOP("RecordingScheduler", "定时停止: %1")).arg(shown(m_stop, t));
    if (!m_stop.isValid())
        return translated(QT_TRANSLATE_NOOP("RecordingScheduler", "定时录制: %1 开始"))
            .arg(shown(m_start, t));
    return translated(QT_TRANSLATE_NOOP("RecordingScheduler", "定时录制: %1 – %2"))
        .arg(shown(m_start, t), shown(m_stop, t));
}

std::string RecordingScheduler::answerText() const {
    if (!armed()) return "none";
    std::string text;
    if (m_start.isValid()) text = "start=" + scheduleTimeText(m_start);
    // A stop alone gives "stop=..." with no leading space.
    if (m_stop.isValid()) text += std::string(text.empty() ? "" : " ") + "stop=" + scheduleTimeText(m_stop);
    return text;
}
