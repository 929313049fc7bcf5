/*
 * Checks PlayerTimeText against a table. Seconds round to the nearest whole second, with halves
 * going to even (0.5 gives 00:00:00, 1.5 gives 00:00:02). Hours grow past two digits. Huge and
 * infinite values both show 1000000000000 hours, and -1 shows zero.
 */
#include "player/PlayerTimeText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

TEST(PlayerTimeText, Table) {
    const std::pair<double, const char*> cases[] = {
        {0.0, "00:00:00"},
        {0.5, "00:00:00"},
        {1.5, "00:00:02"},
        {2.5, "00:00:02"},
        {59.5, "00:01:00"},
        {187.0, "00:03:07"},
        {3599.4, "00:59:59"},
        {3599.6, "01:00:00"},
        {3661.0, "01:01:01"},
        {35999.5, "10:00:00"},
        {360000.0, "100:00:00"},
        {446400.0, "124:00:00"},
        {300000000.0, "83333:20:00"},
        {1e300, "1000000000000:00:00"},
        {HUGE_VAL, "1000000000000:00:00"},
        {12600.0, "03:30:00"},
        {-1.0, "00:00:00"},
        {7199.5, "02:00:00"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(PlayerTimeText(seconds), text) << seconds;
}
