#pragma once
// The earlier edition's texts that follow the settings: the main window's format labels (with
// the places the longer words push them to) and the conversion's menu caption.
#include "config/AppSettings.h"

#include <string>

struct ClassicFormatLabels {
    std::string format;   // LabWavMP3: "WAV", "MP3" or "WMA"
    std::string iconName; // the picture in ImageFormat: "ImageWav", "ImageMP3" or "ImageWMA"
    std::string rateText; // LabRate
    int rateX = 175;
    bool bitsVisible = false; // LabBits, WAV only
    std::string bitsText;
    std::string stereoText; // LabStereo
    int stereoX = 246;
};
ClassicFormatLabels DescribeClassicFormat(const AppSettingsData& s);

// "转换为 MP3 (128 kbps)", or with VBR "转换为 MP3 (32-320 kbps)".
std::string ClassicConvertCaption(const AppSettingsData& s);
