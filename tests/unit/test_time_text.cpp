/*
 * Checks TimeText's H:MM:SS.t text against a table of seconds, covering rounding to tenths,
 * carries, open-ended hours, and bounds.
 */
#include "app/TimeText.h"

#include <gtest/gtest.h>

TEST(TimeText, Table) {
    // Exact halves round to the even tenth (0.25 gives .2, 0.75 gives .8); 3599.95f lies just
    // below the half and stays at 59.9, while 3599.96 carries to 1:00:00.0.
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0:00:00.0"},
        {0.04f, "0:00:00.0"},
        {0.05f, "0:00:00.1"},
        {0.25f, "0:00:00.2"},
        {0.75f, "0:00:00.8"},
        {9.96f, "0:00:10.0"},
        {59.96f, "0:01:00.0"},
        {61.5f, "0:01:01.5"},
        {3599.95f, "0:59:59.9"},
        {3599.96f, "1:00:00.0"},
        {3723.4f, "1:02:03.4"},
        {36000.0f, "10:00:00.0"},
        {359999.9f, "99:59:59.9"},
        {360000.0f, "100:00:00.0"},
        {3600000.0f, "1000:00:00.0"},
        // Lengths beyond 65535 hours show their real hours; beyond a trillion, and below zero,
        // the bounds.
        {300000000.0f, "83333:20:00.0"},
        {3.4e38f, "1000000000000:00:00.0"},
        {-5.0f, "0:00:00.0"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(TimeText(seconds), text) << seconds;
}
