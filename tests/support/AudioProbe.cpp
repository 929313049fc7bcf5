#include "tests/support/AudioProbe.h"

#include "tests/support/SpawnProcess.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <sstream>

DecodedAudio decodeAudio(const std::string& path) {
    DecodedAudio audio;
    const ProcessOutput probe = runProcess({"ffprobe", "-v", "error", "-select_streams", "a:0",
                                            "-show_entries", "stream=sample_rate,channels:format=duration",
                                            "-of", "default=noprint_wrappers=1", path});
    if (probe.exitCode != 0) {
        audio.error = "ffprobe: " + probe.output;
        return audio;
    }
    std::istringstream lines(probe.output);
    for (std::string line; std::getline(lines, line);) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "sample_rate") audio.rateHz = std::stoi(value);
        if (key == "channels") audio.channels = std::stoi(value);
        if (key == "duration") audio.duration = value;
    }
    TempDir dir("tessivox-decode");
    const std::string raw = dir.file("out.raw");
    const ProcessOutput decode = runProcess({"ffmpeg", "-v", "error", "-i", path, "-f", "s16le", "-y", raw});
    if (decode.exitCode != 0 || audio.channels <= 0) {
        audio.error = "ffmpeg: " + decode.output;
        return audio;
    }
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(raw, ec);
    audio.frames = ec ? 0 : static_cast<int64_t>(bytes / (2u * static_cast<unsigned>(audio.channels)));
    audio.ok = !ec;
    return audio;
}
