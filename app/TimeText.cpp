#include "app/TimeText.h"

#include "core/ClockParts.h"

#include <cstdio>

std::string TimeText(float seconds) {
    // The single-precision input is worked on in double precision, so 0.05f (slightly above
    // 0.05) gives a tenth and 3599.95f (slightly below) stays in the last second.
    const ClockParts p = SplitClock(seconds, 10);
    char rest[80];
    std::snprintf(rest, sizeof rest, ":%02lld:%02lld.%lld", static_cast<long long>(p.minutes),
                  static_cast<long long>(p.seconds), static_cast<long long>(p.tenths));
    return std::to_string(p.hours).substr(0, 2) + rest;
}
