#pragma once
// Record, pause and stop: the transport commands of the main window and the hotkeys, the
// per-tick work after the capture drain (sink failures, threshold mode), and the status texts.
// Window thread only.
#include "app/RecorderState.h"
#include "app/UserPort.h"
#include "config/AppSettings.h"
#include "engine/Capture.h"
#include "engine/Processing.h"
#include "engine/WavRecord.h"

#include <functional>
#include <string>

class Transport : public ThresholdHost {
public:
    Transport(AppSettingsData& settings, RecorderStateData& state, CaptureEngine& capture, Sinks& sinks,
              UserPort& user);

    // Seams filled by the windows that own them.
    std::function<bool()> isCdRomFolder;      // the output folder lies on an optical disc
    std::function<void()> closeSoundSettings; // closes the sound settings window we opened
    std::function<void()> refreshFileList;    // rescans the folder, selects CurrentFile
    std::function<void()> selectFile;         // properties and tag editor of CurrentFile
    std::function<void()> showTime;           // shows TimeText(ElapsedSeconds)
    std::function<double()> clockSeconds;     // monotonic clock, seconds

    void StartRecording();
    void StopRecording();
    void StopCommand();
    void PauseButton(); // only while recording in normal mode
    void HotkeyPause(); // F7: inverts Paused in any state

    // Runs after each capture drain: ends a recording whose sink failed, then threshold mode.
    void RecordTick();

    std::string StatusWord() const;
    // The application title while minimised.
    std::string MinimizedTitle() const;

    // ThresholdHost
    void nextFileName() override;
    void openSink() override;
    void stopRecording() override { endRecording(); }
    void processEvents() override { m_user.processEvents(); }
    uint64_t stopRequests() const override { return m_stopRequests; }

private:
    // StopRecording without counting a stop request: the threshold step's own file split.
    void endRecording();

    AppSettingsData& m_settings;
    RecorderStateData& m_state;
    CaptureEngine& m_capture;
    Sinks& m_sinks;
    UserPort& m_user;
    double m_lastAboveSeconds = 0;
    uint64_t m_stopRequests = 0; // StopRecording and StopCommand calls from outside
};
