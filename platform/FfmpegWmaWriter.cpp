// The WMA writer over FFmpeg: wmav2 in the asf muxer. Blocks of interleaved 16-bit PCM are
// converted to planar float (libswresample) and fed in frames of the encoder's frame size;
// samples that do not fill a frame wait for the next write or for close(). The file's buffer is
// flushed after every half second of samples, so a program that is killed loses at most about
// that much (plus one ASF packet), and the first write the disk refuses is reported at once.
#include "platform/WmaWriter.h"

#include "platform/FfmpegLibrary.h"

#include <algorithm>

namespace {

// The file's buffer is flushed once the samples encoded since the last flush reach the rate
// divided by this, e.g. 22050 frames at 44100 Hz.
constexpr int kFlushesPerSecond = 2;

// A wmav2 encoder context for the parameters, not yet opened.
CodecContextPtr makeEncoder(int rateHz, int channels, int bitRate) {
    const AVCodec* codec = ff().avcodec_find_encoder(AV_CODEC_ID_WMAV2);
    if (!codec) return nullptr;
    CodecContextPtr ctx(ff().avcodec_alloc_context3(codec));
    if (!ctx) return nullptr;
    ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
    ctx->sample_rate = rateHz;
    ff().av_channel_layout_default(&ctx->ch_layout, channels);
    ctx->bit_rate = bitRate;
    // A time base of one over the rate makes each timestamp a count of sample frames per channel.
    ctx->time_base = AVRational{1, rateHz};
    return ctx;
}

// Calls go open, any number of writes, then close; the writer is open while m_format is set, and a
// failed open or any close ends in release(), so the writer can be opened again afterwards.
class FfmpegWmaWriter final : public WmaWriter {
public:
    // Closing here writes the last partial frame and the trailer, so a writer dropped while open
    // still leaves a complete file when nothing fails.
    ~FfmpegWmaWriter() override {
        if (isOpen()) static_cast<void>(close()); // a destructor has no one to tell
    }

    Result open(const std::string& path, int rateHz, int channels, int bitRate) override {
        if (isOpen()) return Result::failure("The WMA writer is already open");
        // The library is loaded before openAll, whose every step calls through ff().
        if (Result r = sharedFfmpeg(); !r) return r;
        Result r = openAll(path, rateHz, channels, bitRate);
        if (!r) release();
        return r;
    }

    Result write(const int16_t* samples, size_t frames) override {
        if (!isOpen()) return Result::failure("The WMA writer is not open");
        const size_t channels = static_cast<size_t>(m_channels);
        // With a frame_size of 2048 and two channels, 10000 pending samples give two encoded
        // frames of 4096 samples each and leave 1808 samples, 904 frames, for the next write or
        // close().
        m_pending.insert(m_pending.end(), samples, samples + frames * channels);
        const size_t frameSize = static_cast<size_t>(m_encoder->frame_size);
        size_t used = 0;
        Result r;
        // Stops at the first failure; the failed frame's samples are counted as used too.
        while (r && m_pending.size() - used >= frameSize * channels) {
            r = encodeFrame(m_pending.data() + used, frameSize);
            used += frameSize * channels;
        }
        m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(used));
        if (r && m_nextPts - m_flushedPts >= m_encoder->sample_rate / kFlushesPerSecond) {
            ff().avio_flush(m_format->pb);
            m_flushedPts = m_nextPts;
        }
        // AVIO keeps a write error on its context rather than returning it from every call, so the
        // context is checked after each write.
        if (r && m_format->pb->error < 0) r = avFailure("Could not write the WMA file", m_format->pb->error);
        return r;
    }

    Result close() override {
        if (!isOpen()) return Result::success();
        Result r;
        // The last partial frame; the encoder pads it to its frame size.
        const size_t left = m_pending.size() / static_cast<size_t>(m_channels);
        if (left > 0) r = encodeFrame(m_pending.data(), left);
        // A null frame then drains the encoder, whose last packets must be written before the
        // trailer.
        if (r) r = sendAndDrain(nullptr);
        if (r) {
            const int rc = ff().av_write_trailer(m_format.get());
            if (rc < 0) r = avFailure("Could not complete the WMA file", rc);
        }
        if (r && m_format->pb) {
            const int rc = ff().avio_closep(&m_format->pb);
            if (rc < 0) r = avFailure("Could not close the WMA file", rc);
        }
        // Each earlier step runs only while the ones before it succeeded, but release() runs in
        // every case, so the writer is closed even after a failure.
        release();
        return r;
    }

    bool isOpen() const override { return m_format != nullptr; }

private:
    // Steps run in order: container, encoder, stream, converter, frame, then the file itself. The
    // file is created only after everything else is ready, so an earlier failure leaves no file
    // behind.
    Result openAll(const std::string& path, int rateHz, int channels, int bitRate) {
        AVFormatContext* raw = nullptr;
        int rc = ff().avformat_alloc_output_context2(&raw, nullptr, "asf", path.c_str());
        if (rc < 0 || !raw) return avFailure("Could not create the ASF container", rc);
        m_format.reset(raw);

        m_encoder = makeEncoder(rateHz, channels, bitRate);
        if (!m_encoder) return Result::failure("The wmav2 encoder is not available");
        // The global header flag must be set before avcodec_open2, which then puts the codec
        // header in the encoder's extradata.
        if (m_format->oformat->flags & AVFMT_GLOBALHEADER) m_encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        rc = ff().avcodec_open2(m_encoder.get(), m_encoder->codec, nullptr);
        if (rc < 0) return avFailure("Could not open the WMA encoder", rc);

        m_stream = ff().avformat_new_stream(m_format.get(), nullptr);
        if (!m_stream) return Result::failure("Could not add the WMA stream");
        // The parameters are copied from the opened encoder, so they include what opening it
        // filled in.
        rc = ff().avcodec_parameters_from_context(m_stream->codecpar, m_encoder.get());
        if (rc < 0) return avFailure("Could not set the WMA stream parameters", rc);
        // The muxer may replace this time base when the header is written, which is why
        // sendAndDrain rescales every packet.
        m_stream->time_base = m_encoder->time_base;

        SwrContext* swr = nullptr;
        AVChannelLayout inLayout{};
        ff().av_channel_layout_default(&inLayout, channels);
        // Converts interleaved 16-bit input to the encoder's planar float at the same rate and
        // channel count, so only the sample layout changes.
        rc = ff().swr_alloc_set_opts2(&swr, &m_encoder->ch_layout, AV_SAMPLE_FMT_FLTP, rateHz, &inLayout,
                                      AV_SAMPLE_FMT_S16, rateHz, 0, nullptr);
        ff().av_channel_layout_uninit(&inLayout);
        // swr is handed to m_convert before rc is checked, so release() frees it when setup fails.
        m_convert.reset(swr);
        if (rc < 0) return avFailure("Could not set up the sample conversion", rc);
        rc = ff().swr_init(m_convert.get());
        if (rc < 0) return avFailure("Could not set up the sample conversion", rc);

        m_frame.reset(ff().av_frame_alloc());
        m_packet.reset(ff().av_packet_alloc());
        if (!m_frame || !m_packet) return Result::failure("Out of memory for the WMA encoder");
        // The frame's buffer holds one encoder frame; it is allocated once here and reused for
        // every frame.
        m_frame->nb_samples = m_encoder->frame_size;
        m_frame->format = AV_SAMPLE_FMT_FLTP;
        m_frame->sample_rate = rateHz;
        rc = ff().av_channel_layout_copy(&m_frame->ch_layout, &m_encoder->ch_layout);
        if (rc >= 0) rc = ff().av_frame_get_buffer(m_frame.get(), 0);
        if (rc < 0) return avFailure("Could not allocate the WMA frame", rc);

        rc = ff().avio_open(&m_format->pb, path.c_str(), AVIO_FLAG_WRITE);
        if (rc < 0) return avFailure("Could not create " + path, rc);
        rc = ff().avformat_write_header(m_format.get(), nullptr);
        if (rc < 0) return avFailure("Could not write the WMA header", rc);

        // Resetting the counters and the pending samples lets a reopened writer start from
        // timestamp zero.
        m_channels = channels;
        m_nextPts = 0;
        m_flushedPts = 0;
        m_pending.clear();
        return Result::success();
    }

    // Converts and encodes `frames` interleaved frames (at most one encoder frame).
    Result encodeFrame(const int16_t* samples, size_t frames) {
        // The encoder may still hold a reference to the frame's buffer; making it writable gives
        // the converter a buffer of its own.
        int rc = ff().av_frame_make_writable(m_frame.get());
        if (rc < 0) return avFailure("Could not prepare the WMA frame", rc);
        const auto* in = reinterpret_cast<const uint8_t*>(samples);
        const int count = static_cast<int>(frames);
        rc = ff().swr_convert(m_convert.get(), m_frame->data, count, &in, count);
        if (rc < 0) return avFailure("Could not convert the samples", rc);
        // The converter's output count, not the input's, sets nb_samples and advances m_nextPts,
        // so timestamps follow the samples actually encoded.
        m_frame->nb_samples = rc;
        m_frame->pts = m_nextPts;
        m_nextPts += rc;
        return sendAndDrain(m_frame.get());
    }

    // Sends a frame (nullptr: end of stream) and writes every packet the encoder returns.
    Result sendAndDrain(AVFrame* frame) {
        // A null frame tells the encoder that no more input comes; after it, receive returns
        // AVERROR_EOF once the last packet has been taken.
        int rc = ff().avcodec_send_frame(m_encoder.get(), frame);
        if (rc < 0) return avFailure("Could not encode WMA", rc);
        for (;;) {
            rc = ff().avcodec_receive_packet(m_encoder.get(), m_packet.get());
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return Result::success();
            if (rc < 0) return avFailure("Could not encode WMA", rc);
            // Packets come in the encoder's 1/rate time base and are rescaled to the stream's
            // before the muxer takes them.
            ff().av_packet_rescale_ts(m_packet.get(), m_encoder->time_base, m_stream->time_base);
            m_packet->stream_index = m_stream->index;
            rc = ff().av_interleaved_write_frame(m_format.get(), m_packet.get());
            ff().av_packet_unref(m_packet.get());
            if (rc < 0) return avFailure("Could not write the WMA file", rc);
        }
    }

    void release() {
        m_packet.reset();
        m_frame.reset();
        m_convert.reset();
        m_encoder.reset();
        // m_stream is cleared, not freed, because m_format owns it.
        m_stream = nullptr;
        m_format.reset();
        m_pending.clear();
    }

    OutputFormatContextPtr m_format;
    CodecContextPtr m_encoder;
    AVStream* m_stream = nullptr; // owned by m_format
    SwrContextPtr m_convert;
    FramePtr m_frame;
    PacketPtr m_packet;
    int m_channels = 0;
    // Timestamp of the next frame in sample frames, which is also the count of frames encoded so
    // far.
    int64_t m_nextPts = 0;
    int64_t m_flushedPts = 0;       // m_nextPts at the last flush of the file's buffer
    std::vector<int16_t> m_pending; // interleaved samples short of a whole encoder frame
};

} // namespace

std::unique_ptr<WmaWriter> createWmaWriter() {
    return std::make_unique<FfmpegWmaWriter>();
}

// Test-opens a wmav2 encoder for each candidate and keeps, in the candidates' order, the bit rates
// avcodec_open2 accepts. The list is empty when FFmpeg cannot be loaded. Each trial context is
// freed at the end of its iteration.
std::vector<int> wmaSupportedBitRates(int rateHz, int channels, const std::vector<int>& candidates) {
    std::vector<int> accepted;
    if (!sharedFfmpeg()) return accepted;
    for (int bitRate : candidates) {
        CodecContextPtr ctx = makeEncoder(rateHz, channels, bitRate);
        if (ctx && ff().avcodec_open2(ctx.get(), ctx->codec, nullptr) >= 0) accepted.push_back(bitRate);
    }
    return accepted;
}
