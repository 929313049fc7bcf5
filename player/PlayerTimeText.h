#pragma once
// The player's time text hh:mm:ss.
#include <string>

// Hours and minutes are truncated, seconds rounded (halves to even) with 60 carried into the
// minutes and hours; each part has at least two digits, and the hours all of theirs.
std::string PlayerTimeText(double seconds);
