/*
 * Builds audio files for tests. makeToneFile runs sox, and for non-WAV targets one encoder,
 * through runProcess. makePcmWav and makeSparseWav write the 16-bit PCM header from wavHeader
 * themselves.
 */
#include "tests/support/ToneFiles.h"

#include "tests/support/SpawnProcess.h"

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

std::string run(const std::vector<std::string>& args) {
    const ProcessOutput out = runProcess(args);
    // A zero exit gives an empty string, so callers test error.empty(); a failure carries the
    // program name and its combined output.
    return out.exitCode == 0 ? std::string() : args[0] + " failed: " + out.output;
}

// Writes little-endian, as RIFF stores its integers.
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

} // namespace

std::string makeToneFile(const std::string& path, const ToneSpec& tone) {
    const std::filesystem::path target(path);
    const std::string ext = target.extension().string();
    // Other extensions synthesize into a sibling path plus ".src.wav" first, then encode it.
    const std::string wav = ext == ".wav" ? path : path + ".src.wav";
    std::string error =
        run({"sox", "-n", "-r", std::to_string(tone.rateHz), "-c", std::to_string(tone.channels), "-b", "16",
             wav, "synth", std::to_string(tone.seconds), "sine", std::to_string(tone.frequencyHz), "vol",
             std::to_string(tone.amplitude)});
    // A .wav target is finished once sox succeeds.
    if (!error.empty() || ext == ".wav") return error;
    if (ext == ".mp3")
        error = run({"lame", "--silent", "-b", "192", wav, path});
    else if (ext == ".ogg")
        error = run({"oggenc", "-Q", "-q", "6", "-o", path, wav});
    else if (ext == ".flac")
        error = run({"flac", "-s", "-f", "-o", path, wav});
    else if (ext == ".wma")
        error = run({"ffmpeg", "-v", "error", "-y", "-i", wav, "-c:a", "wmav2", "-b:a", "192k", path});
    else
        error = "unknown kind " + ext;
    // Removed after the encoder ran, whether it succeeded or not.
    std::filesystem::remove(wav);
    return error;
}

namespace {

// The 44-byte header of a 16-bit PCM WAV with dataBytes of samples.
std::vector<uint8_t> wavHeader(int rateHz, int channels, uint32_t dataBytes) {
    std::vector<uint8_t> header(44);
    uint8_t* h = header.data();
    const uint16_t blockAlign = static_cast<uint16_t>(channels * 2);
    std::memcpy(h, "RIFF", 4);
    // The RIFF size counts everything after its first 8 bytes: the 36 remaining header bytes plus
    // the data.
    put32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1);
    put16(h + 22, static_cast<uint16_t>(channels));
    put32(h + 24, static_cast<uint32_t>(rateHz));
    // The byte rate is the rate times blockAlign. For example, 44100 Hz stereo gives blockAlign 4
    // and 176400 bytes per second.
    put32(h + 28, static_cast<uint32_t>(rateHz) * blockAlign);
    put16(h + 32, blockAlign);
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, dataBytes);
    return header;
}

} // namespace

bool makePcmWav(const std::string& path, int rateHz, int channels, const std::vector<int16_t>& samples) {
    // Two bytes per sample. The samples are already interleaved, so channels affects only the
    // header.
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> bytes = wavHeader(rateHz, channels, dataBytes);
    for (int16_t s : samples) {
        bytes.push_back(static_cast<uint8_t>(s & 0xFF));
        bytes.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
    }
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // Both a full write and the close must succeed.
    return close(fd) == 0 && ok;
}

bool makeSparseWav(const std::string& path, int rateHz, int channels, uint32_t dataBytes) {
    const std::vector<uint8_t> header = wavHeader(rateHz, channels, dataBytes);
    const uint8_t* h = header.data();
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool ok = write(fd, h, header.size()) == static_cast<ssize_t>(header.size()) &&
                    ftruncate(fd, static_cast<off_t>(header.size()) + static_cast<off_t>(dataBytes)) == 0;
    return close(fd) == 0 && ok;
}
