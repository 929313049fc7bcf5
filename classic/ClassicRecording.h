#pragma once
// In this file: `ClassicRecordingPath` and `ClassicRecordingPaths`.
// The earlier edition's recording path: an MP3 recording captures at 44100 Hz on an input of its
// own beside the monitoring capture, which keeps feeding the level display and whose blocks are
// written nowhere, and is encoded in the process chunk by chunk (Mp3Recorder). WAV and WMA
// recordings take the device over from the monitoring capture, capture in the output format in
// two halves of 20 buffers, show each captured buffer on the display and write the bytes
// unchanged (HalvesCapture and the WAV and WMA sinks); the monitoring capture opens again when
// they end. A pause stops the recording's input, and the elapsed time is the time since the
// start less the pauses. The monitoring capture always runs at 44100 Hz, 2 channels, 16 bits.
//
// Threads: window thread only (the 100 ms recording timer drives tick). The input's reader
// thread only fills queued buffers.
#include "app/RecordingPath.h"
#include "classic/ClassicCapture.h"
#include "classic/MP3Record.h"
#include "config/AppSettings.h"
#include "engine/Capture.h"
#include "engine/WavRecord.h"
#include "platform/WaveIn.h"
#include "session/RecorderState.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The encoder options and mode the settings give: mode 3 (mono) when the MP3 mode says so.
Mp3EncoderOptions ClassicMp3Options(const AppSettingsData& s);
int32_t ClassicMp3Mode(const AppSettingsData& s);

class ClassicRecordingPath : public RecordingPath {
public:
    // capture is the monitoring capture (set here to monitor in its fixed format), waveIn the
    // recording's own input; programFolder is where the encoder library is looked for first. All
    // must outlive the path.
    ClassicRecordingPath(const AppSettingsData& settings, const RecorderStateData& state,
                         CaptureEngine& capture, WaveIn& waveIn, std::string programFolder);
    ~ClassicRecordingPath() override;

    Result open(const std::string& path) override;
    void block(const uint8_t*, int) override {} // the monitoring capture's blocks go nowhere
    Result tick(bool paused) override;
    Closed close() override;
    std::optional<float> elapsedSeconds() const override;

    bool isMp3() const { return m_kind == Kind::Mp3; }
    // The clock the elapsed time is read from; the system's monotonic clock unless a test sets one.
    std::function<TickClock::Clock::time_point()> now = TickClock::Clock::now;

private:
    enum class Kind { None, Mp3, Halves };
    void follow(bool paused);

    const AppSettingsData& m_settings;
    const RecorderStateData& m_state;
    CaptureEngine& m_capture;
    WaveIn& m_waveIn;
    std::string m_programFolder;
    Mp3Recorder m_mp3;
    HalvesCapture m_halves;
    AppSettingsData m_sinkSettings; // the settings with the captured format, for the sinks
    Sinks m_sinks;
    Kind m_kind = Kind::None;
    bool m_paused = false;
    TickClock m_clock;
};

// The earlier edition's recording paths, each recording on an input of its own.
class ClassicRecordingPaths : public RecordingPathFactory {
public:
    std::unique_ptr<RecordingPath> makePath(const RecordingPathParts& parts) const override;
};
