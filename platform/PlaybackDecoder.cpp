#include "platform/PlaybackDecoder.h"

#include "platform/FfmpegLibrary.h"

#include <algorithm>
#include <cmath>

namespace {

// The shared FFmpeg; every path here starts behind a successful sharedFfmpeg().
const FfmpegLibrary& ff() {
    return loadedFfmpeg();
}

std::string avError(const std::string& what, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    ff().av_strerror(code, text, sizeof text);
    return what + ": " + text;
}

constexpr int kMaxSkippedErrors = 64; // damaged packets skipped in a row before giving up

} // namespace

Result PlaybackDecoder::open(const std::string& path) {
    if (Result r = sharedFfmpeg(); !r) return r;
    AVFormatContext* raw = nullptr;
    int r = ff().avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
    if (r < 0) return Result::failure(avError("Cannot open " + path, r));
    m_format.reset(raw);
    r = ff().avformat_find_stream_info(m_format.get(), nullptr);
    if (r < 0) return Result::failure(avError("Cannot read " + path, r));
    const AVCodec* codec = nullptr;
    m_stream = ff().av_find_best_stream(m_format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (m_stream < 0 || !codec) return Result::failure(avError("No audio in " + path, m_stream));
    const AVStream* stream = m_format->streams[m_stream];

    m_codec.reset(ff().avcodec_alloc_context3(codec));
    if (!m_codec) return Result::failure("Cannot allocate a decoder");
    ff().avcodec_parameters_to_context(m_codec.get(), stream->codecpar);
    m_codec->pkt_timebase = stream->time_base;
    r = ff().avcodec_open2(m_codec.get(), codec, nullptr);
    if (r < 0) return Result::failure(avError("Cannot decode " + path, r));
    m_rateHz = m_codec->sample_rate;
    m_channels = m_codec->ch_layout.nb_channels;
    if (m_rateHz <= 0 || m_channels <= 0) return Result::failure("No audio format in " + path);

    SwrContext* swr = nullptr;
    r = ff().swr_alloc_set_opts2(&swr, &m_codec->ch_layout, AV_SAMPLE_FMT_S16, m_rateHz, &m_codec->ch_layout,
                                 m_codec->sample_fmt, m_rateHz, 0, nullptr);
    m_swr.reset(swr);
    if (r < 0 || ff().swr_init(m_swr.get()) < 0) return Result::failure(avError("Cannot convert " + path, r));

    double seconds = -1;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        seconds = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    else if (m_format->duration != AV_NOPTS_VALUE && m_format->duration > 0)
        seconds = static_cast<double>(m_format->duration) / AV_TIME_BASE;
    if (seconds >= 0) m_lengthFrames = std::llround(seconds * m_rateHz);

    m_packet.reset(ff().av_packet_alloc());
    m_frame.reset(ff().av_frame_alloc());
    if (!m_packet || !m_frame) return Result::failure("Cannot allocate decoder buffers");
    return Result::success();
}

void PlaybackDecoder::seek(int64_t frame) {
    if (!m_format) return;
    frame = std::max<int64_t>(frame, 0);
    const AVStream* stream = m_format->streams[m_stream];
    const int64_t ts = ff().av_rescale_q(frame, AVRational{1, m_rateHz}, stream->time_base);
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    if (ff().av_seek_frame(m_format.get(), m_stream, start + ts, AVSEEK_FLAG_BACKWARD) < 0)
        ff().av_seek_frame(m_format.get(), m_stream, start, AVSEEK_FLAG_BACKWARD); // then decode forward
    ff().avcodec_flush_buffers(m_codec.get());
    ff().swr_init(m_swr.get()); // drop samples held inside the converter
    m_skipTo = frame;
    m_nextFrame = 0; // until the first frame says where it is
    m_draining = false;
}

bool PlaybackDecoder::decode(std::vector<int16_t>& out) {
    out.clear();
    if (!m_format) return false;
    int errors = 0;
    for (;;) {
        if (receiveInto(out)) {
            if (!out.empty()) return true;
            continue; // the whole frame lay before a seek target
        }
        if (m_draining) return false;
        const int r = ff().av_read_frame(m_format.get(), m_packet.get());
        if (r < 0) {
            // End of file, or a read error in a truncated file: play out what the decoder holds.
            m_draining = true;
            ff().avcodec_send_packet(m_codec.get(), nullptr);
            continue;
        }
        if (m_packet->stream_index == m_stream) {
            const int sent = ff().avcodec_send_packet(m_codec.get(), m_packet.get());
            if (sent < 0 && sent != AVERROR(EAGAIN) && ++errors > kMaxSkippedErrors) {
                ff().av_packet_unref(m_packet.get());
                return false;
            }
            if (sent >= 0) errors = 0;
        }
        ff().av_packet_unref(m_packet.get());
    }
}

// Takes one decoded frame into out; false when the decoder needs input (or has ended).
bool PlaybackDecoder::receiveInto(std::vector<int16_t>& out) {
    const int r = ff().avcodec_receive_frame(m_codec.get(), m_frame.get());
    if (r < 0) return false;
    const AVStream* stream = m_format->streams[m_stream];
    if (m_frame->best_effort_timestamp != AV_NOPTS_VALUE) {
        const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        m_nextFrame = ff().av_rescale_q(m_frame->best_effort_timestamp - start, stream->time_base,
                                        AVRational{1, m_rateHz});
    }
    const bool ok = convert(m_frame.get(), out);
    ff().av_frame_unref(m_frame.get());
    return ok;
}

bool PlaybackDecoder::convert(const AVFrame* frame, std::vector<int16_t>& out) {
    const int capacity = ff().swr_get_out_samples(m_swr.get(), frame->nb_samples);
    if (capacity <= 0) return true;
    out.resize(static_cast<size_t>(capacity) * static_cast<size_t>(m_channels));
    uint8_t* dest[] = {reinterpret_cast<uint8_t*>(out.data())};
    const int got = ff().swr_convert(m_swr.get(), dest, capacity,
                                     const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    if (got < 0) {
        out.clear();
        return true; // a frame that cannot be converted is skipped
    }
    out.resize(static_cast<size_t>(got) * static_cast<size_t>(m_channels));
    const int64_t first = m_nextFrame;
    m_nextFrame += got;
    if (m_skipTo > first) {
        const int64_t drop = std::min<int64_t>(m_skipTo - first, got);
        out.erase(out.begin(), out.begin() + drop * m_channels);
        if (m_skipTo <= m_nextFrame) m_skipTo = -1;
    } else {
        m_skipTo = -1;
    }
    return true;
}
