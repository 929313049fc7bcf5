#pragma once
// In this file: `ClassicFormatSelection` and the format dialog's lists.
// The earlier edition's format dialog as data: its lists in order, the items the controls show
// for the settings, and the settings the chosen items give when it closes. The window only maps
// these indices to its controls.
#include "config/AppSettings.h"

#include <QtGlobal>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ClassicListItem {
    const char* text;
    int value;
};

// The lists of the dialog, each in the order it shows.
struct ClassicFormatLists {
    static const std::array<ClassicListItem, 14> kMp3BitRates; // "32" .. "320", also min and max
    static const std::array<ClassicListItem, 3> kMp3Modes;     // 立体声 0, 联合立体声 1, 单声道 3
    static const std::array<ClassicListItem, 5> kWavRates;     // "96000 Hz" .. "11025 Hz "
    static const std::array<ClassicListItem, 2> kChannels;     // 立体声 2, 单声道 1 (WAV and WMA)
    static const std::array<ClassicListItem, 2> kWavBits;      // "16 bit" 16, "8  bit" 8
};

// Item indices of the controls.
struct ClassicFormatSelection {
    OutputFormat format = OutputFormat::Mp3; // MP3, WAV or WMA: the radio group's choice
    int mp3BitRate = 0, mp3MinBitRate = 0, mp3MaxBitRate = 0, mp3Mode = 0;
    bool vbr = false;
    int vbrQuality = 0; // the track bar, 0..8
    bool copyright = false, original = false, privateFlag = false;
    int wavRate = 0, wavChannels = 0, wavBits = 0;
    int wmaChannels = 0;
    std::vector<int> wmaRatesKbps; // the WMA rate list as filled
    int wmaRate = 0;
};

// The items for the settings: each found by value, a value outside its list gives the first item
// (the maximum bit rate: the last). wmaRatesBps: what the WMA encoder offers at 44100 Hz for the
// WMA channel count.
ClassicFormatSelection ClassicFormatShow(const AppSettingsData& s, const std::vector<int>& wmaRatesBps);
// Refills the WMA rate list (kbit/s) and selects the item equal to rateKbps, else the first.
// Returns false when the encoder offers no rate ("找不到编码器": the program ends).
bool ClassicFillWmaRates(ClassicFormatSelection& selection, const std::vector<int>& wmaRatesBps,
                         int rateKbps);

inline constexpr const char* kClassicUnsupportedFormatText =
    QT_TRANSLATE_NOOP("ClassicFormatModel", "不支持的格式!");
inline constexpr const char* kClassicNoEncoderText = QT_TRANSLATE_NOOP("ClassicFormatModel", "找不到编码器");

// Writes the chosen items into s. A 96000 or 48000 Hz rate whose width and channels are not in
// the device's format mask becomes 44100 and the result is kClassicUnsupportedFormatText.
std::optional<std::string> ClassicFormatClose(const ClassicFormatSelection& selection,
                                              uint32_t deviceFormatMask, AppSettingsData& s);
