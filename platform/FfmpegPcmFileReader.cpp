// Decoding a file to interleaved 16-bit PCM with libavformat, libavcodec and libswresample.
// Window thread only; the decoded frames wait in m_pending until a read takes them.
#include "platform/PcmFileReader.h"

#include "platform/FfmpegLibrary.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The shared FFmpeg; every path here starts behind a successful sharedFfmpeg().
const FfmpegLibrary& ff() {
    return loadedFfmpeg();
}

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    ff().av_strerror(code, text, sizeof text);
    return text;
}

class FfmpegPcmFileReader final : public PcmFileReader {
public:
    Result open(const std::string& path) override {
        if (Result r = sharedFfmpeg(); !r) return r;
        AVFormatContext* raw = nullptr;
        int rc = ff().avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
        if (rc < 0) return Result::failure(path + ": " + avError(rc));
        m_format.reset(raw);
        if ((rc = ff().avformat_find_stream_info(m_format.get(), nullptr)) < 0)
            return Result::failure(path + ": " + avError(rc));
        m_streamIndex = ff().av_find_best_stream(m_format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (m_streamIndex < 0) return Result::failure(path + ": no audio stream");
        const AVStream* stream = m_format->streams[m_streamIndex];
        const AVCodec* codec = ff().avcodec_find_decoder(stream->codecpar->codec_id);
        if (!codec) return Result::failure(path + ": no decoder for its audio");
        m_codec.reset(ff().avcodec_alloc_context3(codec));
        if (!m_codec) return Result::failure("out of memory");
        ff().avcodec_parameters_to_context(m_codec.get(), stream->codecpar);
        if ((rc = ff().avcodec_open2(m_codec.get(), codec, nullptr)) < 0)
            return Result::failure(path + ": " + avError(rc));
        m_rateHz = m_codec->sample_rate;
        m_channels = m_codec->ch_layout.nb_channels;
        if (m_rateHz <= 0 || m_channels <= 0) return Result::failure(path + ": unknown audio format");

        SwrContext* swr = nullptr;
        rc = ff().swr_alloc_set_opts2(&swr, &m_codec->ch_layout, AV_SAMPLE_FMT_S16, m_rateHz,
                                      &m_codec->ch_layout, m_codec->sample_fmt, m_rateHz, 0, nullptr);
        m_swr.reset(swr);
        if (rc < 0 || (rc = ff().swr_init(m_swr.get())) < 0)
            return Result::failure(path + ": " + avError(rc));

        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
            const int64_t frames =
                ff().av_rescale_q(stream->duration, stream->time_base, AVRational{1, m_rateHz});
            m_lengthBytes = static_cast<uint64_t>(frames) * frameBytes();
        }
        m_packet.reset(ff().av_packet_alloc());
        m_frame.reset(ff().av_frame_alloc());
        if (!m_packet || !m_frame) return Result::failure("out of memory");
        return Result::success();
    }

    size_t read(uint8_t* buffer, size_t bytes) override {
        bytes -= bytes % frameBytes();
        if (m_pendingStart > 0) { // keep only the bytes not yet delivered
            m_pending.erase(m_pending.begin(),
                            m_pending.begin() + static_cast<std::ptrdiff_t>(m_pendingStart));
            m_pendingStart = 0;
        }
        while (m_pending.size() - m_pendingStart < bytes && !m_ended)
            decodeMore();
        const size_t n = std::min(bytes, m_pending.size() - m_pendingStart);
        std::memcpy(buffer, m_pending.data() + m_pendingStart, n);
        m_pendingStart += n;
        m_position += n;
        return n;
    }

    uint64_t positionBytes() const override { return m_position; }
    uint64_t lengthBytes() const override { return m_lengthBytes; }
    int rateHz() const override { return m_rateHz; }
    int channels() const override { return m_channels; }
    std::string errorText() const override { return m_error; }

private:
    size_t frameBytes() const { return static_cast<size_t>(std::max(1, m_channels)) * 2; }

    // Decodes at least one more frame into m_pending, or marks the end.
    void decodeMore() {
        if (!m_codec) {
            m_ended = true;
            return;
        }
        for (;;) {
            int rc = ff().avcodec_receive_frame(m_codec.get(), m_frame.get());
            if (rc == 0) {
                append(m_frame.get());
                ff().av_frame_unref(m_frame.get());
                return;
            }
            if (rc == AVERROR_EOF) {
                m_ended = true;
                return;
            }
            if (rc != AVERROR(EAGAIN)) return fail(rc);
            rc = ff().av_read_frame(m_format.get(), m_packet.get());
            if (rc == AVERROR_EOF) {
                ff().avcodec_send_packet(m_codec.get(), nullptr); // drain the decoder
                continue;
            }
            if (rc < 0) return fail(rc);
            if (m_packet->stream_index == m_streamIndex)
                rc = ff().avcodec_send_packet(m_codec.get(), m_packet.get());
            ff().av_packet_unref(m_packet.get());
            if (rc < 0 && rc != AVERROR(EAGAIN)) return fail(rc);
        }
    }

    void append(const AVFrame* frame) {
        const size_t old = m_pending.size();
        m_pending.resize(old + static_cast<size_t>(frame->nb_samples) * frameBytes());
        uint8_t* out = m_pending.data() + old;
        const int done =
            ff().swr_convert(m_swr.get(), &out, frame->nb_samples,
                             const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        m_pending.resize(old + static_cast<size_t>(std::max(0, done)) * frameBytes());
    }

    void fail(int code) {
        m_error = avError(code);
        m_ended = true;
    }

    FormatContextPtr m_format;
    CodecContextPtr m_codec;
    SwrContextPtr m_swr;
    PacketPtr m_packet;
    FramePtr m_frame;
    int m_streamIndex = -1;
    int m_rateHz = 0;
    int m_channels = 0;
    uint64_t m_lengthBytes = 0;
    uint64_t m_position = 0;
    std::vector<uint8_t> m_pending;
    size_t m_pendingStart = 0;
    bool m_ended = false;
    std::string m_error;
};

} // namespace

std::unique_ptr<PcmFileReader> createFfmpegPcmFileReader() {
    return std::make_unique<FfmpegPcmFileReader>();
}
