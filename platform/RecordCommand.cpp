/*
 * Reads a "record" command line word by word, splitting on whitespace. Each option is checked for
 * a repeat and for its value at the moment it is met. After every word has been read, --for
 * together with --until, and --cancel together with anything else, are refused. Lengths are read
 * by parseDurationSeconds, times of day by timeOfDay, and an optional weekday before an --at time
 * by weekdayOf. Every refusal goes through one lambda, which fills the caller's reason only when
 * one is asked for.
 */
#include "platform/RecordCommand.h"

#include <array>
#include <cctype>
#include <vector>

namespace {

// The words are views into line, so they stay valid only as long as line's characters do. Runs of
// whitespace collapse into one gap, so an empty or all-blank line gives no words.
std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        const size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// 1..7 for a weekday's short or full English name, 0 otherwise.
int weekdayOf(std::string_view word) {
    static constexpr std::array<const char*, 7> kNames{"monday", "tuesday",  "wednesday", "thursday",
                                                       "friday", "saturday", "sunday"};
    const std::string w = lowered(word);
    for (size_t i = 0; i < kNames.size(); ++i) {
        const std::string_view name = kNames[i];
        // A three-letter word matches as a prefix: "fri" and "FRIDAY" both give 5, but "frid"
        // gives 0.
        if (w == name || (w.size() == 3 && name.substr(0, 3) == w)) return int(i) + 1;
    }
    return 0;
}

bool allDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// "H:MM" or "HH:MM", 00:00 to 23:59.
std::optional<ClockTime> timeOfDay(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view h = text.substr(0, colon), m = text.substr(colon + 1);
    // The hour takes one or two digits and the minutes exactly two: "9:05" passes, "9:5" and
    // "123:00" do not. Signs and spaces fail allDigits, so stoi below only ever sees one or two
    // digits.
    if (!allDigits(h) || !allDigits(m) || h.size() > 2 || m.size() != 2) return std::nullopt;
    ClockTime t;
    t.hour = std::stoi(std::string(h));
    t.minute = std::stoi(std::string(m));
    if (t.hour > 23 || t.minute > 59) return std::nullopt;
    return t;
}

} // namespace

int parseDurationSeconds(std::string_view text) {
    // Bare digits are minutes, so "90" gives 5400. The six-digit cap keeps stoll and minutes * 60
    // far from overflow. "10080" is exactly a week (604800 s) and passes, while "10081" gives 0.
    if (allDigits(text)) {
        if (text.size() > 6) return 0;
        const long long minutes = std::stoll(std::string(text));
        return minutes > 0 && minutes * 60 <= kLongestScheduledSeconds ? int(minutes * 60) : 0;
    }
    long long total = 0;
    size_t i = 0;
    char lastUnit = 0;
    while (i < text.size()) {
        const size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        // Every number needs a unit right after it, and every unit needs a number before it:
        // "1h30" and "h30m" both give 0.
        if (i == start || i == text.size() || i - start > 6) return 0;
        const long long value = std::stoll(std::string(text.substr(start, i - start)));
        const char unit = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i++])));
        // Units in falling order, each at most once: 1h30m, not 30m1h.
        const std::string_view order = "hms";
        const size_t rank = order.find(unit);
        // Units must come in strictly falling rank. In "1h30m", m has rank 1, after h's rank 0,
        // and passes. In "30m1h", h's rank 0 is not above 1, and "1m1m" repeats a rank, so both
        // give 0.
        if (rank == std::string_view::npos || (lastUnit && rank <= order.find(lastUnit))) return 0;
        lastUnit = unit;
        // Worked example: "1h30m" gives 3600 + 1800 = 5400.
        total += value * (unit == 'h' ? 3600 : unit == 'm' ? 60 : 1);
        // The limit is checked after every part, so the sum never grows past a week plus one part
        // of at most six digits, which long long holds easily.
        if (total > kLongestScheduledSeconds) return 0;
    }
    // "0h" or "0m0s" add up to 0 and are treated as malformed.
    return total > 0 ? int(total) : 0;
}

std::optional<RecordCommand> parseRecordCommand(std::string_view line, std::string* why) {
    const auto refuse = [why](std::string text) -> std::optional<RecordCommand> {
        if (why) *why = std::move(text);
        return std::nullopt;
    };
    const std::vector<std::string_view> words = wordsOf(line);
    // The first word must be exactly "record", matched case-sensitively, unlike weekday names.
    if (words.empty() || words[0] != "record") return refuse("not a record command");
    RecordCommand c;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string_view option = words[i];
        const bool hasValue = i + 1 < words.size();
        if (option == "--cancel") {
            if (c.cancel) return refuse("--cancel is given twice");
            c.cancel = true;
        } else if (option == "--for") {
            if (c.forSeconds) return refuse("--for is given twice");
            // The next word is taken as the value whatever it is, so "--for --until" fails here as
            // a bad length rather than as a missing one.
            const int seconds = hasValue ? parseDurationSeconds(words[++i]) : 0;
            if (seconds == 0)
                return refuse("--for needs a length such as 90m, 1h30m or 45s (at most a week)");
            c.forSeconds = seconds;
        } else if (option == "--until") {
            if (c.until) return refuse("--until is given twice");
            const auto t = hasValue ? timeOfDay(words[++i]) : std::nullopt;
            if (!t) return refuse("--until needs a time of day such as 21:30");
            c.until = t;
        } else if (option == "--at") {
            if (c.at) return refuse("--at is given twice");
            int weekday = 0;
            // The weekday is optional. The next word is consumed only when it names a day. With
            // "--at fri 20:00" the weekday is 5; with "--at 20:00" weekdayOf gives 0 and i stays
            // put.
            if (hasValue && (weekday = weekdayOf(words[i + 1])) != 0) ++i;
            // The bounds are checked again because i may have moved past a weekday.
            const auto t = i + 1 < words.size() ? timeOfDay(words[++i]) : std::nullopt;
            if (!t) return refuse("--at needs a time such as 20:00 or fri 20:00");
            c.at = *t;
            // The weekday is set after the copy, since timeOfDay always leaves it at 0.
            c.at->weekday = weekday;
        } else {
            return refuse("unknown word '" + std::string(option) + "'");
        }
    }
    // Combinations are judged only after the loop, so a repeated, unknown or malformed option is
    // reported first.
    if (c.forSeconds && c.until) return refuse("give either --for or --until, not both");
    if (c.cancel && (c.at || c.forSeconds || c.until)) return refuse("--cancel takes nothing else");
    return c;
}
