// The recording level slider's arithmetic: level to knob and line, knob and drag to level.
#include "app/SliderMath.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace SliderMath;

struct LevelCase {
    float level;
    int knobLeft;
    int lineWidth;
};

TEST(SliderMath, KnobAndLineForALevel) {
    const LevelCase cases[] = {
        {0.0f, 26, 0},  // the knob's left end; the line is hidden under it
        {0.5f, 91, 62}, // 0.5 / (1/129 in single precision) lies just above 64.5
        {1.0f, 155, 126},
        {0.25f, 58, 29},
        {1.5f, 155, 126}, // a boosted source volume stays at the right end
        {-0.1f, 26, 0},
        {std::numeric_limits<float>::infinity(), 155, 126},
        {std::numeric_limits<float>::quiet_NaN(), 26, 0},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(knobLeftForLevel(c.level), c.knobLeft);
        EXPECT_EQ(lineWidthForKnob(knobLeftForLevel(c.level)), c.lineWidth);
    }
}

// The scale of whole percents: 100 % stands past the right end, which therefore sets 99 %.
TEST(SliderMath, PercentScaleKnobAndLevel) {
    struct Case {
        float level;
        int knobLeft;
        float levelOfKnob; // what a drag to that knob sets
    } const cases[] = {
        {0.0f, 26, 0.0f},     {0.01f, 27, 0.01f},
        {0.5f, 91, 0.5f},     {0.69f, 116, 0.69f},
        {0.99f, 155, 0.99f},  {1.0f, 155, 0.99f},
        {0.989f, 155, 0.99f}, {1.5f, 155, 0.99f},
        {-0.1f, 26, 0.0f},    {std::numeric_limits<float>::quiet_NaN(), 26, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(knobLeftFor(c.level, true), c.knobLeft);
        EXPECT_FLOAT_EQ(levelFor(c.knobLeft, true), c.levelOfKnob);
    }
}

TEST(SliderMath, LevelOfAKnobPositionRoundTrips) {
    EXPECT_EQ(levelForKnob(26), 0.0f);
    EXPECT_FLOAT_EQ(levelForKnob(155), 1.0f);
    EXPECT_FLOAT_EQ(levelForKnob(91), 65.0f / 129);
    for (int knob = kKnobMin; knob <= kKnobMax; ++knob)
        EXPECT_EQ(knobLeftForLevel(levelForKnob(knob)), knob) << knob;
}

TEST(SliderMath, DragIsLimitedToTheSliderEnds) {
    struct DragCase {
        int pointerX, knobLeft, pressedX;
        int expectedKnob;
        float expectedLevel;
    };
    const DragCase cases[] = {
        {5, 91, 5, 91, 65.0f / 129}, // no movement
        {300, 91, 5, 155, 1.0f},     // past the right end
        {-300, 91, 5, 26, 0.0f},     // past the left end
        {8, 26, 3, 31, 5.0f / 129},  // five pixels to the right
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.pointerX);
        const int knob = knobLeftForDrag(c.pointerX, c.knobLeft, c.pressedX);
        EXPECT_EQ(knob, c.expectedKnob);
        EXPECT_FLOAT_EQ(levelForKnob(knob), c.expectedLevel);
    }
}

} // namespace
