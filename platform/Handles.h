#pragma once
// Owning handles for the C objects of the platform layer: one deleter per kind, used through
// std::unique_ptr so that every handle is released on every path.
#include <memory>
#include <utility>

#include <dlfcn.h>
#include <iconv.h>
#include <pulse/context.h>
#include <pulse/operation.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <unistd.h>

// FFmpeg's types; its functions are not linked (platform/FfmpegLibrary.h).
struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

// PulseAudio. A threaded mainloop must be stopped before the objects that run on it are released;
// callers drop streams and contexts after stopping the loop, or with the loop's lock held.
struct ThreadedMainloopDeleter {
    void operator()(pa_threaded_mainloop* m) const { pa_threaded_mainloop_free(m); }
};
using ThreadedMainloopPtr = std::unique_ptr<pa_threaded_mainloop, ThreadedMainloopDeleter>;

struct ContextDeleter {
    void operator()(pa_context* c) const { pa_context_unref(c); }
};
using ContextPtr = std::unique_ptr<pa_context, ContextDeleter>;

struct StreamDeleter {
    void operator()(pa_stream* s) const { pa_stream_unref(s); }
};
using StreamPtr = std::unique_ptr<pa_stream, StreamDeleter>;

struct soxr; // libsoxr's resampler
struct ResamplerDeleter {
    void operator()(soxr* s) const;
};
using ResamplerPtr = std::unique_ptr<soxr, ResamplerDeleter>;

struct OperationDeleter {
    void operator()(pa_operation* o) const { pa_operation_unref(o); }
};
using OperationPtr = std::unique_ptr<pa_operation, OperationDeleter>;

// X11. Xlib's header defines macros (None, Status, Bool, True, False) that clash with ordinary
// names, so only its display type is named here and the deleter lives in Handles.cpp.
struct _XDisplay; // Xlib's Display
struct DisplayDeleter {
    void operator()(_XDisplay* d) const;
};
using DisplayPtr = std::unique_ptr<_XDisplay, DisplayDeleter>;

// FFmpeg, loaded at run time (platform/FfmpegLibrary.h): the deleters call it through the
// shared table, which is loaded whenever one of its objects exists.
struct FormatContextDeleter {
    void operator()(AVFormatContext* c) const;
};
using FormatContextPtr = std::unique_ptr<AVFormatContext, FormatContextDeleter>;

// An output context (avformat_alloc_output_context2): its file (if opened) is closed, then the
// context is freed.
struct OutputFormatContextDeleter {
    void operator()(AVFormatContext* c) const;
};
using OutputFormatContextPtr = std::unique_ptr<AVFormatContext, OutputFormatContextDeleter>;

struct CodecContextDeleter {
    void operator()(AVCodecContext* c) const;
};
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;

struct FrameDeleter {
    void operator()(AVFrame* f) const;
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

struct PacketDeleter {
    void operator()(AVPacket* p) const;
};
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;

struct SwrContextDeleter {
    void operator()(SwrContext* s) const;
};
using SwrContextPtr = std::unique_ptr<SwrContext, SwrContextDeleter>;

// iconv. iconv_open reports failure as (iconv_t)-1; IconvPtr holds nullptr instead.
struct IconvDeleter {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
class IconvPtr : public std::unique_ptr<void, IconvDeleter> {
public:
    explicit IconvPtr(iconv_t cd) : unique_ptr(cd == reinterpret_cast<iconv_t>(-1) ? nullptr : cd) {}
    iconv_t get() const { return static_cast<iconv_t>(unique_ptr::get()); }
};

// A library loaded at run time with dlopen, closed with dlclose.
struct LibraryCloser {
    void operator()(void* library) const { dlclose(library); }
};
using LibraryHandle = std::unique_ptr<void, LibraryCloser>;

// A file descriptor, closed on destruction; -1 when empty.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    explicit operator bool() const { return valid(); }
    int release() { return std::exchange(m_fd, -1); }
    void reset(int fd = -1) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};
