#include "player/PlayerTimeText.h"

#include "core/ClockParts.h"

namespace {

std::string twoCharacters(int64_t value) {
    std::string text = std::to_string(value);
    if (value < 10) text = "0" + text;
    return text.substr(0, 2);
}

} // namespace

std::string PlayerTimeText(double seconds) {
    if (!(seconds >= 0)) seconds = 0; // a failed length query shows as zero
    const ClockParts p = SplitClock(seconds, 1);
    return twoCharacters(p.hours) + ":" + twoCharacters(p.minutes) + ":" + twoCharacters(p.seconds);
}
