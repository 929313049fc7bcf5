/*
 * Derives status texts and the status area's look from the recorder state and settings. Later
 * assignments override earlier ones.
 */
#include "core/StatusView.h"

#include "app/TimeText.h"

#include <filesystem>

std::string StatusWord(const RecorderStateData& st, const AppSettingsData& s) {
    std::string word = "Monitoring";
    if (st.Recording) word = "Recording";
    // With the threshold on, a paused recording still reads "Recording".
    if (st.Paused && !s.ThresholdOn) word = "Pause";
    return word;
}

std::string MinimizedTitle(const RecorderStateData& st) {
    std::string title = "Monitoring";
    if (st.Playing) title = "Playing";
    if (st.Recording) title = TimeText(st.ElapsedSeconds) + " Stop-F9";
    // Priority runs Pause, then Recording, then Playing, then Monitoring.
    if (st.Paused) title = "Pause";
    return title;
}

std::string WindowTitle(const RecorderStateData& st) {
    return st.AppMinimized ? MinimizedTitle(st) : "Tessivox";
}

StatusLook DecideStatus(const RecorderStateData& st, const AppSettingsData& s) {
    StatusLook look;
    look.word = StatusWord(st, s);
    look.shadowShown = st.StatusBlink;
    if (st.Recording) {
        look.tone = st.StatusBlink ? StatusTone::RecordingLit : StatusTone::RecordingDim;
        look.thresholdBadge = s.ThresholdOn;
        look.fileName = std::filesystem::path(st.CurrentFile).filename().string();
    }
    look.sourceLine = !st.Recording;
    // The blink flag toggles on each call while not paused and holds its value while paused.
    look.nextBlink = st.Paused ? st.StatusBlink : !st.StatusBlink;
    return look;
}
