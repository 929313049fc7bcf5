// The schedule's command words: what parses, what is refused, and the absolute times a parsed
// command asks for at a given moment.
#include "app/RecordingSchedule.h"
#include "platform/CommandClient.h"
#include "platform/RecordCommand.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each case is a line that must parse, with the fields it must fill. An empty optional means that
// option was not given. The first field of a ClockTime is the weekday, which is 0 when no day was
// named; mon is 1, fri is 5 and Sunday is 7.
TEST(RecordCommandWords, ParsedCommands) {
    struct Case {
        const char* line;
        bool cancel;
        std::optional<ClockTime> at;
        std::optional<int> forSeconds;
        std::optional<ClockTime> until;
    };
    // Options may come in any order and with extra blanks. Duration units run from hours down and
    // add up, so 1h30m is 3600 + 1800 = 5400 seconds and 2h5s is 7205. A bare number counts as
    // minutes, so 45 is 2700.
    const Case cases[] = {
        {"record", false, {}, {}, {}},
        {"record --for 90m", false, {}, 5400, {}},
        {"record --for 5s", false, {}, 5, {}},
        {"record --for 1h30m", false, {}, 5400, {}},
        {"record --for 2h5s", false, {}, 7205, {}},
        {"record --for 45", false, {}, 2700, {}},
        {"record --until 21:30", false, {}, {}, ClockTime{0, 21, 30}},
        {"record --at 20:00 --for 1h", false, ClockTime{0, 20, 0}, 3600, {}},
        {"record --at 7:05", false, ClockTime{0, 7, 5}, {}, {}},
        {"record --at fri 20:00", false, ClockTime{5, 20, 0}, {}, {}},
        {"record --at Sunday 00:00 --until 01:15", false, ClockTime{7, 0, 0}, {}, ClockTime{0, 1, 15}},
        {"record   --for 1h   --at mon 9:00", false, ClockTime{1, 9, 0}, 3600, {}},
        {"record --cancel", true, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string why;
        const auto parsed = parseRecordCommand(c.line, &why);
        // When the parser refuses a line it fills why, and the assertion prints it.
        ASSERT_TRUE(parsed) << why;
        EXPECT_EQ(parsed->cancel, c.cancel);
        EXPECT_EQ(parsed->at, c.at);
        EXPECT_EQ(parsed->forSeconds, c.forSeconds);
        EXPECT_EQ(parsed->until, c.until);
        // isCommandWord agrees with the parser: it holds for each line here and fails for each
        // line the next test refuses.
        EXPECT_TRUE(isCommandWord(c.line));
    }
}

// Each line breaks one rule. The breaks are a missing or zero value, an unknown unit, units out of
// order or repeated, more than a week, a negative span, hour 24, minutes without two digits, a
// weekday with no time or run into it, a two-letter weekday, --at twice, --for with --until,
// --cancel with anything, an unknown word, a word in another case and another first word.
TEST(RecordCommandWords, RefusedCommands) {
    const char* cases[] = {
        "record --for",
        "record --for 0",
        "record --for 0m",
        "record --for 90x",
        "record --for 30m1h",
        "record --for 1h1h",
        "record --for 8d",
        "record --for 169h",
        "record --for -5m",
        "record --until 24:00",
        "record --until 9",
        "record --until 21:3",
        "record --at",
        "record --at fri",
        "record --at friday20:00",
        "record --at fr 20:00",
        "record --at 20:00 --at 21:00",
        "record --for 1h --until 21:00",
        "record --cancel --for 1h",
        "record --cancel --cancel",
        "record now",
        "record --For 1h",
        "recording --for 1h",
    };
    for (const char* line : cases) {
        SCOPED_TRACE(line);
        std::string why;
        EXPECT_FALSE(parseRecordCommand(line, &why));
        EXPECT_FALSE(why.empty());
        EXPECT_FALSE(isCommandWord(line));
    }
    // A week is the longest.
    EXPECT_EQ(parseDurationSeconds("168h"), 7 * 24 * 3600);
}

TEST(RecordCommandTimes, ResolvedAtAMoment) {
    // Monday 14 December 2026, 19:30:20.
    const QDateTime now(QDate(2026, 12, 14), QTime(19, 30, 20));
    struct Case {
        const char* line;
        QDateTime start, stop; // invalid: now / none
    };
    // now is 19:30:20, so --for keeps the seconds (21:00:20). A clock time already passed today
    // moves to the next day, or to the next week when a weekday is named. With --at, --until
    // counts from the start, so a stop at or before the start's clock time falls on the following
    // day.
    const Case cases[] = {
        {"record --for 90m", {}, now.addSecs(5400)},
        {"record --until 21:00", {}, QDateTime(QDate(2026, 12, 14), QTime(21, 0))},
        {"record --until 19:00", {}, QDateTime(QDate(2026, 12, 15), QTime(19, 0))},
        {"record --at 20:00 --for 1h", QDateTime(QDate(2026, 12, 14), QTime(20, 0)),
         QDateTime(QDate(2026, 12, 14), QTime(21, 0))},
        {"record --at 19:30", QDateTime(QDate(2026, 12, 15), QTime(19, 30)), {}}, // passed: tomorrow
        {"record --at 23:30 --until 00:30", QDateTime(QDate(2026, 12, 14), QTime(23, 30)),
         QDateTime(QDate(2026, 12, 15), QTime(0, 30))},
        {"record --at fri 20:00 --for 2h", QDateTime(QDate(2026, 12, 18), QTime(20, 0)),
         QDateTime(QDate(2026, 12, 18), QTime(22, 0))},
        {"record --at mon 20:00", QDateTime(QDate(2026, 12, 14), QTime(20, 0)), {}}, // today, still ahead
        {"record --at mon 19:00", QDateTime(QDate(2026, 12, 21), QTime(19, 0)), {}}, // passed: next week
        {"record --at sun 08:00 --until 08:00", QDateTime(QDate(2026, 12, 20), QTime(8, 0)),
         QDateTime(QDate(2026, 12, 21), QTime(8, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto times = resolveRecordCommand(*parseRecordCommand(c.line), now);
        ASSERT_TRUE(times);
        EXPECT_EQ(times->start, c.start);
        EXPECT_EQ(times->stop, c.stop);
    }
    // A bare record or a cancel names no time, so there is nothing to resolve.
    EXPECT_FALSE(resolveRecordCommand(*parseRecordCommand("record"), now));
    EXPECT_FALSE(resolveRecordCommand(*parseRecordCommand("record --cancel"), now));
}

} // namespace
