#pragma once
// The words of a scheduled "record" command, as `velqoron --command "record --at fri 20:00 --for 1h"`
// sends them: read here without a clock or Qt, so the program file can check a command before it
// looks for the recorder, and the recorder reads the same words the same way.
//
//   record --for 90m                  record now, stop after 90 minutes
//   record --until 21:30              record now, stop at 21:30
//   record --at 20:00 [--for 1h]      start at 20:00 (today, or tomorrow once it has passed)
//   record --at fri 20:00 --until 21:00
//   record --cancel                   forget the scheduled start and stop
#include <optional>
#include <string>
#include <string_view>

// A time of day, on a weekday (1 Monday .. 7 Sunday) or on the next day it comes (0).
struct ClockTime {
    int weekday = 0;
    int hour = 0;
    int minute = 0;
    bool operator==(const ClockTime&) const = default;
};

struct RecordCommand {
    bool cancel = false;
    std::optional<ClockTime> at;    // the start; none: now
    std::optional<int> forSeconds;  // the stop, as a length from the start
    std::optional<ClockTime> until; // the stop, as the next such time after the start
    // Plain "record": nothing scheduled, the recorder answers as it always did.
    bool plain() const { return !cancel && !at && !forSeconds && !until; }
};

// The longest recording a command may schedule: a week.
constexpr int kLongestScheduledSeconds = 7 * 24 * 3600;

// Reads a command line that starts with the word "record". Returns nothing, with why in *why
// (English), when a word is unknown, a value is missing or malformed, an option is given twice,
// or --for and --until (or --cancel and anything) are given together.
std::optional<RecordCommand> parseRecordCommand(std::string_view line, std::string* why = nullptr);

// A length: "90m", "1h", "5s", "1h30m", or a plain number of minutes; 0 when malformed, zero or
// longer than kLongestScheduledSeconds.
int parseDurationSeconds(std::string_view text);
