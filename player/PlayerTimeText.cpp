#include "player/PlayerTimeText.h"

#include <algorithm>
#include <cmath>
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
    auto hours = static_cast<int64_t>(seconds / 3600);
    auto minutes = static_cast<unsigned>((seconds - hours * 3600.0) / 60);
    auto secs = static_cast<unsigned>(std::nearbyint(seconds - hours * 3600.0 - minutes * 60.0));
    if (secs == 60) {
        secs = 0;
        ++minutes;
        if (minutes == 60) {
            minutes = 0;
            ++hours;
        }
    }
    return twoDigits(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(secs);
}
