#pragma once
// The program's side of the in-process MP3 encoder library: loading it at run time, filling its
// configuration record, and one encoder stream owned from beInitStream to beCloseStream.
// Window thread, or any one thread per stream.
#include "classic/LameEncApi.h"
#include "platform/Handles.h"
#include "platform/Result.h"

#include <QtGlobal>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

// The library's file name, looked for beside the program first.
inline constexpr const char* kLameLibraryFile = "liblame_enc.so";
// Shown when the library cannot be loaded or lacks an entry point.
inline constexpr const char* kLameMissingText = QT_TRANSLATE_NOOP("LameLibrary", "找不到 liblame_enc.so");

// "BE_ERR code-" followed by the code in decimal.
std::string BeErrorText(BeError code);

// The MP3 settings the record carries.
struct Mp3EncoderOptions {
    int bitRateKbps = 128;
    int minBitRateKbps = 32;
    int maxBitRateKbps = 320;
    bool vbr = false;
    int vbrQuality = 0;
    bool copyright = false;
    bool original = false;
    bool privateFlag = false;
};

// The record for a stream at sampleRateHz in mode (kBeMode*): with VBR the bit rate field holds
// the minimum; flags are all bits set for true.
BeConfig MakeBeConfig(const Mp3EncoderOptions& options, uint32_t sampleRateHz, int32_t mode);

class LameLibrary {
public:
    // Loads kLameLibraryFile from programFolder, else through the default library search. Null
    // when neither works or an entry point is missing (beWriteVBRHeader may be missing).
    static std::unique_ptr<LameLibrary> Load(const std::string& programFolder);

    decltype(&beInitStream) initStream = nullptr;
    decltype(&beEncodeChunk) encodeChunk = nullptr;
    decltype(&beDeinitStream) deinitStream = nullptr;
    decltype(&beCloseStream) closeStream = nullptr;
    decltype(&beVersion) version = nullptr;
    decltype(&beWriteVBRHeader) writeVbrHeader = nullptr;

private:
    LibraryHandle m_handle;
};

// One encoder stream; closed on destruction if still open. The library must outlive it.
class LameStream {
public:
    explicit LameStream(const LameLibrary& library) : m_library(library) {}
    ~LameStream();
    LameStream(const LameStream&) = delete;
    LameStream& operator=(const LameStream&) = delete;

    // beInitStream and the output buffer; the error is BeErrorText of the code.
    Result open(const BeConfig& config);
    bool isOpen() const { return m_open; }
    uint32_t samplesPerChunk() const { return m_samplesPerChunk; }

    // Encodes sampleCount interleaved samples; mp3 then views the bytes to write (valid until the
    // next call). On an encoder error the stream is closed and the error is BeErrorText.
    Result encode(const int16_t* samples, uint32_t sampleCount, std::span<const uint8_t>& mp3);
    // beDeinitStream: the last bytes. On an error the stream is closed.
    Result finish(std::span<const uint8_t>& mp3);
    // beCloseStream; nothing to do when already closed.
    Result close();
    // The same where an earlier error is already being reported.
    void closeAfterError();

private:
    const LameLibrary& m_library;
    BeStream m_stream = 0;
    bool m_open = false;
    uint32_t m_samplesPerChunk = 0;
    std::vector<uint8_t> m_output;
};
