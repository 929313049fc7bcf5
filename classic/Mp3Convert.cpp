/*
 * Converts a 16-bit PCM WAV file to MP3. readWavLayout walks the RIFF chunks to find the format
 * and where the sample data lies and how long it is. ConvertWavToMp3 then loads the encoder
 * library, opens a stream at the file's rate and channel count, and feeds the data in chunks no
 * larger than the stream's own, appending each chunk's MP3 bytes to the target. Progress is
 * reported before each chunk and may cancel. The stream is flushed only after the last chunk, but
 * it is closed on every path past its opening. Any outcome but Converted removes the target.
 */
#include "classic/Mp3Convert.h"

#include "classic/WriteAll.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Filled by readWavLayout; offset and bytes are in bytes from the start of the file, and bytes is
// always a whole number of frames.
struct WavData {
    int channels = 0;
    int rateHz = 0;
    int bits = 0;
    uint64_t offset = 0; // of the first sample
    uint64_t bytes = 0;  // of whole frames, within the file
};

// The top byte is widened before its shift: p[3] alone promotes to int, and shifting a value above
// 127 by 24 would overflow int.
uint32_t le32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// Loops over short reads and retries EINTR. It returns false on an error or at end of file; pread
// leaves errno unset in the latter case.
bool readAt(int fd, uint64_t offset, uint8_t* out, size_t bytes) {
    while (bytes > 0) {
        const ssize_t n = ::pread(fd, out, bytes, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        out += n;
        offset += static_cast<uint64_t>(n);
        bytes -= static_cast<size_t>(n);
    }
    return true;
}

// Walks the RIFF chunks for "fmt " and "data". A data length past the end of the file (a
// recording that was never completed) is cut to what the file holds.
bool readWavLayout(int fd, WavData& wav) {
    struct stat st {};
    uint8_t riff[12];
    // The file size bounds the chunk walk and clips a data length that claims more than the file
    // holds.
    if (::fstat(fd, &st) != 0 || !readAt(fd, 0, riff, sizeof riff)) return false;
    if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) return false;
    const auto fileBytes = static_cast<uint64_t>(st.st_size);
    bool haveFormat = false;
    // A chunk is looked at only while its whole 8-byte header fits in the file. Nothing after the
    // data chunk is read.
    for (uint64_t at = 12; at + 8 <= fileBytes;) {
        uint8_t chunk[8];
        if (!readAt(fd, at, chunk, sizeof chunk)) return false;
        const uint64_t length = le32(chunk + 4);
        // The format tag must be 1 (plain PCM). Bytes of a longer fmt chunk beyond the first 16
        // are skipped by its length, and a fmt chunk shorter than 16 bytes is passed over.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && length >= 16) {
            uint8_t fmt[16];
            if (!readAt(fd, at + 8, fmt, sizeof fmt) || le16(fmt) != 1) return false;
            wav.channels = le16(fmt + 2);
            wav.rateHz = static_cast<int>(le32(fmt + 4));
            wav.bits = le16(fmt + 14);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A data chunk met before any usable fmt chunk fails the whole file.
            if (!haveFormat || wav.bits != 16 || (wav.channels != 1 && wav.channels != 2) || wav.rateHz <= 0)
                return false;
            const uint64_t frameBytes = 2u * static_cast<uint64_t>(wav.channels);
            wav.offset = at + 8;
            // The length is clipped and rounded down to whole frames. For stereo (4-byte frames)
            // with a header claiming 1000000 bytes and 102 bytes after the offset, min gives 102
            // and the rounding gives 100.
            wav.bytes = std::min(length, fileBytes - wav.offset) / frameBytes * frameBytes;
            return true;
        }
        // RIFF pads a chunk of odd length with one byte, so 8 + 5 + 1 = 14 bytes are skipped for a
        // 5-byte chunk.
        at += 8 + length + (length & 1);
    }
    return false;
}

// nearbyint rounds halves to even in the default mode, so 1 of 8 (12.5) gives 12. A total of 0
// gives 0.
int percentOf(uint64_t done, uint64_t total) {
    return total == 0 ? 0 : static_cast<int>(std::nearbyint(double(done) / double(total) * 100.0));
}

} // namespace

ConvertResult ConvertWavToMp3(const std::string& source, const std::string& target,
                              const Mp3EncoderOptions& options, const std::string& programFolder,
                              const ConvertProgress& progress) {
    const std::unique_ptr<LameLibrary> library = LameLibrary::Load(programFolder);
    if (!library) return {ConvertOutcome::Failed, kLameMissingText};
    BeVersion version;
    library->version(&version);

    const UniqueFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    WavData wav;
    // An unopenable source and one that is not a usable WAV file both fail without a message.
    if (!in || !readWavLayout(in.get(), wav)) return {ConvertOutcome::Failed, {}};

    LameStream stream(*library);
    const int32_t mode = wav.channels == 2 ? kBeModeStereo : kBeModeMono;
    if (const Result opened = stream.open(MakeBeConfig(options, uint32_t(wav.rateHz), mode)); !opened)
        return {ConvertOutcome::Failed, opened.message()};

    const UniqueFd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!out) return {ConvertOutcome::Failed, {}};

    ConvertResult result{ConvertOutcome::Converted, {}};
    // The chunk never holds more than the file: a header's rate says nothing about its size.
    const uint64_t fileSamples =
        (wav.bytes / 2 + uint64_t(wav.channels) - 1) / uint64_t(wav.channels) * uint64_t(wav.channels);
    // At least one frame, so the step is never 0. For a 6-sample stereo file and a stream chunk of
    // 9216 samples, the buffer holds 6 samples.
    const uint64_t chunkSamples =
        std::max<uint64_t>(uint64_t(wav.channels), std::min<uint64_t>(stream.samplesPerChunk(), fileSamples));
    const uint64_t chunkBytes = chunkSamples * 2;
    std::vector<int16_t> samples(chunkSamples);
    std::span<const uint8_t> mp3;
    for (uint64_t position = 0; position < wav.bytes; position += chunkBytes) {
        if (progress && !progress(percentOf(position, wav.bytes))) {
            result.outcome = ConvertOutcome::Cancelled;
            break;
        }
        // A whole chunk while one fits, then what is left: a data length that is a multiple of
        // the chunk ends with a full chunk.
        const uint64_t bytes = std::min(chunkBytes, wav.bytes - position);
        // A file that shrank since fstat ends the pread loop at end of file with no errno, which
        // is why EIO is used when errno is 0.
        if (!readAt(in.get(), wav.offset + position, reinterpret_cast<uint8_t*>(samples.data()), bytes)) {
            result = {ConvertOutcome::Failed,
                      errorMessage("Could not read " + source, std::strerror(errno ? errno : EIO))};
            break;
        }
        // The chunk and the data length are both whole frames, so every count passed here is a
        // multiple of the channel count.
        if (const Result encoded = stream.encode(samples.data(), uint32_t(bytes / 2), mp3); !encoded) {
            result = {ConvertOutcome::Failed, encoded.message()};
            break;
        }
        if (!WriteAll(out.get(), mp3)) {
            result = {ConvertOutcome::Failed,
                      errorMessage("Could not write to " + target, std::strerror(errno))};
            break;
        }
    }

    // A cancelled or failed run is not flushed: its target is deleted below.
    if (result.outcome == ConvertOutcome::Converted) {
        if (const Result finished = stream.finish(mp3); !finished)
            result = {ConvertOutcome::Failed, finished.message()};
        else if (!WriteAll(out.get(), mp3))
            result = {ConvertOutcome::Failed,
                      errorMessage("Could not write to " + target, std::strerror(errno))};
    }
    // The file is complete once the last bytes are written; an error on closing is only told.
    if (const Result closed = stream.close(); !closed && result.message.empty())
        result.message = closed.message();
    // The target is removed on Cancelled as well as Failed, so no partial MP3 remains.
    if (result.outcome != ConvertOutcome::Converted) ::unlink(target.c_str());
    return result;
}
