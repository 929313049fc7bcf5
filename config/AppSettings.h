#pragma once
// In this file: `AppSettingsData`, `OutputFormat` and the settings file's key tables.
// The program-wide settings record and its INI file (velqoron.ini beside the program, or under
// $XDG_CONFIG_HOME/velqoron/ when the program's folder cannot be written).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

// The output formats; what each one is (extension, writer, icon, ...) is its row in
// engine/OutputFormats.cpp.
enum class OutputFormat { Wav, Mp3, Ogg, Wma, Flac };

struct AppSettingsData {
    std::string Folder; // [Folder] Name
    // The file holds one flag per format: [WAV Settings] Wav, [MP3 Settings] MP3, [WMA Settings]
    // WMA, [OGG Settings] OGG, [FLAC Settings] FLAC (see FormatFlag).
    OutputFormat Format = OutputFormat::Mp3;
    int32_t SampleRate = 44100;   // [WAV Settings] SamplePerSecond
    uint16_t BitsPerSample = 16;  // [WAV Settings] BitPerSample
    int32_t Mp3BitRate = 128;     // [MP3 Settings] BitRate
    int32_t Mp3Mode = 0;          // [MP3 Settings] Mode
    bool Mp3Vbr = false;          // [MP3 Settings] VBR
    int32_t Mp3MinBitRate = 96;   // [MP3 Settings] MinBitRate
    int32_t Mp3MaxBitRate = 256;  // [MP3 Settings] MaxBitRate
    int32_t Mp3Quality = 4;       // [MP3 Settings] MP3Quality
    int32_t WmaBitRate = 128;     // [WMA Settings] WMARate
    int32_t OggBitRate = 128;     // [OGG Settings] OggRate
    bool OggQualityMode = false;  // [OGG Settings] Quality Mode
    float OggQuality = 0;         // [OGG Settings] OggQuality
    int32_t FlacCompression = 0;  // [FLAC Settings] Compression
    int32_t Channels = 2;         // [Settings] Channels
    int32_t SortOrder = 1;        // [Settings] Sort
    float PlayerVolume = 0.01f;   // [Settings] Volume (percent in the file)
    bool FileListVisible = false; // [Settings] FileList
    int32_t BoostDb = 0;          // [Settings] Sound Boost
    bool ThresholdOn = false;     // [Threshold] Value
    float ThresholdLevel = 50;    // [Threshold] Level
    int32_t ThresholdAction = 1;  // [Threshold] Mode
    float ReleaseTime = 1;        // [Threshold] Release
    bool TagRecordings = false;   // [Tags] Tag Recordings: a finished recording gets its date and source
    // [Recording Source] Source: the server's name of the source recorded; empty follows the
    // default source. [Recording Source] Mixed With: an output's monitor mixed into the recording
    // with it. Source Level and Mixed Level: each part's level in the mix (percent in the file).
    std::string RecordingSource;
    std::string MixedSource;
    float SourceMixLevel = 1.0f;
    float MixedMixLevel = 1.0f;
    // [Recording] Pre-roll: seconds of sound from before a recording starts that it begins with
    // (0 to 10 in half seconds; 0 keeps none). Split Minutes and Split MB: a recording goes on
    // in the next file every so many minutes or megabytes (MiB); 0 never splits.
    float PreRollSeconds = 0;
    float SplitMinutes = 0;
    float SplitMegabytes = 0;
    // [Desktop] Tray Icon: a tray icon shows the recorder's state and offers its commands.
    // [Desktop] Keep Recording In Tray: closing or minimising the window while recording hides it
    // into the tray (the icon is then shown too). [Desktop] Notifications: the desktop is told when
    // a recording ends by itself while the window is not in front. The file gets these keys only
    // once one of them is set, so a file without the section is saved as it always was.
    bool TrayIcon = false;
    bool KeepRecordingInTray = false;
    bool DesktopNotifications = false;
    // [Recording] Name Template: how new recordings are named ({date}, {time}, {n}, {source});
    // empty gives the numbered names.
    std::string NameTemplate;
    // [Schedule] Start and Stop: an armed recording's start and stop as local times
    // ("yyyy-MM-dd HH:mm:ss"); an empty Start with a Stop ends the running recording then.
    std::string ScheduleStart, ScheduleStop;
    // Kept only by layouts that have keys for them (the earlier edition's file).
    bool Mp3Copyright = false; // MP3 copyright flag
    bool Mp3Original = false;  // MP3 original flag
    bool Mp3Private = false;   // MP3 private flag
    int32_t WmaChannels = 2;   // WMA channel count, 1 or 2

    float BoostFactor = 3.0f; // derived from BoostDb, never stored
    // The stored output folder when it did not exist at the start (a disk that is not plugged
    // in), and the folder recorded into in its place: the stored choice is saved again as long
    // as Folder is that stand-in.
    std::string UnavailableFolder, FolderStandIn;
};

// A real rounded to a whole number, halves to the even neighbour, as the file holds it; 0 for a
// value that is not finite.
long long RoundHalfEven(float value);

// The linear factor for a decibel value, or 0 when the value is not in the table.
float BoostTableFactor(int32_t db);
// Looks BoostDb up in the table: an unknown value leaves BoostFactor as it was; a factor
// outside 1..10 then becomes 1.
void BoostFactorFor(AppSettingsData& s);

// An integer key's text: "0x"/"0X" followed by hex digits (longer than two characters in all) or
// an optionally signed decimal number; anything else gives fallback.
int32_t ParseIniInteger(std::string_view text, int32_t fallback);

// How a field is held in the file.
enum class SettingsRepr {
    Plain,       // text, boolean "1"/"0" or decimal integer
    WholeNumber, // a real written rounded and read back as an integer
    Percent,     // a real 0..1 written as a rounded percentage
    Decimal,     // a real written with up to three decimals ("1.5"), read as written
};
// A key that holds one format's flag: "1" for the output format, "0" for the others. A file
// edited by hand may set several flags (or none): loading takes the last one set in the order
// WAV, FLAC, MP3, WMA, OGG, and MP3 when the layout has flags but none is set.
struct FormatFlag {
    OutputFormat format;
};
using SettingsField =
    std::variant<std::string AppSettingsData::*, bool AppSettingsData::*, int32_t AppSettingsData::*,
                 uint16_t AppSettingsData::*, float AppSettingsData::*, FormatFlag>;
struct SettingsKey {
    const char* section;
    const char* key;
    SettingsField field;
    SettingsRepr repr = SettingsRepr::Plain;
    // Written only while it differs from the layout's default or the file already holds it, so
    // that a file from before the key existed is saved as it always was.
    bool writtenOnceSet = false;
};
// A settings file's layout: its keys in the order they are read and written, and the values a
// missing key takes. Fields without a key keep the defaults.
struct SettingsLayout {
    std::span<const SettingsKey> keys;
    AppSettingsData defaults;
};
// velqoron.ini: English sections and keys.
const SettingsLayout& StandardSettingsLayout();

// Fills s from the file; a missing file, section or key gives the layout's defaults.
void LoadSettings(AppSettingsData& s, const std::string& iniPath,
                  const SettingsLayout& layout = StandardSettingsLayout());
// Writes every key in order (a key marked writtenOnceSet only as that says). On failure returns
// false and sets error to "Unable to write to <path>"; keys after the failing one are not written.
bool SaveSettings(const AppSettingsData& s, const std::string& iniPath, std::string& error,
                  const SettingsLayout& layout = StandardSettingsLayout());
