#pragma once
// The recording level slider of the main window: the knob's left edge runs from 26 to 155 and
// each pixel is 1/129 of the level (single precision), or, on the scale of whole percents,
// 100/130 percent; the line under the knob starts at x = 29
// and ends where the knob begins, so it shows the level as a bar.
#include <algorithm>
#include <cmath>

namespace SliderMath {

constexpr int kKnobMin = 26;
constexpr int kKnobMax = 155;
constexpr int kKnobTop = 268; // the knob's top edge in the window
constexpr int kLineLeft = 29;
constexpr float kLevelPerKnobPixel = 1.0f / 129;

inline int clampKnob(int knobLeft) {
    return std::clamp(knobLeft, kKnobMin, kKnobMax);
}

// The division runs in double precision over the single-precision step: the level 0.5 then lands
// slightly above 64.5 steps and rounds (half to even) to 65, knob 91. A single-precision quotient
// would be exactly 64.5 and round down to 64.
inline int knobLeftForLevel(float level) {
    const double steps = static_cast<double>(level) / static_cast<double>(kLevelPerKnobPixel);
    if (std::isnan(steps)) return kKnobMin;
    return clampKnob(static_cast<int>(std::nearbyint(std::clamp(steps, -1.0, 1000.0))) + kKnobMin);
}

inline int lineWidthForKnob(int knobLeft) {
    return std::max(0, knobLeft - kLineLeft);
}

inline float levelForKnob(int knobLeft) {
    return static_cast<float>(clampKnob(knobLeft) - kKnobMin) * kLevelPerKnobPixel;
}

// The scale in whole percents over 130 pixels: the knob stands at round(percent ÷ (100 ÷ 130)) + 26
// and a drag sets round((knob − 26) × 100 ÷ 130) percent, so the right end is 99 %.
constexpr double kPercentPerKnobPixel = 100.0 / 130;

inline int knobLeftForPercentLevel(float level) {
    if (std::isnan(level)) return kKnobMin;
    const double percent = std::nearbyint(std::clamp(static_cast<double>(level), 0.0, 10.0) * 100);
    return clampKnob(static_cast<int>(std::nearbyint(percent / kPercentPerKnobPixel)) + kKnobMin);
}

inline float percentLevelForKnob(int knobLeft) {
    return static_cast<float>(std::nearbyint((clampKnob(knobLeft) - kKnobMin) * 100 / 130.0) / 100);
}

// The knob for a level and the level of a knob on either scale.
inline int knobLeftFor(float level, bool wholePercents) {
    return wholePercents ? knobLeftForPercentLevel(level) : knobLeftForLevel(level);
}
inline float levelFor(int knobLeft, bool wholePercents) {
    return wholePercents ? percentLevelForKnob(knobLeft) : levelForKnob(knobLeft);
}

// Where a drag puts the knob: the pointer's x within the knob, moved by the knob's own offset
// and the x remembered at the press.
inline int knobLeftForDrag(int pointerXInKnob, int knobLeft, int pressedXInKnob) {
    return clampKnob(pointerXInKnob + knobLeft - pressedXInKnob);
}

} // namespace SliderMath
