// The in-process MP3 encoder library: the entry points of classic/LameEncApi.h over libmp3lame.
//
// Threads: any thread may call any entry point. The set of live streams and the most recently
// closed stream are guarded by one mutex; the encoding of one stream is not, so one stream must
// not be used from two threads at once.
#include "classic/LameEncApi.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <set>

#define BE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

static_assert(sizeof(BeConfig) == kBeConfigSize, "the configuration record is 331 bytes");

struct LameCloser {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};
using LamePtr = std::unique_ptr<lame_global_flags, LameCloser>;

struct Stream {
    LamePtr lame;
    int channels = 2;
    uint32_t samplesPerChunk = 0;
    uint32_t outputBytes = 0;
};

std::mutex g_mutex;
std::set<Stream*> g_live;
std::unique_ptr<Stream> g_lastClosed; // kept for beWriteVBRHeader

// The live stream behind a handle, or null.
Stream* find(BeStream handle) {
    std::lock_guard lock(g_mutex);
    auto* stream = reinterpret_cast<Stream*>(handle);
    return g_live.count(stream) ? stream : nullptr;
}

bool flag(uint32_t value) {
    return value != 0;
}

// The output rate when the record asks for none: the input's own rate, so that the file plays
// at the rate it was captured and the bit rate keeps the meaning it has at that rate. A rate
// MPEG audio cannot carry takes the highest one below it (96000 Hz gives 48000 Hz).
int outputRateFor(uint32_t inputRateHz) {
    static constexpr uint32_t kMpegRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    uint32_t rate = kMpegRates[0];
    for (const uint32_t r : kMpegRates)
        if (r <= inputRateHz) rate = r;
    return static_cast<int>(rate);
}

// Applies the record to fresh encoder flags; false when a value is out of the encoder's range.
bool configure(lame_global_flags* lame, const BeConfig& c) {
    if (c.nMode < kBeModeStereo || c.nMode > kBeModeMono || c.dwSampleRate == 0) return false;
    const int channels = c.nMode == kBeModeMono ? 1 : 2;
    static constexpr MPEG_mode kModes[] = {STEREO, JOINT_STEREO, DUAL_CHANNEL, MONO};

    lame_set_in_samplerate(lame, static_cast<int>(c.dwSampleRate));
    lame_set_out_samplerate(lame, c.dwReSampleRate != 0 ? static_cast<int>(c.dwReSampleRate)
                                                        : outputRateFor(c.dwSampleRate));
    lame_set_num_channels(lame, channels);
    lame_set_mode(lame, kModes[c.nMode]);
    lame_set_extension(lame, flag(c.bPrivate));
    lame_set_error_protection(lame, flag(c.bCRC));
    lame_set_copyright(lame, flag(c.bCopyright));
    lame_set_original(lame, flag(c.bOriginal));
    lame_set_bWriteVbrTag(lame, flag(c.bWriteVBRHeader));
    lame_set_disable_reservoir(lame, flag(c.bNoRes));
    lame_set_strict_ISO(lame, flag(c.bStrictIso));
    if (c.dwEmphasis <= 3) lame_set_emphasis(lame, static_cast<int>(c.dwEmphasis));

    const int quality = c.nQuality & 0xFF;
    if (((c.nQuality >> 8) & 0xFF) == (~quality & 0xFF) && quality <= 9) lame_set_quality(lame, quality);

    if (!flag(c.bEnableVBR)) {
        lame_set_VBR(lame, vbr_off);
        lame_set_brate(lame, static_cast<int>(c.dwBitrate));
        return true;
    }
    if (c.nVbrMethod == kBeVbrMethodAbr) {
        lame_set_VBR(lame, vbr_abr);
        lame_set_VBR_mean_bitrate_kbps(lame, static_cast<int>(c.dwVbrAbr_bps / 1000));
    } else {
        lame_set_VBR(lame, vbr_default);
        if (c.nVBRQuality >= 0 && c.nVBRQuality <= 9) lame_set_VBR_q(lame, c.nVBRQuality);
    }
    lame_set_VBR_min_bitrate_kbps(lame, static_cast<int>(c.dwBitrate));
    lame_set_VBR_max_bitrate_kbps(lame, static_cast<int>(c.dwMaxBitrate));
    return true;
}

} // namespace

BE_EXPORT BeError beInitStream(const BeConfig* config, uint32_t* samplesPerChunk, uint32_t* outputBufferBytes,
                               BeStream* stream) {
    if (!config || !samplesPerChunk || !outputBufferBytes || !stream) return kBeErrInvalidFormatParameters;
    if (config->dwConfig != kBeConfigLame || config->dwStructVersion < kBeConfigVersion ||
        config->dwStructSize < kBeConfigSize)
        return kBeErrInvalidFormat;

    auto created = std::unique_ptr<Stream>(new (std::nothrow) Stream);
    if (!created) return kBeErrNoMoreHandles;
    created->lame.reset(lame_init());
    if (!created->lame) return kBeErrNoMoreHandles;
    if (!configure(created->lame.get(), *config) || lame_init_params(created->lame.get()) < 0)
        return kBeErrInvalidFormatParameters;

    // A chunk of whole frames close to a tenth of a second: the caller's buffers then come in
    // blocks the size its timers work with. A rate far beyond any sound card's (a damaged
    // header) gets no larger chunk than a tenth of a second at 768 kHz.
    constexpr int kMaxChunkRateHz = 768000;
    const int frameSize = lame_get_framesize(created->lame.get());
    const int chunkRateHz = static_cast<int>(std::min<uint32_t>(config->dwSampleRate, kMaxChunkRateHz));
    const int framesPerChunk = std::max(1, (chunkRateHz / 10 + frameSize / 2) / frameSize);
    const int samplesPerChannel = frameSize * framesPerChunk;
    created->channels = lame_get_num_channels(created->lame.get());
    created->samplesPerChunk = static_cast<uint32_t>(samplesPerChannel * created->channels);
    // The encoder's own bound for one call: 1.25 x samples + 7200 bytes, which also covers a flush.
    created->outputBytes = static_cast<uint32_t>(samplesPerChannel + samplesPerChannel / 4 + 7200);

    *samplesPerChunk = created->samplesPerChunk;
    *outputBufferBytes = created->outputBytes;
    std::lock_guard lock(g_mutex);
    *stream = reinterpret_cast<BeStream>(created.get());
    g_live.insert(created.release());
    return kBeErrSuccessful;
}

BE_EXPORT BeError beEncodeChunk(BeStream handle, uint32_t sampleCount, const int16_t* samples,
                                uint8_t* output, uint32_t* outputBytes) {
    Stream* stream = find(handle);
    if (!stream) return kBeErrInvalidHandle;
    if (!output || !outputBytes || (sampleCount > 0 && !samples)) return kBeErrInvalidFormatParameters;
    if (sampleCount > stream->samplesPerChunk) return kBeErrBufferTooSmall;
    if (sampleCount % static_cast<uint32_t>(stream->channels) != 0) return kBeErrInvalidFormatParameters;

    const int frames = static_cast<int>(sampleCount) / stream->channels;
    // libmp3lame takes the samples as non-const but only reads them.
    auto* pcm = const_cast<short*>(reinterpret_cast<const short*>(samples));
    const int size = static_cast<int>(stream->outputBytes);
    const int written = stream->channels == 1
                            ? lame_encode_buffer(stream->lame.get(), pcm, nullptr, frames, output, size)
                            : lame_encode_buffer_interleaved(stream->lame.get(), pcm, frames, output, size);
    if (written < 0) return written == -1 ? kBeErrBufferTooSmall : kBeErrInvalidFormatParameters;
    *outputBytes = static_cast<uint32_t>(written);
    return kBeErrSuccessful;
}

BE_EXPORT BeError beDeinitStream(BeStream handle, uint8_t* output, uint32_t* outputBytes) {
    Stream* stream = find(handle);
    if (!stream) return kBeErrInvalidHandle;
    if (!output || !outputBytes) return kBeErrInvalidFormatParameters;
    const int written = lame_encode_flush(stream->lame.get(), output, static_cast<int>(stream->outputBytes));
    if (written < 0) return kBeErrBufferTooSmall;
    *outputBytes = static_cast<uint32_t>(written);
    return kBeErrSuccessful;
}

BE_EXPORT BeError beCloseStream(BeStream handle) {
    std::lock_guard lock(g_mutex);
    auto* stream = reinterpret_cast<Stream*>(handle);
    if (!g_live.erase(stream)) return kBeErrInvalidHandle;
    g_lastClosed.reset(stream);
    return kBeErrSuccessful;
}

BE_EXPORT void beVersion(BeVersion* version) {
    if (!version) return;
    std::memset(version, 0, sizeof *version);
    lame_version_t lame{};
    get_lame_version_numerical(&lame);
    version->libraryMajor = 1;
    version->libraryMinor = 0;
    version->encoderMajor = static_cast<uint8_t>(lame.major);
    version->encoderMinor = static_cast<uint8_t>(lame.minor);
    std::snprintf(version->homepage, sizeof version->homepage, "%s", get_lame_url());
}

BE_EXPORT BeError beWriteVBRHeader(const char* path) {
    std::lock_guard lock(g_mutex);
    if (!g_lastClosed) return kBeErrInvalidHandle;
    if (!path) return kBeErrInvalidFormatParameters;
    if (!lame_get_bWriteVbrTag(g_lastClosed->lame.get())) return kBeErrInvalidFormatParameters;
    std::FILE* file = std::fopen(path, "r+b");
    if (!file) return kBeErrBufferTooSmall;
    lame_mp3_tags_fid(g_lastClosed->lame.get(), file);
    const bool written = std::fflush(file) == 0 && !std::ferror(file);
    std::fclose(file);
    return written ? kBeErrSuccessful : kBeErrBufferTooSmall;
}
