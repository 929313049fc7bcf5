/*
 * Runs ffprobe and ffmpeg as child processes and reads what they print. decodeAudio takes the
 * rate, channels and duration from ffprobe's key=value lines, then has ffmpeg decode to 16-bit PCM
 * in a temporary file and counts frames from that file's size. The digest and tag helpers each
 * need one run and fall back to ffmpeg's error text or an empty map.
 */
#include "tests/support/AudioProbe.h"

#include "tests/support/SpawnProcess.h"
#include "tests/support/TempDir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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
        // Lines without '=' are skipped, so stray text in ffprobe's output does not stop the
        // parse.
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "sample_rate") audio.rateHz = std::stoi(value);
        if (key == "channels") audio.channels = std::stoi(value);
        if (key == "duration") audio.duration = value;
    }
    TempDir dir("tessivox-decode");
    const std::string raw = dir.file("out.raw");
    const ProcessOutput decode = runProcess({"ffmpeg", "-v", "error", "-i", path, "-f", "s16le", "-y", raw});
    // Also rejects a probe that found no channels, since the frame count below divides by the
    // channel count.
    if (decode.exitCode != 0 || audio.channels <= 0) {
        audio.error = "ffmpeg: " + decode.output;
        return audio;
    }
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(raw, ec);
    // Each frame is 2 bytes per channel, e.g. 176400 bytes of stereo give 176400 / 4 = 44100
    // frames.
    audio.frames = ec ? 0 : static_cast<int64_t>(bytes / (2u * static_cast<unsigned>(audio.channels)));
    audio.ok = !ec;
    return audio;
}

std::string decodedAudioDigest(const std::string& path) {
    const ProcessOutput md5 =
        runProcess({"ffmpeg", "-v", "error", "-i", path, "-map", "0:a:0", "-f", "md5", "-"});
    return md5.exitCode == 0 ? md5.output : "ffmpeg: " + md5.output;
}

std::map<std::string, std::string> probeTags(const std::string& path) {
    const ProcessOutput probe = runProcess(
        {"ffprobe", "-v", "error", "-show_entries", "format_tags:stream_tags", "-of", "json", path});
    std::map<std::string, std::string> tags;
    if (probe.exitCode != 0) return tags;
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(probe.output)).object();
    // The format's tags go first and emplace never overwrites, so a key found in both keeps the
    // format's value.
    QList<QJsonObject> holders{root.value("format").toObject()};
    for (const QJsonValue& stream : root.value("streams").toArray())
        holders.append(stream.toObject());
    for (const QJsonObject& holder : holders) {
        const QJsonObject found = holder.value("tags").toObject();
        for (auto it = found.begin(); it != found.end(); ++it)
            tags.emplace(it.key().toLower().toStdString(), it.value().toString().toStdString());
    }
    return tags;
}
