#pragma once
// One WAV-to-MP3 conversion: the WAV is decoded in blocks of 10000 bytes and fed to lame,
// started with the same command line as an MP3 recording, behind a RIFF/WAVE header of the
// file's own rate and channel count.
//
// Window thread. Each step() decodes one block and hands it to the encoder's writer thread
// (platform/EncoderProcess.h); when the encoder falls behind, step() waits for room in short,
// bounded waits so the caller can let window events run between blocks.
#include "config/AppSettings.h"
#include "platform/EncoderProcess.h"
#include "platform/PcmFileReader.h"
#include "platform/Result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Mp3Conversion {
public:
    static constexpr size_t kBlockBytes = 10000;

    // Opens wavPath with reader and starts lame for `target`. A file the decoder cannot open ends
    // the conversion at once, before lame starts (decoderError()); an encoder that cannot start
    // leaves the decoder running with nowhere to write (encoderStarted() false).
    void start(std::unique_ptr<PcmFileReader> reader, const std::string& wavPath, const std::string& target,
               const AppSettingsData& settings);
    bool encoderStarted() const { return m_encoderStarted; }
    // Why the WAV file could not be opened for decoding; "" when it could. No encoder is started then.
    const std::string& decoderError() const { return m_decoderError; }
    const std::string& encoderError() const { return m_encoderError; }

    // True while the decoder has data left.
    bool active() const { return m_active; }
    // Decodes one block and queues it for the encoder; false when nothing was left to read.
    // While the encoder is still busy with earlier blocks it may read nothing and return true.
    bool step();
    // Progress of the decoder, 0 to 100, truncated.
    int percent() const;
    // True when the encoder has taken every queued block (waits at most timeoutMs).
    bool drained(int timeoutMs);
    // Closes the encoder's input and waits for lame to complete the file.
    Result finish();

private:
    std::unique_ptr<PcmFileReader> m_reader;
    std::unique_ptr<EncoderProcess> m_encoder;
    std::vector<uint8_t> m_block;
    bool m_active = false;
    bool m_encoderStarted = false;
    std::string m_encoderError;
    std::string m_decoderError;
};
