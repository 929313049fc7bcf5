#pragma once
// What threshold mode does with the stretches of sound. The settings file stores the number; a
// hand-edited number outside these values is kept and does nothing.
#include "config/AppSettings.h"

#include <cstdint>

enum class ThresholdAction : int32_t {
    PauseResume = 1, // one file, paused while quiet
    NewFile = 2,     // a new file for each stretch of sound
    Stop = 3,        // the recording stops after the first stretch
};

inline ThresholdAction ThresholdActionOf(const AppSettingsData& s) {
    return static_cast<ThresholdAction>(s.ThresholdAction);
}
