#pragma once
// In this file: `PlaybackStream` and `createPulsePlayback`.
// Playback of one audio file: decoded to 16-bit PCM at the file's own rate and channel count and
// played on the sound server's default output. Lengths and positions are bytes of that PCM in 64
// bits. Every call runs on the window thread and returns at once; decoding and writing to the
// server happen on the stream's own thread.
#include "platform/Result.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

// What isActive() reports.
enum PlaybackActivity : int {
    kPlaybackStopped = 0, // never started, stopped, or played to its end
    kPlaybackPlaying = 1,
    kPlaybackPaused = 3,
};

class PlaybackStream {
public:
    static constexpr int kFftBins = 512;

    virtual ~PlaybackStream() = default;

    virtual int rateHz() const = 0;
    virtual int channels() const = 0;
    // The decoded length in bytes; -1 when the file states none.
    virtual int64_t lengthBytes() const = 0;
    // The byte position being heard now.
    virtual int64_t positionBytes() const = 0;
    double bytesToSeconds(int64_t bytes) const {
        return static_cast<double>(bytes) / (static_cast<double>(rateHz()) * channels() * 2);
    }

    // Playing continues (or, paused or stopped, will continue) at this byte, rounded down to a
    // whole frame and limited to the length.
    virtual void setPosition(int64_t bytes) = 0;
    // 0.0..1.0 of the full amplitude; applied by the server at once.
    virtual void setVolume(float volume) = 0;
    // restart: from the beginning; otherwise a paused or stopped stream continues where it stood
    // (a stream played to its end starts again).
    virtual void play(bool restart) = 0;
    virtual void pause() = 0;
    // Stops playing and keeps the position; play(false) continues from it.
    virtual void stop() = 0;
    virtual int isActive() const = 0;

    // 512 magnitudes of a 1024-sample transform of the samples being heard now (channels mixed);
    // a full-scale sine reads about 1.0 in its bin.
    virtual void fftData(std::span<float, kFftBins> out) = 0;
};

// Opens path and connects a corked stream to the default output. On failure (a file that cannot
// be decoded, no sound server) returns nullptr and says why in error.
std::unique_ptr<PlaybackStream> createPulsePlayback(const std::string& path, Result& error);
