#include "config/AppSettings.h"

#include "config/IniFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <type_traits>
#include <variant>

namespace {

// Every key of the file, in the order in which it is read and written.
const std::array<SettingsKey, 28> kKeys{{
    {"Folder", "Name", &AppSettingsData::Folder},
    {"WAV Settings", "Wav", &AppSettingsData::FormatWav},
    {"WAV Settings", "SamplePerSecond", &AppSettingsData::SampleRate},
    {"WAV Settings", "BitPerSample", &AppSettingsData::BitsPerSample},
    {"MP3 Settings", "MP3", &AppSettingsData::FormatMp3},
    {"MP3 Settings", "BitRate", &AppSettingsData::Mp3BitRate},
    {"MP3 Settings", "Mode", &AppSettingsData::Mp3Mode},
    {"MP3 Settings", "VBR", &AppSettingsData::Mp3Vbr},
    {"MP3 Settings", "MinBitRate", &AppSettingsData::Mp3MinBitRate},
    {"MP3 Settings", "MaxBitRate", &AppSettingsData::Mp3MaxBitRate},
    {"MP3 Settings", "MP3Quality", &AppSettingsData::Mp3Quality},
    {"WMA Settings", "WMA", &AppSettingsData::FormatWma},
    {"WMA Settings", "WMARate", &AppSettingsData::WmaBitRate},
    {"OGG Settings", "OGG", &AppSettingsData::FormatOgg},
    {"OGG Settings", "OggRate", &AppSettingsData::OggBitRate},
    {"OGG Settings", "Quality Mode", &AppSettingsData::OggQualityMode},
    {"OGG Settings", "OggQuality", &AppSettingsData::OggQuality, SettingsRepr::WholeNumber},
    {"FLAC Settings", "FLAC", &AppSettingsData::FormatFlac},
    {"FLAC Settings", "Compression", &AppSettingsData::FlacCompression},
    {"Settings", "Channels", &AppSettingsData::Channels},
    {"Settings", "Sort", &AppSettingsData::SortOrder},
    {"Settings", "Volume", &AppSettingsData::PlayerVolume, SettingsRepr::Percent},
    {"Settings", "FileList", &AppSettingsData::FileListVisible},
    {"Settings", "Sound Boost", &AppSettingsData::BoostDb},
    {"Threshold", "Value", &AppSettingsData::ThresholdOn},
    {"Threshold", "Level", &AppSettingsData::ThresholdLevel, SettingsRepr::WholeNumber},
    {"Threshold", "Mode", &AppSettingsData::ThresholdAction},
    {"Threshold", "Release", &AppSettingsData::ReleaseTime, SettingsRepr::WholeNumber},
}};

// A real rounded to a whole number, halves to the even neighbour (the default rounding mode).
long long roundHalfEven(float value) {
    if (!std::isfinite(value)) return 0;
    const double limit = double(std::numeric_limits<int32_t>::max());
    return static_cast<long long>(std::nearbyint(std::clamp(double(value), -limit - 1, limit)));
}

std::string fileText(const AppSettingsData& s, const SettingsKey& entry) {
    return std::visit(
        [&](auto member) -> std::string {
            const auto& value = s.*member;
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>)
                return value;
            else if constexpr (std::is_same_v<T, bool>)
                return value ? "1" : "0";
            else if constexpr (std::is_same_v<T, float>)
                return std::to_string(
                    roundHalfEven(entry.repr == SettingsRepr::Percent ? value * 100.0f : value));
            else
                return std::to_string(value);
        },
        entry.field);
}

void readKey(AppSettingsData& s, const SettingsKey& entry, const IniFile& ini,
             const AppSettingsData& defaults) {
    const std::string fallback = fileText(defaults, entry);
    const std::string text = ini.readString(entry.section, entry.key, fallback);
    std::visit(
        [&](auto member) {
            auto& value = s.*member;
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>) {
                value = text;
            } else {
                const int32_t number = ParseIniInteger(text, ParseIniInteger(fallback, 0));
                if constexpr (std::is_same_v<T, bool>)
                    value = number != 0;
                else if constexpr (std::is_same_v<T, float>)
                    value = entry.repr == SettingsRepr::Percent ? float(number) / 100.0f : float(number);
                else
                    value = static_cast<T>(number); // BitsPerSample keeps the low 16 bits
            }
        },
        entry.field);
}

bool isHexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

} // namespace

int32_t ParseIniInteger(std::string_view text, int32_t fallback) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        const std::string_view digits = text.substr(2);
        if (digits.size() > 8 || !std::all_of(digits.begin(), digits.end(), isHexDigit)) return fallback;
        return static_cast<int32_t>(static_cast<uint32_t>(std::stoul(std::string(digits), nullptr, 16)));
    }
    size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    if (i == text.size() || text.size() - i > 10) return fallback;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return fallback;
        value = value * 10 + (text[i] - '0');
    }
    if (text[0] == '-') value = -value;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return fallback;
    return static_cast<int32_t>(value);
}

OutputFormat ActiveFormat(const AppSettingsData& s) {
    OutputFormat format = OutputFormat::Mp3;
    if (s.FormatWav) format = OutputFormat::Wav;
    if (s.FormatFlac) format = OutputFormat::Flac;
    if (s.FormatMp3) format = OutputFormat::Mp3;
    if (s.FormatWma) format = OutputFormat::Wma;
    if (s.FormatOgg) format = OutputFormat::Ogg;
    return format;
}

const char* FormatExtension(OutputFormat f) {
    switch (f) {
    case OutputFormat::Wav:
        return ".wav";
    case OutputFormat::Mp3:
        return ".mp3";
    case OutputFormat::Wma:
        return ".wma";
    case OutputFormat::Ogg:
        return ".ogg";
    case OutputFormat::Flac:
        return ".flac";
    }
    return ".mp3";
}

float BoostTableFactor(int32_t db) {
    // Stored factors, not computed from the decibels: 6 dB is 1.99.
    static constexpr std::array<float, 11> kFactors{1.0f,  1.26f, 1.58f, 1.99f, 2.51f, 3.16f,
                                                    3.98f, 5.01f, 6.31f, 7.94f, 10.0f};
    if (db < 0 || db > 20 || db % 2 != 0) return 0;
    return kFactors[size_t(db / 2)];
}

void BoostFactorFor(AppSettingsData& s) {
    const float factor = BoostTableFactor(s.BoostDb);
    if (factor != 0) s.BoostFactor = factor;
    if (s.BoostFactor > 10.0f || s.BoostFactor < 1.0f) s.BoostFactor = 1.0f;
}

const SettingsLayout& StandardSettingsLayout() {
    static const SettingsLayout layout{kKeys, AppSettingsData{}};
    return layout;
}

void LoadSettings(AppSettingsData& s, const std::string& iniPath, const SettingsLayout& layout) {
    s.SampleRate = 44100;
    s.BitsPerSample = 16;
    s.Channels = 2;
    s.SortOrder = 1;
    s.Mp3BitRate = 128;
    s.Mp3Mode = 0;

    const IniFile ini(iniPath);
    for (const SettingsKey& entry : layout.keys)
        readKey(s, entry, ini, layout.defaults);

    s.PlayerVolume = std::clamp(s.PlayerVolume, 0.0f, 1.0f);
    s.ThresholdLevel = std::clamp(s.ThresholdLevel, 0.0f, 100.0f);
    BoostFactorFor(s);
}

bool SaveSettings(const AppSettingsData& s, const std::string& iniPath, std::string& error,
                  const SettingsLayout& layout) {
    IniFile ini(iniPath);
    for (const SettingsKey& entry : layout.keys) {
        if (!ini.writeString(entry.section, entry.key, fileText(s, entry))) {
            error = "Unable to write to " + iniPath;
            return false;
        }
    }
    return true;
}

FormatDescription DescribeFormat(const AppSettingsData& s) {
    const std::string channelWord = s.Channels == 2 ? "stereo" : "mono";
    const std::string rateAndWidth =
        std::to_string(s.SampleRate) + "Hz " + std::to_string(s.BitsPerSample) + "bit " + channelWord;
    FormatDescription d;
    if (s.FormatWav) d = {"WAV " + rateAndWidth, "ImageWav"};
    if (s.FormatFlac) d = {"FLAC " + rateAndWidth, "ImageFlac"};
    if (s.FormatMp3) {
        static constexpr std::array<const char*, 4> kModeWords{"stereo", "joint stereo", "dual channel",
                                                               "mono"};
        const std::string word =
            (s.Mp3Mode >= 0 && s.Mp3Mode <= 3) ? kModeWords[size_t(s.Mp3Mode)] : channelWord;
        d = {s.Mp3Vbr ? "MP3   VBR  " + word : "MP3 " + std::to_string(s.Mp3BitRate) + " kbps " + word,
             "ImageMP3"};
    }
    if (s.FormatWma) d = {"WMA " + std::to_string(s.WmaBitRate) + " kbps " + channelWord, "ImageWMA"};
    if (s.FormatOgg) {
        d.text = s.OggQualityMode
                     ? "OGG Quality - " + std::to_string(roundHalfEven(s.OggQuality)) + " " + channelWord
                     : "OGG " + std::to_string(s.OggBitRate) + " kbps " + channelWord;
        d.iconName = "ImageOgg";
    }
    return d;
}
