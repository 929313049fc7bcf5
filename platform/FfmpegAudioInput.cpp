/*
 * Opens an audio file through the shared FFmpeg function table: it demuxes the file, picks its
 * best audio stream, opens that stream's decoder and sets up a converter to interleaved 16-bit
 * samples. Each handle goes into the input's smart pointers as soon as it exists, so an early
 * failure leaves the ones made so far to their deleters.
 */
#include "platform/FfmpegAudioInput.h"

#include "platform/FfmpegLibrary.h"

namespace {

// The length the stream states, else the container's; -1 when neither does.
int64_t statedFrames(const AVFormatContext& format, const AVStream& stream, int rateHz) {
    // One frame lasts 1/rateHz seconds; e.g. a duration of 90000 in time base 1/90000 at 44100 Hz
    // rescales to 44100 frames.
    const AVRational perFrame{1, rateHz};
    if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0)
        return ff().av_rescale_q(stream.duration, stream.time_base, perFrame);
    if (format.duration != AV_NOPTS_VALUE && format.duration > 0)
        return ff().av_rescale_q(format.duration, AVRational{1, AV_TIME_BASE}, perFrame);
    return -1;
}

} // namespace

Result openFfmpegAudioInput(const std::string& path, FfmpegAudioInput& in) {
    if (Result r = sharedFfmpeg(); !r) return r;
    AVFormatContext* raw = nullptr;
    int rc = ff().avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
    if (rc < 0) return avFailure("Cannot open " + path, rc);
    // Owned only now, because a failed avformat_open_input frees the context itself.
    in.format.reset(raw);
    if ((rc = ff().avformat_find_stream_info(in.format.get(), nullptr)) < 0)
        return avFailure("Cannot read " + path, rc);
    const AVCodec* codec = nullptr;
    in.stream = ff().av_find_best_stream(in.format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    // On failure in.stream holds FFmpeg's negative error code, which becomes the details.
    if (in.stream < 0 || !codec) return avFailure("No audio in " + path, in.stream);
    const AVStream& stream = *in.format->streams[in.stream];

    in.codec.reset(ff().avcodec_alloc_context3(codec));
    if (!in.codec) return Result::failure("Cannot allocate a decoder");
    ff().avcodec_parameters_to_context(in.codec.get(), stream.codecpar);
    // The decoder reads packet timestamps in the stream's time base.
    in.codec->pkt_timebase = stream.time_base;
    if ((rc = ff().avcodec_open2(in.codec.get(), codec, nullptr)) < 0)
        return avFailure("Cannot decode " + path, rc);
    in.rateHz = in.codec->sample_rate;
    in.channels = in.codec->ch_layout.nb_channels;
    if (in.rateHz <= 0 || in.channels <= 0) return Result::failure("No audio format in " + path);

    SwrContext* swr = nullptr;
    // Layout and rate match on both sides, so only the sample format changes.
    rc = ff().swr_alloc_set_opts2(&swr, &in.codec->ch_layout, AV_SAMPLE_FMT_S16, in.rateHz,
                                  &in.codec->ch_layout, in.codec->sample_fmt, in.rateHz, 0, nullptr);
    in.swr.reset(swr);
    // swr_init runs only after allocation succeeded; rc holds whichever call failed.
    if (rc < 0 || (rc = ff().swr_init(in.swr.get())) < 0) return avFailure("Cannot convert " + path, rc);

    // Called only once rateHz is known to be positive, since it is the divisor of perFrame.
    in.lengthFrames = statedFrames(*in.format, stream, in.rateHz);
    in.packet.reset(ff().av_packet_alloc());
    in.frame.reset(ff().av_frame_alloc());
    if (!in.packet || !in.frame) return Result::failure("Cannot allocate decoder buffers");
    return Result::success();
}
