#pragma once
// An audio file opened for decoding with libavformat, libavcodec and libswresample: the demuxer,
// the decoder of its best audio stream and a converter to interleaved 16-bit PCM at the file's
// own rate and channel count. The playback decoder and the conversion's PCM reader both start
// from it. One thread at a time.
#include "platform/Handles.h"
#include "platform/Result.h"

#include <cstdint>
#include <string>

struct FfmpegAudioInput {
    FormatContextPtr format;
    CodecContextPtr codec;
    SwrContextPtr swr;
    PacketPtr packet;
    FramePtr frame;
    int stream = -1; // the audio stream's index in format
    int rateHz = 0;
    int channels = 0;
    int64_t lengthFrames = -1; // the length the file states; -1 when it states none
};

// Loads the shared FFmpeg when needed and opens path into input. A failure names the file in
// its text and carries FFmpeg's reason as its details.
Result openFfmpegAudioInput(const std::string& path, FfmpegAudioInput& input);
