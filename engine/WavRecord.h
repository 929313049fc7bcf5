#pragma once
// The output sinks: the WAV writer of our own, the lame/oggenc/flac encoder processes fed on
// standard input, and the WMA writer. One recording at a time.
//
// Threads: every member runs on the window thread; the encoder feed has its own writer thread
// inside EncoderProcess (platform/EncoderProcess.h).
#include "app/RecorderState.h"
#include "app/UserPort.h"
#include "config/AppSettings.h"
#include "engine/CaptureParams.h"
#include "platform/EncoderProcess.h"
#include "platform/WmaWriter.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

// The 44-byte RIFF/WAVE header for the data length and the output parameters.
std::array<uint8_t, 44> WavHeader(uint32_t dataLength, int channels, int sampleRate, int bitsPerSample,
                                  int byteRate, int blockAlign);

class Sinks {
public:
    Sinks(AppSettingsData& settings, RecorderStateData& state, UserPort& user);
    ~Sinks();

    // Opens the sink of the active format for CurrentFile with the parameters of the open
    // capture; does nothing when the capture is not open.
    void OpenSink(const CaptureParams& p);
    // Hands one converted block to the open sink; ignored when no sink is open.
    void WriteBlock(const uint8_t* block, int length);
    // Completes and closes the file; a WAV of 100 data bytes or less is deleted and CurrentFile
    // cleared.
    void CloseSink();
    bool isOpen() const;

    // Set when the open sink can no longer write (the encoder exited, the disk is full): the
    // message for the user. The owner then stops the recording.
    std::optional<std::string> takeFailure();

private:
    AppSettingsData& m_settings;
    RecorderStateData& m_state;
    UserPort& m_user;
    // implementation state is the sink helper's choice
};
