#include "app/Transport.h"

#include "app/OutputFolder.h"
#include "app/TimeText.h"

#include <chrono>
#include <filesystem>

namespace {
double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

Transport::Transport(AppSettingsData& settings, RecorderStateData& state, CaptureEngine& capture,
                     Sinks& sinks, UserPort& user)
    : m_settings(settings), m_state(state), m_capture(capture), m_sinks(sinks), m_user(user) {
    isCdRomFolder = [this] { return IsCdRomFolder(m_settings.Folder); };
    clockSeconds = steadySeconds;
}

void Transport::StartRecording() {
    if (m_state.NoDevice) {
        m_user.showMessage(m_state.SourceText);
        return;
    }
    if (m_state.Recording) return;
    if (isCdRomFolder && isCdRomFolder()) {
        m_user.showMessage("无法保存到CD-ROM驱动器！");
        return;
    }
    if (closeSoundSettings) closeSoundSettings();
    m_user.processEvents();
    nextFileName();
    m_state.Recording = true;
    if (!m_settings.ThresholdOn) {
        m_state.Paused = false;
        openSink();
    } else if (m_settings.ThresholdAction == 1 || m_settings.ThresholdAction == 3) {
        m_state.Paused = true;
        openSink();
    } else if (m_settings.ThresholdAction == 2) {
        m_state.Paused = true; // the file opens when the level first rises
    }
    // Any other action (a hand-edited file) neither opens a sink nor pauses; the sink ignores
    // blocks while it is closed, so nothing is written anywhere.
    // A sink that failed to open has ended the recording and told the user; the pause set for
    // threshold mode must not outlive it (it would block the Play button and show "Pause").
    if (!m_state.Recording) m_state.Paused = false;
    m_user.processEvents();
}

void Transport::StopRecording() {
    ++m_stopRequests;
    endRecording();
}

void Transport::endRecording() {
    if (!m_state.Recording) return;
    m_state.Recording = false;
    m_state.Paused = false;
    m_sinks.CloseSink();
    m_user.processEvents();
    std::error_code ec;
    if (!m_state.CurrentFile.empty() && std::filesystem::exists(m_state.CurrentFile, ec)) {
        if (refreshFileList) refreshFileList();
        m_user.processEvents();
        if (selectFile) selectFile();
    } else {
        m_state.CurrentFile.clear();
    }
}

void Transport::StopCommand() {
    ++m_stopRequests;
    m_state.Paused = false;
    if (m_state.Recording) endRecording();
    m_state.ElapsedSeconds = 0;
    if (showTime) showTime();
}

void Transport::PauseButton() {
    if (m_state.Recording && !m_settings.ThresholdOn) m_state.Paused = !m_state.Paused;
}

void Transport::HotkeyPause() {
    m_state.Paused = !m_state.Paused;
}

void Transport::RecordTick() {
    if (auto failure = m_sinks.takeFailure()) {
        StopRecording();
        m_user.showMessage(*failure);
        return;
    }
    ThresholdInputs in;
    in.thresholdOn = m_settings.ThresholdOn;
    in.thresholdLevel = m_settings.ThresholdLevel;
    in.action = m_settings.ThresholdAction;
    in.releaseSeconds = m_settings.ReleaseTime;
    ThresholdStep(in, m_capture.values().LeftPeak, clockSeconds(), m_lastAboveSeconds, m_state.Recording,
                  m_state.Paused, *this);
}

std::string Transport::StatusWord() const {
    std::string word = "Monitoring";
    if (m_state.Recording) word = "Recording";
    if (m_state.Paused && !m_settings.ThresholdOn) word = "Pause";
    return word;
}

std::string Transport::MinimizedTitle() const {
    std::string title = "Monitoring";
    if (m_state.Playing) title = "Playing";
    if (m_state.Recording) title = TimeText(m_state.ElapsedSeconds) + " Stop-F9";
    if (m_state.Paused) title = "Pause";
    return title;
}

void Transport::nextFileName() {
    NextFileName(m_settings, m_state.CurrentFile);
}

void Transport::openSink() {
    m_sinks.OpenSink(m_capture.params());
}
