#include "app/RecordingDevice.h"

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
    : m_state(state), m_server(server), m_capture(capture), m_user(user) {}

void RecordingDevice::RefreshDeviceTable() {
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
    m_state.DefaultDeviceName = device0.name;
    m_state.OpenedDeviceName = device0.name;
    m_capture.CloseCapture();
    m_user.processEvents();
    m_capture.setDeviceFormatMask(device0.formatMask);
    m_capture.OpenCapture();
    m_state.InputIndex = 0;
    m_state.InputLevel = device0.volume;
    // Switch the input on without touching its level.
    if (device0.muted) m_server.setSourceMute(device0.source, false);
    RefreshDeviceTable();
}

void RecordingDevice::DeviceChecks() {
    RefreshDeviceTable();
    if (m_devices.empty()) {
        m_capture.CloseCapture();
        m_state.SourceText.clear();
        m_state.DefaultDeviceName.clear();
        m_user.processEvents();
        if (clearLevelDisplay) clearLevelDisplay();
        if (resetLevelDisplay) resetLevelDisplay();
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
        m_state.SourceText = m_state.DefaultDeviceName;
        m_state.InputLevel = device0.volume;
        return;
    }
    // The default source has changed: start over on the new one.
    if (restartProgram) restartProgram();
}

void RecordingDevice::FinishSourceText() {
    m_state.NoDevice = false;
    if (Utf8Length(m_state.SourceText) >= kDeviceNameChars) m_state.SourceText += "...";
    if (!m_state.SourceText.empty()) {
        m_state.SourceText += ")";
    } else {
        m_state.SourceText = "no recording device is enabled";
        m_state.NoDevice = true;
    }
}

void RecordingDevice::SetInputLevel(float level) {
    m_state.InputLevel = level;
    if (level < 0 || level > 1 || m_state.DefaultDeviceName.empty() || m_devices.empty()) return;
    m_server.setSourceVolume(m_devices.front().source, level);
}

bool RecordingDevice::takeServerChange() {
    const uint64_t now = m_server.changeCount();
    const bool changed = now != m_seenChanges;
    m_seenChanges = now;
    return changed;
}
