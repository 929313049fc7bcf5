#include "player/PlayerTimeText.h"

#include "session/ClockParts.h"

#include <algorithm>
#include <cstdint>

namespace {

// At least two digits: "05", "59", "124".
std::string twoDigits(int64_t value) {
    std::string text = std::to_string(value);
    return value < 10 ? "0" + text : text;
}

} // namespace

std::string PlayerTimeText(double seconds) {
    if (!(seconds >= 0)) seconds = 0;    // a failed length query shows as zero
    seconds = std::min(seconds, 3.6e15); // the real hours, up to a trillion
    const ClockParts p = SplitClock(seconds, 1);
    return twoDigits(p.hours) + ":" + twoDigits(p.minutes) + ":" + twoDigits(p.seconds);
}
