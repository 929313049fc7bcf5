#include "app/RecordingDevice.h"

#include <QCoreApplication>

#include <chrono>

namespace {
bool isContinuationByte(unsigned char c) {
    return (c & 0xC0) == 0x80;
}
} // namespace

size_t Utf8Length(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text)
        if (!isContinuationByte(c)) ++n;
    return n;
}

std::string CutUtf8(const std::string& text, size_t maxChars) {
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (isContinuationByte(static_cast<unsigned char>(text[i]))) continue;
        if (chars == maxChars) return text.substr(0, i);
        ++chars;
    }
    return text;
}

RecordingDevice::RecordingDevice(const AppSettingsData& settings, RecorderStateData& state,
                                 SoundServer& server, CaptureEngine& capture, UserPort& user)
    : m_settings(settings), m_own(state), m_state(state), m_server(server), m_capture(capture), m_user(user) {
}

void RecordingDevice::RefreshDeviceTable() {
    // The count first: a change that arrives during the read is read again next time.
    m_readChanges = m_server.changeCount();
    m_readConnected = m_server.connected();
    m_readStale = false;
    m_devices.clear();
    m_sources = m_server.sources();
    for (const SourceInfo& s : m_sources) {
        if (static_cast<int>(m_devices.size()) == kMaxDevices) break;
        m_devices.push_back(
            {CutUtf8(s.description, kDeviceNameChars), s.name, s.formatMask, s.volume, s.muted});
    }
}

int RecordingDevice::DeviceIndexOf(const std::string& name) const {
    int found = 0;
    for (int i = 0; i < deviceCount(); ++i)
        if (m_devices[i].name == name) found = i;
    return found;
}

void RecordingDevice::InitRecordingDevice() {
    RefreshDeviceTable();
    if (m_devices.empty()) return;
    if (!followsDefault()) {
        const SourcePick pick = PickSources(m_settings, m_sources);
        reportMissing(pick);
        bind(pick);
        return;
    }
    const DeviceEntry device0 = m_devices.front();
    m_bound = {};
    m_levelSource = device0.source;
    m_capture.setSources(m_bound);
    m_own.DefaultDeviceName = device0.name;
    m_own.OpenedDeviceName = device0.name;
    m_capture.CloseCapture();
    m_user.processEvents();
    m_capture.setDeviceFormatMask(device0.formatMask);
    m_capture.OpenCapture();
    m_own.InputIndex = 0;
    m_own.InputLevel = device0.volume;
    // Switch the input on without touching its level.
    // A refusal leaves the input off; the level display then stays silent, which says so.
    if (device0.muted) static_cast<void>(m_server.setSourceMute(device0.source, false));
    RefreshDeviceTable();
}

void RecordingDevice::reconnect() {
    if (m_server.connected()) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastConnectAttempt < kReconnectInterval) return;
    m_lastConnectAttempt = now;
    // Refused at once while no server answers; a new connection may see other sources.
    if (m_server.connect()) m_readStale = true;
}

bool RecordingDevice::sourcesMayHaveChanged() const {
    return m_readStale || m_server.changeCount() != m_readChanges || m_server.connected() != m_readConnected;
}

void RecordingDevice::DeviceChecks() {
    reconnect();
    if (sourcesMayHaveChanged()) RefreshDeviceTable();
    if (m_devices.empty()) {
        m_capture.LoseCapture(m_server.connected() ? "The recording device went away" : kSoundServerGone);
        m_own.SourceText.clear();
        m_own.DefaultDeviceName.clear();
        m_user.processEvents();
        emit deviceLost();
        return;
    }
    if (!followsDefault()) {
        checkChosenSource();
        return;
    }
    const DeviceEntry& device0 = m_devices.front();
    if (m_state.OpenedDeviceName.empty()) {
        InitRecordingDevice();
        return;
    }
    if (m_state.DefaultDeviceName.empty() && device0.name == m_state.OpenedDeviceName) {
        InitRecordingDevice(); // the device has come back
        return;
    }
    if (device0.name == m_state.OpenedDeviceName) {
        m_own.SourceText = m_state.DefaultDeviceName;
        m_own.InputLevel = device0.volume;
        return;
    }
    // The default source has changed: start over on the new one.
    emit defaultSourceChanged();
}

void RecordingDevice::checkChosenSource() {
    const SourcePick pick = PickSources(m_settings, m_sources);
    reportMissing(pick);
    reportMixGap();
    const bool lost = m_state.DefaultDeviceName.empty() || !m_capture.isOpen();
    // A running recording keeps its source; the capture moves once it has ended.
    if ((pick.sources != m_bound || lost) && !m_state.Recording) {
        bind(pick);
        return;
    }
    if (pick.sources != m_bound) return; // the text and level stay those of the source in use
    m_own.SourceText = CutUtf8(pick.shown, kDeviceNameChars);
    // Following the default in the chosen source's place, the level is the current default's.
    m_levelSource = pick.levelSource ? pick.levelSource->name : std::string();
    if (pick.levelSource) m_own.InputLevel = pick.levelSource->volume;
}

void RecordingDevice::bind(const SourcePick& pick) {
    const std::string shown = CutUtf8(pick.shown, kDeviceNameChars);
    m_own.DefaultDeviceName = shown;
    m_own.OpenedDeviceName = shown;
    m_own.SourceText = shown;
    m_bound = pick.sources;
    m_reportedMixGap = false;
    m_levelSource = pick.levelSource ? pick.levelSource->name : std::string();
    const uint32_t formatMask = pick.levelSource ? pick.levelSource->formatMask : 0;
    const bool muted = pick.levelSource && pick.levelSource->muted;
    m_own.InputIndex = 0;
    m_own.InputLevel = pick.levelSource ? pick.levelSource->volume : 0;
    m_capture.CloseCapture();
    m_user.processEvents();
    m_capture.setSources(m_bound);
    m_capture.setDeviceFormatMask(formatMask);
    m_capture.OpenCapture();
    if (muted) static_cast<void>(m_server.setSourceMute(m_levelSource, false));
    RefreshDeviceTable();
}

void RecordingDevice::reportMissing(const SourcePick& pick) {
    if (pick.missing.empty()) {
        m_reportedMissing.clear(); // a source that goes away again is told of again
        return;
    }
    if (pick.missing == m_reportedMissing) return;
    m_reportedMissing = pick.missing;
    const QString text =
        QCoreApplication::translate("RecordingDevice",
                                    "所选的录音来源 %1 不可用，在它回来之前使用系统默认设备录音。")
            .arg(QString::fromStdString(pick.missing));
    emit chosenSourceMissing(text.toStdString());
}

void RecordingDevice::reportMixGap() {
    if (m_reportedMixGap || m_capture.mixGaps() == 0) return;
    m_reportedMixGap = true;
    emit mixPartStopped(
        QCoreApplication::translate("RecordingDevice", "混音中的一路声音中断了，中断的部分录为静音。")
            .toStdString());
}

void RecordingDevice::SourceChoiceChanged() {
    m_reportedMissing.clear();
    if (m_devices.empty() || m_state.Recording) return; // the checks bind it when they can
    if (followsDefault()) {
        InitRecordingDevice();
        return;
    }
    const SourcePick pick = PickSources(m_settings, m_sources);
    reportMissing(pick);
    bind(pick);
}

void RecordingDevice::MixLevelsChanged() {
    if (m_bound.mixedWith.empty()) return;
    m_bound.sourceGain = m_settings.SourceMixLevel;
    m_bound.mixedGain = m_settings.MixedMixLevel;
    m_capture.setSources(m_bound);
}

void RecordingDevice::FinishSourceText() {
    m_own.NoDevice = false;
    if (Utf8Length(m_state.SourceText) >= kDeviceNameChars) m_own.SourceText += "...";
    if (!m_state.SourceText.empty()) {
        m_own.SourceText += ")";
    } else {
        m_own.SourceText = "no recording device is enabled";
        m_own.NoDevice = true;
    }
}

void RecordingDevice::SetInputLevel(float level) {
    m_own.InputLevel = level;
    if (level < 0 || level > 1 || m_state.DefaultDeviceName.empty() || m_levelSource.empty()) return;
    // A refusal needs no message: the next status tick moves the knob back to the server's level.
    // Setting a level also switches the line on, so a muted source is heard again.
    static_cast<void>(m_server.setSourceVolume(m_levelSource, level));
    static_cast<void>(m_server.setSourceMute(m_levelSource, false));
    m_readStale = true; // whether the server took the level or not, the next tick reads it back
}

bool RecordingDevice::takeServerChange() {
    const uint64_t now = m_server.changeCount();
    const bool changed = now != m_seenChanges;
    m_seenChanges = now;
    return changed;
}
