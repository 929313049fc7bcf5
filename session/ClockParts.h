#pragma once
// The arithmetic behind the time texts (main window, player, file list, the earlier edition's
// elapsed time): a number of seconds split into hours, minutes, seconds and tenths. Each text
// formats the parts in its own way.
#include <cmath>
#include <cstdint>

struct ClockParts {
    int64_t hours = 0;
    int64_t minutes = 0;
    int64_t seconds = 0;
    int64_t tenths = 0;
};

// Splits seconds (not negative) into hours, minutes and seconds, each truncated, except that the
// last part shown is rounded to nearest, halves to even, with the carries the rounding causes:
// the seconds when unitsPerSecond is 1, the tenths (and the seconds truncated) when it is 10.
inline ClockParts SplitClock(double seconds, int unitsPerSecond) {
    ClockParts p;
    p.hours = static_cast<int64_t>(seconds / 3600);
    p.minutes = static_cast<int64_t>((seconds - double(p.hours) * 3600) / 60);
    const double rest = seconds - double(p.hours) * 3600 - double(p.minutes) * 60;
    if (unitsPerSecond == 10) {
        p.seconds = static_cast<int64_t>(rest);
        p.tenths = static_cast<int64_t>(std::nearbyint((rest - double(p.seconds)) * 10));
        if (p.tenths > 9) {
            p.tenths = 0;
            ++p.seconds;
        }
    } else {
        p.seconds = static_cast<int64_t>(std::nearbyint(rest));
    }
    if (p.seconds >= 60) {
        p.seconds = 0;
        ++p.minutes;
    }
    if (p.minutes >= 60) {
        p.minutes = 0;
        ++p.hours;
    }
    return p;
}
