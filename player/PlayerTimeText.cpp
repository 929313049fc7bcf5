#include "player/PlayerTimeText.h"

#include <cmath>
#include <cstdint>

namespace {

std::string twoCharacters(unsigned value) {
    std::string text = std::to_string(value);
    if (value < 10) text = "0" + text;
    return text.substr(0, 2);
}

} // namespace

std::string PlayerTimeText(double seconds) {
    if (!(seconds >= 0)) seconds = 0; // a failed length query shows as zero
    auto hours = static_cast<uint16_t>(static_cast<int64_t>(seconds / 3600));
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
    return twoCharacters(hours) + ":" + twoCharacters(minutes) + ":" + twoCharacters(secs);
}
