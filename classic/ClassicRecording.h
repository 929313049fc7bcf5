#pragma once
// In this file: `ClassicRecordingPath` and `ClassicRecordingPaths`.
// The earlier edition's recording path: an MP3 recording captures at 44100 Hz on an input of its
// own and is encoded in the process chunk by chunk (Mp3Recorder); WAV and WMA recordings capture
// in the output format in two halves of 20 buffers and write the captured bytes unchanged
// (HalvesCapture and the WAV and WMA sinks). The monitoring capture keeps feeding the level
// display meanwhile; its blocks are written nowhere.
//
// Threads: window thread only (the 100 ms recording timer drives tick). The input's reader
// thread only fills queued buffers.
#include "app/RecordingPath.h"
#include "classic/ClassicCapture.h"
#include "classic/MP3Record.h"
#include "config/AppSettings.h"
#include "engine/WavRecord.h"
#include "platform/WaveIn.h"
#include "session/RecorderState.h"

#include <memory>
#include <string>

// The encoder options and mode the settings give: mode 3 (mono) when the MP3 mode says so.
Mp3EncoderOptions ClassicMp3Options(const AppSettingsData& s);
int32_t ClassicMp3Mode(const AppSettingsData& s);

class ClassicRecordingPath : public RecordingPath {
public:
    // waveIn is the recording's own input, apart from the monitoring capture; programFolder is
    // where the encoder library is looked for first. All must outlive the path.
    ClassicRecordingPath(const AppSettingsData& settings, const RecorderStateData& state, WaveIn& waveIn,
                         std::string programFolder);
    ~ClassicRecordingPath() override;

    Result open(const std::string& path) override;
    void block(const uint8_t*, int) override {} // the monitoring capture's blocks go nowhere
    Result tick(bool paused) override;
    Closed close() override;

    bool isMp3() const { return m_kind == Kind::Mp3; }

private:
    enum class Kind { None, Mp3, Halves };
    void follow(bool paused);

    const AppSettingsData& m_settings;
    const RecorderStateData& m_state;
    WaveIn& m_waveIn;
    std::string m_programFolder;
    Mp3Recorder m_mp3;
    HalvesCapture m_halves;
    AppSettingsData m_sinkSettings; // the settings with the captured format, for the sinks
    Sinks m_sinks;
    Kind m_kind = Kind::None;
    bool m_paused = false;
};

// The earlier edition's recording paths, each recording on an input of its own.
class ClassicRecordingPaths : public RecordingPathFactory {
public:
    std::unique_ptr<RecordingPath> makePath(const RecordingPathParts& parts) const override;
};
