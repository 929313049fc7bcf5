#pragma once
// In this file: `StatusLook` and the status decisions.
// The decisions of the main window's status refresh, as pure functions of the state and the
// settings, so that a table of cases can test them without a window. The window applies the
// result to its labels; fonts, colours and pixel widths stay there.
#include "config/AppSettings.h"
#include "config/Edition.h"
#include "session/RecorderState.h"

#include <string>

// The word of the status label: "Monitoring", "Recording", or "Pause" (a pause in threshold
// mode is the step's own waiting and still reads "Recording"), in the edition's words.
std::string StatusWord(const RecorderStateData& st, const AppSettingsData& s,
                       const Edition& edition = StandardEdition());
// The application title while minimised: the time and the stop key while recording, else what
// is going on.
std::string MinimizedTitle(const RecorderStateData& st, const Edition& edition = StandardEdition());
// The window title: the program's name, or the minimised title while minimised.
std::string WindowTitle(const RecorderStateData& st, const Edition& edition = StandardEdition());

enum class StatusTone {
    Idle,         // light status and time, grey time shadow, dark red file name
    RecordingDim, // recording, blink phase off
    RecordingLit, // recording, blink phase on
};

struct StatusLook {
    std::string word;
    StatusTone tone = StatusTone::Idle;
    bool thresholdBadge = false; // the "声音控制" badge shows and the status moves 5 px down
    bool shadowShown = false;    // the status word's shadow shows in the lit phase
    bool sourceLine = false;     // the source line is refreshed (never while recording)
    std::string fileName;        // the file being recorded, without its folder; empty when idle
    bool nextBlink = false;      // the blink phase after this refresh (held while paused)
    // Which file of the recording that is, and why the recording went on in it (1 and None for
    // its first file, and when idle).
    int filePart = 1;
    FilePartReason partReason = FilePartReason::None;
};

StatusLook DecideStatus(const RecorderStateData& st, const AppSettingsData& s,
                        const Edition& edition = StandardEdition());
