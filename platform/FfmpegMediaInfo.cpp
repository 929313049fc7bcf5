// Lengths and stream parameters of audio files: PCM WAV, MP3, FLAC and Ogg Vorbis from their
// own headers, everything else (WMA, other codecs, files those headers do not describe) through
// libavformat, which is loaded only then.
//
// Opening a file reads only its header, where the five listed kinds store their duration; a
// length is read with the demuxer its extension names, without probing the format. The more
// expensive stream probe (avformat_find_stream_info, which decodes the first frames) runs only
// when the header leaves the duration, rate or channel count unknown, e.g. for an MP3 without an
// encoder's tag frame.
#include "platform/MediaInfo.h"

#include "platform/CompressedLength.h"
#include "platform/FfmpegLibrary.h"
#include "platform/WavLength.h"

#include <cctype>
#include <cstring>
#include <sys/stat.h>

namespace {

// The demuxer that a listed kind's extension names. Opening with it skips the format probe,
// which otherwise costs most of the time of reading a length.
const AVInputFormat* formatByName(const std::string& path) {
    const auto dot = path.rfind('.');
    if (dot == std::string::npos) return nullptr;
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "wav") return ff().av_find_input_format("wav");
    if (ext == "mp3") return ff().av_find_input_format("mp3");
    if (ext == "ogg") return ff().av_find_input_format("ogg");
    if (ext == "flac") return ff().av_find_input_format("flac");
    if (ext == "wma") return ff().av_find_input_format("asf");
    return nullptr;
}

Result openInput(const std::string& path, FormatContextPtr& out, const AVInputFormat* format = nullptr) {
    AVFormatContext* raw = nullptr;
    const int rc = ff().avformat_open_input(&raw, path.c_str(), format, nullptr);
    if (rc < 0) return avFailure(path, rc);
    out.reset(raw);
    return Result::success();
}

AVStream* firstAudioStream(AVFormatContext* ctx) {
    for (unsigned i = 0; i < ctx->nb_streams; ++i)
        if (ctx->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) return ctx->streams[i];
    return nullptr;
}

// The stream's stored duration in seconds, or the container's; -1 when neither is known.
double storedSeconds(const AVFormatContext* ctx, const AVStream* st) {
    if (st->duration != AV_NOPTS_VALUE && st->duration >= 0)
        return static_cast<double>(st->duration) * av_q2d(st->time_base);
    if (ctx->duration != AV_NOPTS_VALUE && ctx->duration >= 0)
        return static_cast<double>(ctx->duration) / AV_TIME_BASE;
    return -1;
}

bool headerComplete(const AVFormatContext* ctx, const AVStream* st) {
    return storedSeconds(ctx, st) >= 0 && st->codecpar->sample_rate > 0 &&
           st->codecpar->ch_layout.nb_channels > 0;
}

// Opens the file and finds its first audio stream, probing the stream when the header alone
// does not tell its length, rate and channel count.
Result openAudio(const std::string& path, FormatContextPtr& ctx, AVStream*& stream, bool needParameters) {
    if (Result r = openInput(path, ctx); !r) return r;
    stream = firstAudioStream(ctx.get());
    const bool complete = stream && (needParameters ? headerComplete(ctx.get(), stream)
                                                    : storedSeconds(ctx.get(), stream) >= 0);
    if (!complete) {
        const int rc = ff().avformat_find_stream_info(ctx.get(), nullptr);
        if (rc < 0) return avFailure(path, rc);
        stream = firstAudioStream(ctx.get());
    }
    if (!stream) return Result::failure(path + ": no audio stream");
    return Result::success();
}

int64_t fileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
}

bool isIntegerPcm(AVCodecID id) {
    switch (id) {
    case AV_CODEC_ID_PCM_U8:
    case AV_CODEC_ID_PCM_S16LE:
    case AV_CODEC_ID_PCM_S24LE:
    case AV_CODEC_ID_PCM_S32LE:
        return true;
    default:
        return false;
    }
}

class FfmpegMediaInfo final : public MediaInfo {
public:
    double lengthSeconds(const std::string& path) override {
        // A recording's WAV header says its length; FFmpeg is not loaded for it.
        if (const double seconds = PcmWavSeconds(path); seconds >= 0) return seconds;
        if (CompressedAudioHeader header; ReadCompressedAudioHeader(path, header)) return header.seconds;
        if (!sharedFfmpeg()) return -1;
        // The demuxer of the extension first; its answer counts only when the header stores a
        // length (a WAV named .mp3 stores none for the MP3 demuxer and is probed below).
        if (const AVInputFormat* guess = formatByName(path)) {
            FormatContextPtr quick;
            if (openInput(path, quick, guess)) {
                const AVStream* stream = firstAudioStream(quick.get());
                if (stream && storedSeconds(quick.get(), stream) >= 0)
                    return storedSeconds(quick.get(), stream);
            }
        }
        FormatContextPtr ctx;
        AVStream* stream = nullptr;
        if (!openAudio(path, ctx, stream, false)) return -1;
        return storedSeconds(ctx.get(), stream);
    }

    Result streamInfo(const std::string& path, StreamInfo& info) override {
        // A recording's WAV header says all of it; FFmpeg is not loaded for it.
        if (PcmWavHeader header; ReadPcmWavHeader(path, header)) {
            info.rateHz = header.rateHz;
            info.channels = header.channels;
            info.eightBit = header.bits == 8;
            info.floatSamples = false;
            info.pcmWav = true;
            info.seconds = header.seconds;
            info.fileBytes = fileSize(path);
            return Result::success();
        }
        if (CompressedAudioHeader header; ReadCompressedAudioHeader(path, header)) {
            info.rateHz = header.rateHz;
            info.channels = header.channels;
            info.eightBit = false;
            info.floatSamples = false;
            info.pcmWav = false;
            info.seconds = header.seconds;
            info.fileBytes = fileSize(path);
            return Result::success();
        }
        if (Result r = sharedFfmpeg(); !r) return r;
        FormatContextPtr ctx;
        AVStream* stream = nullptr;
        if (Result r = openAudio(path, ctx, stream, true); !r) return r;
        const AVCodecParameters* par = stream->codecpar;
        if (par->sample_rate <= 0 || par->ch_layout.nb_channels <= 0)
            return Result::failure(path + ": the audio stream's format is unknown");
        info.rateHz = par->sample_rate;
        info.channels = par->ch_layout.nb_channels;
        info.eightBit = par->codec_id == AV_CODEC_ID_PCM_U8 || par->codec_id == AV_CODEC_ID_PCM_S8;
        info.floatSamples = par->codec_id == AV_CODEC_ID_PCM_F32LE || par->codec_id == AV_CODEC_ID_PCM_F64LE;
        info.pcmWav = std::strcmp(ctx->iformat->name, "wav") == 0 && isIntegerPcm(par->codec_id);
        info.seconds = storedSeconds(ctx.get(), stream);
        info.fileBytes = fileSize(path);
        return Result::success();
    }
};

} // namespace

std::unique_ptr<MediaInfo> createFfmpegMediaInfo() {
    return std::make_unique<FfmpegMediaInfo>();
}
