#pragma once
// FFmpeg, loaded with dlopen when first needed (writing WMA, reading a file's length or
// properties, playback, decoding a file to PCM) instead of linked into every process: the
// recorder that only records, and the command client, never load it. The headers give the types
// and macros; every function is called through the table below.
//
// The libraries are loaded by the sonames of the versions the program was built against, so a
// newer major version with another ABI is never picked up. When they are missing, the users of
// the table get a failed Result naming the library, never a crash.
#include "platform/Handles.h"
#include "platform/Result.h"

#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
}

// X(library, function) for every function the program calls.
#define TESSIVOX_FFMPEG_FUNCTIONS(X)                                                                         \
    X(avutil, av_strerror)                                                                                   \
    X(avutil, av_log_get_level)                                                                              \
    X(avutil, av_log_set_level)                                                                              \
    X(avutil, av_rescale_q)                                                                                  \
    X(avutil, av_channel_layout_copy)                                                                        \
    X(avutil, av_channel_layout_default)                                                                     \
    X(avutil, av_channel_layout_uninit)                                                                      \
    X(avutil, av_frame_alloc)                                                                                \
    X(avutil, av_frame_free)                                                                                 \
    X(avutil, av_frame_get_buffer)                                                                           \
    X(avutil, av_frame_make_writable)                                                                        \
    X(avutil, av_frame_unref)                                                                                \
    X(swresample, swr_alloc_set_opts2)                                                                       \
    X(swresample, swr_init)                                                                                  \
    X(swresample, swr_convert)                                                                               \
    X(swresample, swr_get_out_samples)                                                                       \
    X(swresample, swr_free)                                                                                  \
    X(avcodec, avcodec_find_decoder)                                                                         \
    X(avcodec, avcodec_find_encoder)                                                                         \
    X(avcodec, avcodec_alloc_context3)                                                                       \
    X(avcodec, avcodec_free_context)                                                                         \
    X(avcodec, avcodec_open2)                                                                                \
    X(avcodec, avcodec_flush_buffers)                                                                        \
    X(avcodec, avcodec_parameters_from_context)                                                              \
    X(avcodec, avcodec_parameters_to_context)                                                                \
    X(avcodec, avcodec_send_packet)                                                                          \
    X(avcodec, avcodec_receive_frame)                                                                        \
    X(avcodec, avcodec_send_frame)                                                                           \
    X(avcodec, avcodec_receive_packet)                                                                       \
    X(avcodec, av_packet_alloc)                                                                              \
    X(avcodec, av_packet_free)                                                                               \
    X(avcodec, av_packet_unref)                                                                              \
    X(avcodec, av_packet_rescale_ts)                                                                         \
    X(avformat, av_find_input_format)                                                                        \
    X(avformat, av_find_best_stream)                                                                         \
    X(avformat, av_read_frame)                                                                               \
    X(avformat, av_seek_frame)                                                                               \
    X(avformat, av_interleaved_write_frame)                                                                  \
    X(avformat, av_write_trailer)                                                                            \
    X(avformat, avformat_open_input)                                                                         \
    X(avformat, avformat_close_input)                                                                        \
    X(avformat, avformat_find_stream_info)                                                                   \
    X(avformat, avformat_alloc_output_context2)                                                              \
    X(avformat, avformat_free_context)                                                                       \
    X(avformat, avformat_new_stream)                                                                         \
    X(avformat, avformat_write_header)                                                                       \
    X(avformat, avio_open)                                                                                   \
    X(avformat, avio_flush)                                                                                  \
    X(avformat, avio_closep)

class FfmpegLibrary {
public:
    // The file names (sonames) of the four libraries.
    struct Names {
        std::string avutil, swresample, avcodec, avformat;
    };
    // The sonames of the versions the program was built against.
    static Names builtNames();

    // Loads the four libraries and resolves every function of the table; a failure names the
    // library or the function that is missing.
    static Result load(const Names& names, std::unique_ptr<FfmpegLibrary>& out);

#define TESSIVOX_FFMPEG_MEMBER(library, function) decltype(&::function) function = nullptr;
    TESSIVOX_FFMPEG_FUNCTIONS(TESSIVOX_FFMPEG_MEMBER)
#undef TESSIVOX_FFMPEG_MEMBER

    // av_strerror's text for an FFmpeg error code.
    std::string errorText(int code) const;

private:
    FfmpegLibrary() = default;

    LibraryHandle m_avutil, m_swresample, m_avcodec, m_avformat;
};

// The process's FFmpeg: loaded on the first call (from any thread) and kept until the process
// ends. A failure is kept too, so that a missing library costs one attempt, not one per file.
Result sharedFfmpeg();
// Whether sharedFfmpeg() has loaded the libraries in this process.
bool sharedFfmpegLoaded();
// The shared FFmpeg once sharedFfmpeg() has succeeded: for code that only runs when an FFmpeg
// object exists, such as the handles' deleters.
const FfmpegLibrary& loadedFfmpeg();
// The shared FFmpeg as its users call it, `ff().function(...)`: only on paths that start behind a
// successful sharedFfmpeg().
inline const FfmpegLibrary& ff() {
    return loadedFfmpeg();
}
// av_strerror's text for an FFmpeg error code, through the shared FFmpeg.
inline std::string avError(int code) {
    return ff().errorText(code);
}
// A failure with its fixed text and FFmpeg's reason for code as the details.
inline Result avFailure(std::string text, int code) {
    return Result::failure(std::move(text), avError(code));
}
// Replaces the names the first sharedFfmpeg() loads; no effect once it has run. Lets a test
// run the program's FFmpeg users as on a machine without the libraries.
void setSharedFfmpegNames(FfmpegLibrary::Names names);
