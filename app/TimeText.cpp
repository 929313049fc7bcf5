#include "app/TimeText.h"

#include "session/ClockParts.h"

#include <algorithm>
#include <cstdio>

std::string TimeText(float seconds) {
    // The single-precision input is worked on in double precision, so 0.05f (slightly above
    // 0.05) gives a tenth and 3599.95f (slightly below) stays in the last second.
    // Any length shows its real hours; beyond a trillion hours (a damaged length) the text stops
    // growing, and the conversions stay within their types.
    const ClockParts p = SplitClock(std::clamp(double(seconds), 0.0, kMaxTextSeconds), 10);
    char rest[80];
    std::snprintf(rest, sizeof rest, ":%02lld:%02lld.%lld", static_cast<long long>(p.minutes),
                  static_cast<long long>(p.seconds), static_cast<long long>(p.tenths));
    return std::to_string(p.hours) + rest;
}
