#pragma once
// Decodes an audio file of any kind FFmpeg reads (WAV, MP3, OGG, WMA, FLAC, ...) to interleaved
// 16-bit PCM at the file's own rate and channel count, in order, from any frame on. A damaged or
// truncated file decodes as far as it holds: decode() simply ends there. Not thread-safe: one
// thread at a time (the playback's decode thread once playback runs).
#include "platform/FfmpegAudioInput.h"
#include "platform/Result.h"

#include <cstdint>
#include <string>
#include <vector>

class PlaybackDecoder {
public:
    Result open(const std::string& path);

    int rateHz() const { return m_in.rateHz; }
    int channels() const { return m_in.channels; }
    // The length in frames: that of the file's own header for MP3 (its frames), FLAC and Ogg
    // Vorbis, the one the decoder reads otherwise; -1 when the file states none.
    int64_t lengthFrames() const { return m_in.lengthFrames; }

    // Replaces out with the next decoded samples (at least one frame); false at the end of the
    // file or at the first error that cannot be skipped.
    bool decode(std::vector<int16_t>& out);
    // The next decode() starts exactly at this frame (samples before it in the first decoded
    // frame are dropped); beyond the end, decode() ends.
    void seek(int64_t frame);

private:
    bool receiveInto(std::vector<int16_t>& out);
    bool convert(const AVFrame* frame, std::vector<int16_t>& out);

    FfmpegAudioInput m_in;
    int64_t m_nextFrame = 0; // frame number of the next sample decode() returns
    int64_t m_skipTo = -1;   // after a seek: drop samples before this frame
    bool m_draining = false; // the demuxer has ended; the decoder gives what it still holds
};
