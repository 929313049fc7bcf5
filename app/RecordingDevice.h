#pragma once
// Keeps the recorder bound to its source: the default source, or the one chosen in the settings
// ([Recording Source], see app/SourceChoice.h) while the server offers it. The device table, the
// source text, the input level, and what happens when the source changes or disappears.
//
// Owns the device state (NoDevice, SourceText, the device names, InputIndex, InputLevel).
// Tells the main window through signals: deviceLost() when no source is left (the level
// display clears), defaultSourceChanged() when another source became the default while the
// default is followed by choice (the program starts over on it), chosenSourceMissing() once when
// the chosen source is not there (the default stands in until it returns; a change of the
// default then only moves the capture along, and never while a chosen source is in use).
// Window thread only; the sound server's own thread only counts change events.
#include "app/SourceChoice.h"
#include "config/AppSettings.h"
#include "engine/Capture.h"
#include "platform/SoundServer.h"
#include "session/RecorderState.h"
#include "session/UserPort.h"

#include <QObject>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kMaxDevices = 11;
constexpr size_t kDeviceNameChars = 31;

struct DeviceEntry {
    std::string name;   // the source's description, cut to 31 characters
    std::string source; // the server's name of the source
    uint32_t formatMask = 0;
    float volume = 0;
    bool muted = false;
};

// The first maxChars characters (not bytes) of a UTF-8 text.
std::string CutUtf8(const std::string& text, size_t maxChars);
size_t Utf8Length(const std::string& text);

class RecordingDevice : public QObject {
    Q_OBJECT
public:
    RecordingDevice(const AppSettingsData& settings, RecorderStateData& state, SoundServer& server,
                    CaptureEngine& capture, UserPort& user);

    // Reads the server's sources into the device table.
    void RefreshDeviceTable();
    int deviceCount() const { return static_cast<int>(m_devices.size()); }
    const std::vector<DeviceEntry>& devices() const { return m_devices; }
    int DeviceIndexOf(const std::string& name) const;
    // Every source of the last read, the default first (the table keeps at most 11).
    const std::vector<SourceInfo>& sources() const { return m_sources; }

    void InitRecordingDevice();
    // The checks of every status tick: a lost server connection (tried again about once a
    // second), a vanished, returned or changed default source. The sources are read again only
    // when they may have changed: the server reported a change, the connection came or went, or
    // the program itself set a level since the last read.
    void DeviceChecks();
    // Completes SourceText while not recording: "..." after a cut name, ")" after any name,
    // or the no-device text.
    void FinishSourceText();
    // Sets the input level (0..1) of the source in use at once.
    void SetInputLevel(float level);
    // The settings' choice of source changed: the capture moves to it (after a running recording).
    void SourceChoiceChanged();
    // The levels of a mix's two parts changed: an open mix takes them at once.
    void MixLevelsChanged();
    // True once after the server reported a change since the last call.
    bool takeServerChange();

signals:
    void deviceLost();
    void defaultSourceChanged();
    // text: the message for the user, translated.
    void chosenSourceMissing(const std::string& text);
    // A part of the mix stopped delivering (told once per capture); text as above.
    void mixPartStopped(const std::string& text);

private:
    void reconnect();
    bool followsDefault() const { return m_settings.RecordingSource.empty(); }
    // The device checks while a source is chosen: bind what the choice picks now.
    void checkChosenSource();
    void bind(const SourcePick& pick);
    void reportMissing(const SourcePick& pick);
    void reportMixGap();
    bool sourcesMayHaveChanged() const;

    static constexpr std::chrono::milliseconds kReconnectInterval{900};
    const AppSettingsData& m_settings;
    DeviceState& m_own;
    const RecorderStateData& m_state;
    SoundServer& m_server;
    CaptureEngine& m_capture;
    UserPort& m_user;
    std::vector<DeviceEntry> m_devices;
    std::vector<SourceInfo> m_sources;
    CaptureSources m_bound;        // what the capture was last opened on
    std::string m_levelSource;     // the server's name of the source the slider sets
    std::string m_reportedMissing; // the missing source already told of
    bool m_reportedMixGap = false; // since the capture was bound
    uint64_t m_seenChanges = 0;
    // The server's change count and connection state at the last read of the sources.
    uint64_t m_readChanges = 0;
    bool m_readConnected = false;
    bool m_readStale = true; // no read yet, or the program changed a source since
    std::chrono::steady_clock::time_point m_lastConnectAttempt{};
};
