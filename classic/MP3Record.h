#pragma once
// In this file: `Mp3Recorder`.
// The earlier edition's MP3 recording: a capture of its own at 44100 Hz (one channel for mono,
// else two) whose 40 buffers of one encoder chunk each carry sequence numbers; every tick hands
// the full buffers to the in-process encoder, lowest sequence first, and appends the MP3 bytes
// to the file.
//
// Threads: every member runs on the window thread (the 100 ms recording timer). The wave input's
// reader thread only fills queued buffers (platform/WaveIn.h). Encoding runs on the window
// thread: a chunk of about 0.1 s encodes in a small fraction of that (bench/lame_encoder.cpp),
// and the 40 queued buffers hold about four seconds, so a late tick loses nothing.
#include "classic/LameLibrary.h"
#include "platform/Handles.h"
#include "platform/WaveIn.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Mp3Recorder {
public:
    static constexpr int kBuffers = 40;
    static constexpr int kRateHz = 44100;

    // A wave input of its own, apart from the monitoring capture; it must outlive the recorder.
    explicit Mp3Recorder(WaveIn& waveIn) : m_waveIn(waveIn) {}
    ~Mp3Recorder(); // stops a running recording, keeping what was encoded
    Mp3Recorder(const Mp3Recorder&) = delete;
    Mp3Recorder& operator=(const Mp3Recorder&) = delete;

    // Loads the library from programFolder (else the default search), starts an encoder stream
    // in mode (kBeMode*), opens the capture and creates path (replacing a file there). The error
    // is kLameMissingText, BeErrorText, the sound server's text, or "Could not create <path>"
    // with the system's reason. Nothing is left open after an error.
    Result Start(const std::string& path, const Mp3EncoderOptions& options, int32_t mode,
                 const std::string& programFolder);
    // Encodes the full buffers, lowest sequence first (at most 40), and queues each again with
    // the next sequence number. An encoder or disk error is returned once; the stream is then
    // closed and later ticks do nothing until Stop.
    Result Tick();
    // Stops and restarts the flow of captured bytes.
    void Pause();
    void Resume();
    // Encodes the buffers that are still full, flushes and closes the stream and the file,
    // releases the library and closes the capture. Returns the first error, if any; the stop
    // goes on regardless.
    Result Stop();

    bool isRecording() const { return m_recording; }
    uint32_t samplesPerChunk() const { return m_samplesPerChunk; }
    // Chunks encoded since Start, and full buffers waiting.
    int encodedChunks() const { return m_encodedChunks; }
    int fullBuffers() const;

private:
    CaptureBuffer* oldestFull();
    Result encode(CaptureBuffer& buffer);
    Result write(std::span<const uint8_t> bytes);
    void release();

    WaveIn& m_waveIn;
    std::unique_ptr<LameLibrary> m_library;
    std::unique_ptr<LameStream> m_stream;
    UniqueFd m_file;
    std::string m_path;
    uint32_t m_samplesPerChunk = 0;
    std::vector<int16_t> m_area; // the 40 buffers in one block
    std::array<CaptureBuffer, kBuffers> m_buffers;
    uint32_t m_sequence = 0;
    int m_encodedChunks = 0;
    bool m_recording = false;
    bool m_paused = false;
    bool m_failed = false; // the stream or the file can take no more
};
