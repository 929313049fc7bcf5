#pragma once
// The player's time text hh:mm:ss.
#include <string>

// Hours and minutes are truncated, seconds rounded (halves to even) with 60 carried into the
// minutes and hours; each part is kept to two characters, so 100 hours or more show the first
// two digits of the hours.
std::string PlayerTimeText(double seconds);
