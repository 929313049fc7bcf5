/*
 * Turns the run-time state and settings into the status word, the window titles and the status
 * look. Each chooser assigns in rising precedence, so the last true condition wins.
 */
#include "session/StatusView.h"

#include <filesystem>

std::string StatusWord(const RecorderStateData& st, const AppSettingsData& s, const Edition& edition) {
    const EditionTexts& t = edition.texts;
    // A paused recording reads as pause without threshold mode, and as recording with it.
    const char* word = t.monitoring;
    if (st.Completing) word = t.completing;
    if (st.Recording) word = t.recording;
    if (st.Paused && !s.ThresholdOn) word = t.pause;
    return EditionText(word);
}

std::string MinimizedTitle(const RecorderStateData& st, const Edition& edition) {
    const EditionTexts& t = edition.texts;
    std::string title = EditionText(t.monitoring);
    if (st.Playing) title = EditionText(t.playing);
    if (st.Recording) title = edition.elapsedText(st.ElapsedSeconds) + EditionText(t.stopKey);
    // A pause outranks the elapsed time and the stop key.
    if (st.Paused) title = EditionText(t.pause);
    return title;
}

std::string WindowTitle(const RecorderStateData& st, const Edition& edition) {
    return st.AppMinimized ? MinimizedTitle(st, edition) : "Tessivox";
}

StatusLook DecideStatus(const RecorderStateData& st, const AppSettingsData& s, const Edition& edition) {
    StatusLook look;
    look.word = StatusWord(st, s, edition);
    look.shadowShown = st.StatusBlink;
    if (st.Recording) {
        look.tone = st.StatusBlink ? StatusTone::RecordingLit : StatusTone::RecordingDim;
        look.thresholdBadge = s.ThresholdOn;
        look.fileName = std::filesystem::path(st.CurrentFile).filename().string();
        look.filePart = st.FilePart;
        look.partReason = st.PartReason;
    }
    look.sourceLine = !st.Recording;
    // Each refresh flips the blink phase, except while paused, when it is held.
    look.nextBlink = st.Paused ? st.StatusBlink : !st.StatusBlink;
    return look;
}
