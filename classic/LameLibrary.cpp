/*
 * Loads the encoder library with dlopen, resolves its entry points, fills the packed configuration
 * record, and wraps one stream. open calls beInitStream and sizes the output buffer to the
 * library's request; encode and finish fill that buffer and return a view into it; close releases
 * the stream. An encoder error closes the stream, after which encode and finish fail with the
 * invalid-handle text until open succeeds again.
 */
#include "classic/LameLibrary.h"

#include <cstring>
#include <dlfcn.h>

namespace {

constexpr uint32_t kAllBits = 0xFFFFFFFFu;
constexpr uint16_t kQualityHigh = 0xFD02; // quality 2 with its complement as the check byte

uint32_t flagValue(bool on) {
    return on ? kAllBits : 0;
}

// An optional entry point that is absent still counts as found, leaving its pointer null.
template <typename Function> bool take(void* handle, const char* name, Function& out, bool required = true) {
    out = reinterpret_cast<Function>(dlsym(handle, name));
    return out != nullptr || !required;
}

} // namespace

std::string BeErrorText(BeError code) {
    return "BE_ERR code-" + std::to_string(code);
}

BeConfig MakeBeConfig(const Mp3EncoderOptions& options, uint32_t sampleRateHz, int32_t mode) {
    BeConfig c;
    // Zeroing first leaves the reserved bytes and every field not set below, such as bCRC and
    // bWriteVBRHeader, at 0, which means false.
    std::memset(&c, 0, sizeof c);
    c.dwConfig = kBeConfigLame;
    c.dwStructVersion = kBeConfigVersion;
    c.dwStructSize = kBeConfigSize;
    c.dwSampleRate = sampleRateHz;
    c.dwReSampleRate = 0;
    c.nMode = mode;
    // Example: VBR with a minimum of 32 and a maximum of 320 gives dwBitrate 32 and dwMaxBitrate
    // 320. Without VBR, dwBitrate is bitRateKbps and the maximum is still written.
    c.dwBitrate = static_cast<uint32_t>(options.vbr ? options.minBitRateKbps : options.bitRateKbps);
    c.dwMaxBitrate = static_cast<uint32_t>(options.maxBitRateKbps);
    c.nPreset = kBeNoPreset;
    c.dwMpegVersion = 1;
    c.bPrivate = flagValue(options.privateFlag);
    c.bCopyright = flagValue(options.copyright);
    c.bOriginal = flagValue(options.original);
    c.bEnableVBR = flagValue(options.vbr);
    c.nVBRQuality = options.vbrQuality;
    c.bNoRes = kAllBits;
    c.nQuality = kQualityHigh;
    return c;
}

std::unique_ptr<LameLibrary> LameLibrary::Load(const std::string& programFolder) {
    LibraryHandle handle;
    // RTLD_NOW resolves the library's own symbols at load time, so a library with unresolvable
    // symbols fails here rather than at its first call.
    if (!programFolder.empty())
        handle.reset(dlopen((programFolder + "/" + kLameLibraryFile).c_str(), RTLD_NOW | RTLD_LOCAL));
    if (!handle) handle.reset(dlopen(kLameLibraryFile, RTLD_NOW | RTLD_LOCAL));
    if (!handle) return nullptr;

    auto library = std::unique_ptr<LameLibrary>(new LameLibrary);
    void* h = handle.get();
    const bool complete =
        take(h, "beInitStream", library->initStream) && take(h, "beEncodeChunk", library->encodeChunk) &&
        take(h, "beDeinitStream", library->deinitStream) && take(h, "beCloseStream", library->closeStream) &&
        take(h, "beVersion", library->version) && take(h, "beWriteVBRHeader", library->writeVbrHeader, false);
    if (!complete) return nullptr;
    // The handle moves into the object only once every required entry point has been found, so the
    // pointers stay backed by the loaded library for the object's lifetime.
    library->m_handle = std::move(handle);
    return library;
}

LameStream::~LameStream() {
    closeAfterError();
}

void LameStream::closeAfterError() {
    // The error that led here is the one the user sees; a second one from closing adds nothing.
    [[maybe_unused]] const Result ignored = close();
}

Result LameStream::open(const BeConfig& config) {
    // A second open is refused with the invalid-handle text and leaves the live stream untouched.
    if (m_open) return Result::failure(BeErrorText(kBeErrInvalidHandle));
    uint32_t outputBytes = 0;
    const BeError error = m_library.initStream(&config, &m_samplesPerChunk, &outputBytes, &m_stream);
    if (error != kBeErrSuccessful) return Result::failure(BeErrorText(error));
    m_output.assign(outputBytes, 0);
    m_open = true;
    return Result::success();
}

Result LameStream::encode(const int16_t* samples, uint32_t sampleCount, std::span<const uint8_t>& mp3) {
    // The view is cleared first so that a failing call never leaves it pointing at earlier output.
    mp3 = {};
    if (!m_open) return Result::failure(BeErrorText(kBeErrInvalidHandle));
    uint32_t written = 0;
    const BeError error = m_library.encodeChunk(m_stream, sampleCount, samples, m_output.data(), &written);
    if (error != kBeErrSuccessful) {
        closeAfterError();
        return Result::failure(BeErrorText(error));
    }
    mp3 = std::span<const uint8_t>(m_output.data(), written);
    return Result::success();
}

Result LameStream::finish(std::span<const uint8_t>& mp3) {
    mp3 = {};
    if (!m_open) return Result::failure(BeErrorText(kBeErrInvalidHandle));
    uint32_t written = 0;
    const BeError error = m_library.deinitStream(m_stream, m_output.data(), &written);
    if (error != kBeErrSuccessful) {
        closeAfterError();
        return Result::failure(BeErrorText(error));
    }
    mp3 = std::span<const uint8_t>(m_output.data(), written);
    return Result::success();
}

Result LameStream::close() {
    if (!m_open) return Result::success();
    // m_open drops before beCloseStream, so even a failing close leaves the object closed, and a
    // repeated close returns success.
    m_open = false;
    const BeError error = m_library.closeStream(m_stream);
    m_stream = 0;
    return error == kBeErrSuccessful ? Result::success() : Result::failure(BeErrorText(error));
}
