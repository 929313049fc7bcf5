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
#include "engine/global.h"
#include "platform/EncoderProcess.h"
#include "platform/WmaWriter.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
    // message for the user, reported once. The owner then stops the recording. After CloseSink
    // it also carries an encoder that ended badly, until the next OpenSink.
    std::optional<std::string> takeFailure();

private:
    AppSettingsData& m_settings;
    RecorderStateData& m_state;
    UserPort& m_user;

    enum class Kind { None, Wav, Encoder, Wma };

    void openWav(const CaptureParams& p);
    void openEncoder(const EncoderCommand& command, const std::string& formatName, bool sendWavHeader,
                     const std::string& failText);
    void openWma();
    void writeWav(const uint8_t* block, int length);
    // Closes whatever is open; returns false when the file must not be kept.
    bool finishSink();
    bool finishWav();
    bool finishEncoder();
    void fail(std::string text);

    Kind m_kind = Kind::None;
    std::string m_file; // the file of the open sink

    // WAV: the descriptor, the data length marker (0 closed, 44 open) and the header fields.
    int m_wavFd = -1;
    uint32_t m_wavDataLength = 0;
    uint64_t m_wavWritten = 0; // data bytes written so far
    int m_wavChannels = 2, m_wavRateHz = 44100, m_wavBits = 16, m_wavByteRate = 176400, m_wavAlign = 4;

    std::unique_ptr<EncoderProcess> m_encoder;
    std::string m_encoderName; // "MP3", "OGG" or "FLAC"
    bool m_encoderFailureReported = false;

    std::unique_ptr<WmaWriter> m_wma;
    int m_wmaChannels = 2;
    std::vector<int16_t> m_wmaSamples; // aligned copy of the block for the writer

    bool m_writeFailed = false; // the sink can no longer write; further blocks are dropped
    std::optional<std::string> m_failure;
};
