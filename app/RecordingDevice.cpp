#include "app/RecordingDevice.h"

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

RecordingDevice::RecordingDevice(RecorderStateData& state, SoundServer& server, CaptureEngine& capture,
                                 UserPort& user)
    : m_own(state), m_state(state), m_server(server), m_capture(capture), m_user(user) {}

void RecordingDevice::RefreshDeviceTable() {
    // The count first: a change that arrives during the read is read again next time.
    m_readChanges = m_server.changeCount();
    m_readConnected = m_server.connected();
    m_readStale = false;
    m_devices.clear();
    for (const SourceInfo& s : m_server.sources()) {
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
    const DeviceEntry device0 = m_devices.front();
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
    if (level < 0 || level > 1 || m_state.DefaultDeviceName.empty() || m_devices.empty()) return;
    // A refusal needs no message: the next status tick moves the knob back to the server's level.
    // Setting a level also switches the line on, so a muted source is heard again.
    static_cast<void>(m_server.setSourceVolume(m_devices.front().source, level));
    static_cast<void>(m_server.setSourceMute(m_devices.front().source, false));
    m_readStale = true; // whether the server took the level or not, the next tick reads it back
}

bool RecordingDevice::takeServerChange() {
    const uint64_t now = m_server.changeCount();
    const bool changed = now != m_seenChanges;
    m_seenChanges = now;
    return changed;
}
