/*
 * Reads and writes the program's settings as an INI file, driven by a table of keys. Each entry
 * names a section, a key, and either a member of AppSettingsData or an output-format flag. The
 * entry's text form of the defaults is the fallback on load, and its text form of the settings is
 * the value on save. LoadSettings seeds a few members, reads every key of the layout, derives the
 * output format from the flags met, then clamps ranges and derives BoostFactor. SaveSettings sets
 * every chosen key in one IniFile and saves it once. ParseIniInteger, decimalText and parseDecimal
 * give the number forms the file holds.
 */
#include "config/AppSettings.h"

#include "config/IniFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <type_traits>
#include <variant>

namespace {

// Every key of the file, in the order in which it is read and written.
const std::array<SettingsKey, 42> kKeys{{
    {"Folder", "Name", &AppSettingsData::Folder},
    {"WAV Settings", "Wav", FormatFlag{OutputFormat::Wav}},
    {"WAV Settings", "SamplePerSecond", &AppSettingsData::SampleRate},
    {"WAV Settings", "BitPerSample", &AppSettingsData::BitsPerSample},
    {"MP3 Settings", "MP3", FormatFlag{OutputFormat::Mp3}},
    {"MP3 Settings", "BitRate", &AppSettingsData::Mp3BitRate},
    {"MP3 Settings", "Mode", &AppSettingsData::Mp3Mode},
    {"MP3 Settings", "VBR", &AppSettingsData::Mp3Vbr},
    {"MP3 Settings", "MinBitRate", &AppSettingsData::Mp3MinBitRate},
    {"MP3 Settings", "MaxBitRate", &AppSettingsData::Mp3MaxBitRate},
    {"MP3 Settings", "MP3Quality", &AppSettingsData::Mp3Quality},
    {"WMA Settings", "WMA", FormatFlag{OutputFormat::Wma}},
    {"WMA Settings", "WMARate", &AppSettingsData::WmaBitRate},
    {"OGG Settings", "OGG", FormatFlag{OutputFormat::Ogg}},
    {"OGG Settings", "OggRate", &AppSettingsData::OggBitRate},
    {"OGG Settings", "Quality Mode", &AppSettingsData::OggQualityMode},
    {"OGG Settings", "OggQuality", &AppSettingsData::OggQuality, SettingsRepr::WholeNumber},
    {"FLAC Settings", "FLAC", FormatFlag{OutputFormat::Flac}},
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
    {"Tags", "Tag Recordings", &AppSettingsData::TagRecordings},
    {"Recording Source", "Source", &AppSettingsData::RecordingSource},
    {"Recording Source", "Mixed With", &AppSettingsData::MixedSource},
    {"Recording Source", "Source Level", &AppSettingsData::SourceMixLevel, SettingsRepr::Percent},
    {"Recording Source", "Mixed Level", &AppSettingsData::MixedMixLevel, SettingsRepr::Percent},
    {"Recording", "Pre-roll", &AppSettingsData::PreRollSeconds, SettingsRepr::Decimal, true},
    {"Recording", "Split Minutes", &AppSettingsData::SplitMinutes, SettingsRepr::Decimal, true},
    {"Recording", "Split MB", &AppSettingsData::SplitMegabytes, SettingsRepr::Decimal, true},
    {"Desktop", "Tray Icon", &AppSettingsData::TrayIcon, SettingsRepr::Plain, true},
    {"Desktop", "Keep Recording In Tray", &AppSettingsData::KeepRecordingInTray, SettingsRepr::Plain, true},
    {"Desktop", "Notifications", &AppSettingsData::DesktopNotifications, SettingsRepr::Plain, true},
    {"Recording", "Name Template", &AppSettingsData::NameTemplate, SettingsRepr::Plain, true},
    {"Schedule", "Start", &AppSettingsData::ScheduleStart, SettingsRepr::Plain, true},
    {"Schedule", "Stop", &AppSettingsData::ScheduleStop, SettingsRepr::Plain, true},
}};

// When a file sets several format flags, the last one set in this order is the output format;
// a format missing from it ranks after all of these (the program itself only ever sets one).
constexpr std::array<OutputFormat, 5> kFlagPrecedence{
    OutputFormat::Wav, OutputFormat::Flac, OutputFormat::Mp3, OutputFormat::Wma, OutputFormat::Ogg};

// Wav gives 0 and Ogg gives 4; a format absent from the list gives 5 and so outranks them all.
size_t precedenceOf(OutputFormat format) {
    return size_t(std::find(kFlagPrecedence.begin(), kFlagPrecedence.end(), format) -
                  kFlagPrecedence.begin());
}

// The format flags a load has met: the one that wins so far, and whether the layout has any.
struct FlagsRead {
    bool layoutHasFlags = false;
    std::optional<OutputFormat> winner;

    // The equal-or-higher test makes the result depend on rank, not on reading order. Keys are
    // read Wav, MP3, WMA, OGG, FLAC, so with MP3 and FLAC both set, MP3 (rank 2) wins first and
    // FLAC (rank 1) does not replace it.
    void take(OutputFormat format, bool set) {
        // Set even for a flag that is off, so a layout with any flag key always decides Format.
        layoutHasFlags = true;
        if (set && (!winner || precedenceOf(format) >= precedenceOf(*winner))) winner = format;
    }
};

// A real with up to three decimals and no trailing zeros: "1.5", "0.1", "10".
std::string decimalText(float value) {
    if (!std::isfinite(value)) return "0";
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", double(value));
    std::string out = text;
    // Trailing zeros, then a bare point, are removed: "1.500" becomes "1.5" and "10.000" becomes
    // "10". A tiny negative value prints "-0.000" and ends as "0".
    while (out.back() == '0')
        out.pop_back();
    if (out.back() == '.') out.pop_back();
    return out == "-0" ? "0" : out;
}

// A decimal number as decimalText writes it (a point, never a comma, whatever the locale);
// fallback for anything else.
float parseDecimal(const std::string& text, float fallback) {
    // The sign is skipped, digits before the point accumulate, and those after scale by tenths:
    // "12.5" gives 12.5. A comma, a second point or a text with no digits ("-", ".") gives the
    // fallback, as does a digit met once whole has reached 1e9.
    size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    double whole = 0, scale = 1;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9' && whole < 1e9) {
            digits = true;
            if (point) scale /= 10;
            whole = point ? whole + (c - '0') * scale : whole * 10 + (c - '0');
        } else {
            return fallback;
        }
    }
    if (!digits) return fallback;
    return float(!text.empty() && text[0] == '-' ? -whole : whole);
}

// Strings are written as they are and bools as "1" or "0". Floats are written by decimalText when
// Decimal; otherwise they are rounded half to even, after scaling by 100 when Percent, so 0.5 is
// written "50". Other integers are written with to_string.
template <typename T> std::string memberText(const T& value, SettingsRepr repr) {
    if constexpr (std::is_same_v<T, std::string>)
        return value;
    else if constexpr (std::is_same_v<T, bool>)
        return value ? "1" : "0";
    else if constexpr (std::is_same_v<T, float>)
        return repr == SettingsRepr::Decimal
                   ? decimalText(value)
                   : std::to_string(RoundHalfEven(repr == SettingsRepr::Percent ? value * 100.0f : value));
    else
        return std::to_string(value);
}

// A format flag is "1" only for the current Format, so exactly one flag is written set.
std::string fileText(const AppSettingsData& s, const SettingsKey& entry) {
    return std::visit(
        [&](auto member) -> std::string {
            if constexpr (std::is_same_v<decltype(member), FormatFlag>)
                return s.Format == member.format ? "1" : "0";
            else
                return memberText(s.*member, entry.repr);
        },
        entry.field);
}

// The fallback is the defaults' own text, so a missing key goes through the same parse as a
// present one. A malformed integer falls back to the default's number, and that in turn to 0. A
// Percent default of 0.75 gives "75", so a file value of "abc" reads 75 and stores 0.75.
void readKey(AppSettingsData& s, const SettingsKey& entry, const IniFile& ini,
             const AppSettingsData& defaults, FlagsRead& flags) {
    const std::string fallback = fileText(defaults, entry);
    const std::string text = ini.readString(entry.section, entry.key, fallback);
    const auto number = [&] { return ParseIniInteger(text, ParseIniInteger(fallback, 0)); };
    std::visit(
        [&](auto member) {
            if constexpr (std::is_same_v<decltype(member), FormatFlag>) {
                flags.take(member.format, number() != 0);
            } else {
                auto& value = s.*member;
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::string>)
                    value = text;
                else if constexpr (std::is_same_v<T, bool>)
                    value = number() != 0;
                else if constexpr (std::is_same_v<T, float>)
                    value = entry.repr == SettingsRepr::Decimal
                                ? parseDecimal(text, parseDecimal(fallback, 0))
                            : entry.repr == SettingsRepr::Percent ? float(number()) / 100.0f
                                                                  : float(number());
                else
                    value = static_cast<T>(number()); // BitsPerSample keeps the low 16 bits
            }
        },
        entry.field);
}

// Whether a save writes the key: always, unless it is written only when set, the file lacks it
// and the value is the default.
bool savesKey(const AppSettingsData& s, const SettingsKey& entry, const IniFile& ini,
              const AppSettingsData& defaults) {
    // A key marked writtenOnceSet is saved if the file already has it, or if its value differs
    // from the default. The comparison uses the written text, so floats that print alike count as
    // equal.
    if (!entry.writtenOnceSet) return true;
    constexpr std::string_view kAbsent = "\n"; // no value read from a line holds a line break
    if (ini.readString(entry.section, entry.key, kAbsent) != kAbsent) return true;
    return fileText(s, entry) != fileText(defaults, entry);
}

bool isHexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

} // namespace

// "0x" or "0X" with 1 to 8 hex digits is taken as a 32-bit pattern, so "0xFFFFFFFF" gives -1.
// Otherwise the text is an optional sign and at most 10 decimal digits, which a long long holds
// without overflow; the range check then rejects "2147483648" but keeps "-2147483648". Empty text,
// a bare sign or "0x" alone give the fallback.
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

// nearbyint uses the default rounding mode, halves to even: 2.5 gives 2 and 3.5 gives 4. Values
// are clamped to the int32_t range first, and non-finite values give 0.
long long RoundHalfEven(float value) {
    if (!std::isfinite(value)) return 0;
    const double limit = double(std::numeric_limits<int32_t>::max());
    return static_cast<long long>(std::nearbyint(std::clamp(double(value), -limit - 1, limit)));
}

// Only even dB values from 0 to 20 have a factor, at index db/2, so 6 dB gives 1.99. Any other
// value gives 0, meaning no table entry.
float BoostTableFactor(int32_t db) {
    // Stored factors, not computed from the decibels: 6 dB is 1.99.
    static constexpr std::array<float, 11> kFactors{1.0f,  1.26f, 1.58f, 1.99f, 2.51f, 3.16f,
                                                    3.98f, 5.01f, 6.31f, 7.94f, 10.0f};
    if (db < 0 || db > 20 || db % 2 != 0) return 0;
    return kFactors[size_t(db / 2)];
}

// A dB value outside the table keeps the stored BoostFactor. A factor outside 1 to 10 then falls
// back to 1.
void BoostFactorFor(AppSettingsData& s) {
    const float factor = BoostTableFactor(s.BoostDb);
    if (factor != 0) s.BoostFactor = factor;
    if (s.BoostFactor > 10.0f || s.BoostFactor < 1.0f) s.BoostFactor = 1.0f;
}

// The layout is built once, on the first call, from the key table and default-constructed
// settings.
const SettingsLayout& StandardSettingsLayout() {
    static const SettingsLayout layout{kKeys, AppSettingsData{}};
    return layout;
}

// readKey assigns every member the layout names, so these seeds last only for members a layout
// leaves out.
void LoadSettings(AppSettingsData& s, const std::string& iniPath, const SettingsLayout& layout) {
    s.SampleRate = 44100;
    s.BitsPerSample = 16;
    s.Channels = 2;
    s.SortOrder = 1;
    s.Mp3BitRate = 128;
    s.Mp3Mode = 0;

    const IniFile ini(iniPath);
    FlagsRead flags;
    for (const SettingsKey& entry : layout.keys)
        readKey(s, entry, ini, layout.defaults, flags);
    // With no flag set the format is MP3. A layout with no flag keys leaves Format untouched.
    if (flags.layoutHasFlags) s.Format = flags.winner.value_or(OutputFormat::Mp3);

    s.PlayerVolume = std::clamp(s.PlayerVolume, 0.0f, 1.0f);
    s.ThresholdLevel = std::clamp(s.ThresholdLevel, 0.0f, 100.0f);
    s.SourceMixLevel = std::clamp(s.SourceMixLevel, 0.0f, 1.0f);
    s.MixedMixLevel = std::clamp(s.MixedMixLevel, 0.0f, 1.0f);
    if (s.RecordingSource.empty()) s.MixedSource.clear(); // a mix needs its source
    // The pre-roll in half seconds from 0 to 10; splits of less than nothing are off.
    s.PreRollSeconds = std::clamp(std::round(s.PreRollSeconds * 2.0f) / 2.0f, 0.0f, 10.0f);
    s.SplitMinutes = std::max(s.SplitMinutes, 0.0f);
    s.SplitMegabytes = std::max(s.SplitMegabytes, 0.0f);
    BoostFactorFor(s);
}

// Every chosen key is still set after one fails, because setString is evaluated before ok. A
// failure in setting or in saving gives the same message.
bool SaveSettings(const AppSettingsData& s, const std::string& iniPath, std::string& error,
                  const SettingsLayout& layout) {
    // Every key in memory, then the file written once: a large file is not rewritten per key.
    IniFile ini(iniPath);
    bool ok = true;
    for (const SettingsKey& entry : layout.keys)
        if (savesKey(s, entry, ini, layout.defaults))
            ok = ini.setString(entry.section, entry.key, fileText(s, entry)) && ok;
    if (ok && ini.save()) return true;
    error = "Unable to write to " + iniPath;
    return false;
}
