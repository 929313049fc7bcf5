#include "app/TimeText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

std::string TimeText(float seconds) {
    // The single-precision input is worked on in double precision, so 0.05f (slightly above
    // 0.05) gives a tenth and 3599.95f (slightly below) stays in the last second.
    // Any length shows its real hours; beyond a trillion hours (a damaged length) the text stops
    // growing, and the conversions below stay within their types.
    const double x = std::clamp(double(seconds), 0.0, kMaxTextSeconds);
    long long h = static_cast<long long>(x / 3600);
    long long m = static_cast<long long>((x - double(h) * 3600) / 60);
    long long s = static_cast<long long>(x - double(h) * 3600 - double(m) * 60);
    long long t =
        static_cast<long long>(std::nearbyint((x - double(h) * 3600 - double(m) * 60 - double(s)) * 10));
    if (t > 9) {
        t = 0;
        ++s;
    }
    if (s >= 60) {
        s = 0;
        ++m;
    }
    if (m >= 60) {
        m = 0;
        ++h;
    }
    const std::string hours = std::to_string(h);
    char rest[80];
    std::snprintf(rest, sizeof rest, ":%02lld:%02lld.%lld", m, s, t);
    return hours + rest;
}
