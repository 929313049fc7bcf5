#pragma once
#include <string>

// The main window's time text H:MM:SS.T of a non-negative number of seconds: hours, minutes and
// seconds truncated, tenths rounded halves to even with carries; the hour part shows at most its
// first two digits.
std::string TimeText(float seconds);
