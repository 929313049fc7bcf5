#pragma once
// In this file: `Sinks`.
// The output sinks: the WAV writer of our own, the encoder processes fed on standard input and
// the writers in the process, as the format's row (engine/OutputFormats.h) says. One recording
// at a time.
//
// The sinks write no shared state and tell no one: opening returns a Result, closing says
// whether the file was kept, and a sink that can no longer write is reported by checkWrites().
// The transport decides what follows.
//
// Threads: every member runs on the window thread; the encoder feed has its own writer thread
// inside EncoderProcess (platform/EncoderProcess.h).
#include "config/AppSettings.h"
#include "engine/CaptureParams.h"
#include "engine/EncoderCompletion.h"
#include "engine/OutputFormats.h"
#include "platform/EncoderProcess.h"
#include "platform/WmaWriter.h"
#include "session/RecorderState.h"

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
    Sinks(const AppSettingsData& settings, const RecorderStateData& state);
    ~Sinks();

    // Opens the sink of the active format for CurrentFile with the parameters of the open
    // capture; succeeds without opening anything when the capture is not open. A failure
    // leaves nothing open and no file behind.
    Result OpenSink(const CaptureParams& p);
    // Hands one converted block to the open sink; ignored when no sink is open.
    void WriteBlock(const uint8_t* block, int length);
    // Completes and closes the file. False when the file is not kept: a WAV of 100 data bytes
    // or less is deleted, and an encoder that left no file has none. While the capture is
    // closed nothing is closed (and the file counts as kept). A working encoder completes its
    // file in the background (completing(), takeCompleted()).
    [[nodiscard]] bool CloseSink();
    // Whether an encoder is still completing the file of a stopped recording.
    bool completing() const { return m_completions.busy(); }
    // The files encoders completed in the background since the last call: whether each was
    // kept and how its encoder ended.
    std::vector<EncoderCompletions::Completed> takeCompleted() { return m_completions.take(); }
    // Blocks until every encoder has completed its file.
    void waitForCompletions() { m_completions.waitAll(); }
    bool isOpen() const;

    // Whether a block of length bytes still fits the open file: false only when it would take a
    // WAV file past the format's size limit (the 32-bit lengths of its header).
    bool fits(int length) const;
    // How large the open file is so far: a WAV file's header and data; an encoder's or writer's
    // file as the file system has it (an encoder writes its frames a little after their input).
    uint64_t fileBytes() const;
    // Lowers the largest data length a WAV file takes, so that tests reach the limit quickly.
    void setWavDataLimit(uint64_t bytes) { m_wavMaxData = bytes; }

    // A failure when the open sink can no longer write (the encoder exited, the disk is full),
    // reported once; the owner then stops the recording. After CloseSink it also reports an
    // encoder that ended badly, until the next OpenSink.
    Result checkWrites();

private:
    const AppSettingsData& m_settings;
    const RecorderStateData& m_state;

    enum class Kind { None, Wav, Encoder, Writer };

    Result openWav(const CaptureParams& p);
    Result openEncoder(const OutputFormatRow& row, const CaptureParams& p);
    Result openWriter(const OutputFormatRow& row, int channels);
    void writeWav(const uint8_t* block, int length);
    // Closes whatever is open; returns false when the file must not be kept.
    bool finishSink();
    bool finishWav();
    bool finishEncoder();
    // Keeps the encoder's or WMA file when it holds a block; otherwise removes it. True when kept.
    bool keepOrRemove();
    void fail(std::string text, std::string reason);

    Kind m_kind = Kind::None;
    std::string m_file;           // the file of the open sink
    uint64_t m_blocksWritten = 0; // blocks the open sink accepted

    // WAV: the descriptor, the data length marker (0 closed, 44 open) and the header fields.
    int m_wavFd = -1;
    uint32_t m_wavDataLength = 0;
    uint64_t m_wavWritten = 0;     // data bytes written so far
    uint64_t m_wavRefreshedAt = 0; // m_wavWritten when the header last took it
    uint64_t m_wavMaxData;
    int m_wavChannels = 2, m_wavRateHz = 44100, m_wavBits = 16, m_wavByteRate = 176400, m_wavAlign = 4;

    std::unique_ptr<EncoderProcess> m_encoder;
    std::string m_encoderName; // the format's name, for its messages
    bool m_encoderFailureReported = false;

    std::unique_ptr<WmaWriter> m_writer;
    int m_writerChannels = 2;
    std::vector<int16_t> m_writerSamples; // aligned copy of the block for the writer

    EncoderCompletions m_completions;

    bool m_writeFailed = false; // the sink can no longer write; further blocks are dropped
    Result m_failure = Result::success();
};
