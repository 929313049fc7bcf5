#include "platform/PlaybackDecoder.h"

#include "platform/CompressedLength.h"
#include "platform/FfmpegLibrary.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxSkippedErrors = 64; // damaged packets skipped in a row before giving up

} // namespace

Result PlaybackDecoder::open(const std::string& path) {
    Result opened = openFfmpegAudioInput(path, m_in);
    if (!opened) return opened;
    // The length the file list shows: an MP3 cut short still states its whole length in its
    // encoder's tag, while its frames, which are what is heard, end sooner.
    CompressedAudioHeader header;
    if (ReadCompressedAudioHeader(path, header) && header.rateHz == m_in.rateHz)
        m_in.lengthFrames = std::llround(header.seconds * header.rateHz);
    return opened;
}

void PlaybackDecoder::seek(int64_t frame) {
    if (!m_in.format) return;
    frame = std::max<int64_t>(frame, 0);
    const AVStream* stream = m_in.format->streams[m_in.stream];
    const int64_t ts = ff().av_rescale_q(frame, AVRational{1, m_in.rateHz}, stream->time_base);
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    if (ff().av_seek_frame(m_in.format.get(), m_in.stream, start + ts, AVSEEK_FLAG_BACKWARD) < 0)
        ff().av_seek_frame(m_in.format.get(), m_in.stream, start,
                           AVSEEK_FLAG_BACKWARD); // then decode forward
    ff().avcodec_flush_buffers(m_in.codec.get());
    ff().swr_init(m_in.swr.get()); // drop samples held inside the converter
    m_skipTo = frame;
    m_nextFrame = 0; // until the first frame says where it is
    m_draining = false;
}

bool PlaybackDecoder::decode(std::vector<int16_t>& out) {
    out.clear();
    if (!m_in.format) return false;
    int errors = 0;
    for (;;) {
        if (receiveInto(out)) {
            if (!out.empty()) return true;
            continue; // the whole frame lay before a seek target
        }
        if (m_draining) return false;
        const int r = ff().av_read_frame(m_in.format.get(), m_in.packet.get());
        if (r < 0) {
            // End of file, or a read error in a truncated file: play out what the decoder holds.
            m_draining = true;
            ff().avcodec_send_packet(m_in.codec.get(), nullptr);
            continue;
        }
        if (m_in.packet->stream_index == m_in.stream) {
            const int sent = ff().avcodec_send_packet(m_in.codec.get(), m_in.packet.get());
            if (sent < 0 && sent != AVERROR(EAGAIN) && ++errors > kMaxSkippedErrors) {
                ff().av_packet_unref(m_in.packet.get());
                return false;
            }
            if (sent >= 0) errors = 0;
        }
        ff().av_packet_unref(m_in.packet.get());
    }
}

// Takes one decoded frame into out; false when the decoder needs input (or has ended).
bool PlaybackDecoder::receiveInto(std::vector<int16_t>& out) {
    const int r = ff().avcodec_receive_frame(m_in.codec.get(), m_in.frame.get());
    if (r < 0) return false;
    const AVStream* stream = m_in.format->streams[m_in.stream];
    if (m_in.frame->best_effort_timestamp != AV_NOPTS_VALUE) {
        const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        m_nextFrame = ff().av_rescale_q(m_in.frame->best_effort_timestamp - start, stream->time_base,
                                        AVRational{1, m_in.rateHz});
    }
    const bool ok = convert(m_in.frame.get(), out);
    ff().av_frame_unref(m_in.frame.get());
    return ok;
}

bool PlaybackDecoder::convert(const AVFrame* frame, std::vector<int16_t>& out) {
    const int capacity = ff().swr_get_out_samples(m_in.swr.get(), frame->nb_samples);
    if (capacity <= 0) return true;
    out.resize(static_cast<size_t>(capacity) * static_cast<size_t>(m_in.channels));
    uint8_t* dest[] = {reinterpret_cast<uint8_t*>(out.data())};
    const int got = ff().swr_convert(m_in.swr.get(), dest, capacity,
                                     const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    if (got < 0) {
        out.clear();
        return true; // a frame that cannot be converted is skipped
    }
    out.resize(static_cast<size_t>(got) * static_cast<size_t>(m_in.channels));
    const int64_t first = m_nextFrame;
    m_nextFrame += got;
    if (m_skipTo > first) {
        const int64_t drop = std::min<int64_t>(m_skipTo - first, got);
        out.erase(out.begin(), out.begin() + drop * m_in.channels);
        if (m_skipTo <= m_nextFrame) m_skipTo = -1;
    } else {
        m_skipTo = -1;
    }
    return true;
}
