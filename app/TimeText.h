#pragma once
#include <string>

// The main window's time text H:MM:SS.T of a non-negative number of seconds: hours, minutes and
// seconds truncated, tenths rounded halves to even with carries; the hours in full. Negative
// and larger than kMaxTextSeconds values show as those bounds.
std::string TimeText(float seconds);

// The longest time the time texts show: a trillion hours.
inline constexpr double kMaxTextSeconds = 3.6e15;
