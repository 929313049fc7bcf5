#include "platform/FfmpegLibrary.h"

#include <libavcodec/version.h>
#include <libavformat/version.h>
#include <libavutil/version.h>
#include <libswresample/version.h>

#include <mutex>

// The build records the major versions it found (TESSIVOX_*_MAJOR); the headers compiled here
// must be the same ones, or the table would be called with another ABI's structures.
static_assert(LIBAVUTIL_VERSION_MAJOR == TESSIVOX_AVUTIL_MAJOR);
static_assert(LIBSWRESAMPLE_VERSION_MAJOR == TESSIVOX_SWRESAMPLE_MAJOR);
static_assert(LIBAVCODEC_VERSION_MAJOR == TESSIVOX_AVCODEC_MAJOR);
static_assert(LIBAVFORMAT_VERSION_MAJOR == TESSIVOX_AVFORMAT_MAJOR);

#define TESSIVOX_TEXT(x) #x
#define TESSIVOX_SONAME(name, major) "lib" name ".so." TESSIVOX_TEXT(major)

FfmpegLibrary::Names FfmpegLibrary::builtNames() {
    return {TESSIVOX_SONAME("avutil", TESSIVOX_AVUTIL_MAJOR),
            TESSIVOX_SONAME("swresample", TESSIVOX_SWRESAMPLE_MAJOR),
            TESSIVOX_SONAME("avcodec", TESSIVOX_AVCODEC_MAJOR),
            TESSIVOX_SONAME("avformat", TESSIVOX_AVFORMAT_MAJOR)};
}

namespace {

Result openLibrary(const std::string& name, LibraryHandle& out) {
    dlerror();
    out.reset(dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL));
    if (!out) {
        const char* why = dlerror();
        return Result::failure("The FFmpeg library " + name + " could not be loaded", why ? why : "");
    }
    return Result::success();
}

template <typename Function>
Result resolve(void* library, const std::string& libraryName, const char* name, Function& out) {
    out = reinterpret_cast<Function>(dlsym(library, name));
    if (!out) return Result::failure("The FFmpeg library " + libraryName + " lacks the function " + name);
    return Result::success();
}

} // namespace

Result FfmpegLibrary::load(const Names& names, std::unique_ptr<FfmpegLibrary>& out) {
    std::unique_ptr<FfmpegLibrary> lib(new FfmpegLibrary);
    // Each library before the ones that need it, so that a missing one is named itself.
    if (Result r = openLibrary(names.avutil, lib->m_avutil); !r) return r;
    if (Result r = openLibrary(names.swresample, lib->m_swresample); !r) return r;
    if (Result r = openLibrary(names.avcodec, lib->m_avcodec); !r) return r;
    if (Result r = openLibrary(names.avformat, lib->m_avformat); !r) return r;
#define TESSIVOX_FFMPEG_RESOLVE(library, function)                                                           \
    if (Result r = resolve(lib->m_##library.get(), names.library, #function, lib->function); !r) return r;
    TESSIVOX_FFMPEG_FUNCTIONS(TESSIVOX_FFMPEG_RESOLVE)
#undef TESSIVOX_FFMPEG_RESOLVE
    out = std::move(lib);
    return Result::success();
}

std::string FfmpegLibrary::errorText(int code) const {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

namespace {

struct Shared {
    std::mutex mutex;
    bool tried = false;
    FfmpegLibrary::Names names = FfmpegLibrary::builtNames();
    std::unique_ptr<FfmpegLibrary> library;
    Result result;
};

// Never destroyed, so FFmpeg is never unloaded: a writer that is completed by an exit handler
// (the X server went away) still finds its functions after every static object has gone.
Shared& shared() {
    static Shared* const instance = new Shared;
    return *instance;
}

} // namespace

Result sharedFfmpeg() {
    Shared& s = shared();
    std::lock_guard lock(s.mutex);
    if (!s.tried) {
        s.tried = true;
        s.result = FfmpegLibrary::load(s.names, s.library);
        // Files that are not audio are expected (a damaged recording, a renamed text file): the
        // decoder's warnings about them are not the user's concern, its errors come back as results.
        if (s.library && s.library->av_log_get_level() > AV_LOG_ERROR)
            s.library->av_log_set_level(AV_LOG_ERROR);
    }
    return s.result;
}

bool sharedFfmpegLoaded() {
    Shared& s = shared();
    std::lock_guard lock(s.mutex);
    return s.library != nullptr;
}

const FfmpegLibrary& loadedFfmpeg() {
    return *shared().library;
}

void setSharedFfmpegNames(FfmpegLibrary::Names names) {
    Shared& s = shared();
    std::lock_guard lock(s.mutex);
    if (!s.tried) s.names = std::move(names);
}

void FormatContextDeleter::operator()(AVFormatContext* c) const {
    loadedFfmpeg().avformat_close_input(&c);
}

void OutputFormatContextDeleter::operator()(AVFormatContext* c) const {
    const FfmpegLibrary& ff = loadedFfmpeg();
    if (c->pb) ff.avio_closep(&c->pb);
    ff.avformat_free_context(c);
}

void CodecContextDeleter::operator()(AVCodecContext* c) const {
    loadedFfmpeg().avcodec_free_context(&c);
}

void FrameDeleter::operator()(AVFrame* f) const {
    loadedFfmpeg().av_frame_free(&f);
}

void PacketDeleter::operator()(AVPacket* p) const {
    loadedFfmpeg().av_packet_free(&p);
}

void SwrContextDeleter::operator()(SwrContext* s) const {
    loadedFfmpeg().swr_free(&s);
}
