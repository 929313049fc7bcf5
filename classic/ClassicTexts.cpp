/*
 * Builds the main window's format line from the settings: the format name and icon from the format
 * table, then the rate, sample width and channel texts, and the x places that longer texts need.
 * It also builds the conversion menu's caption. QT_TRANSLATE_NOOP only marks a string and keeps
 * its source text, so the window translates the channel words later under the context
 * "ClassicTexts".
 */
#include "classic/ClassicTexts.h"

#include "engine/OutputFormats.h"

#include <QtGlobal>

namespace {

// One channel gives the one-channel word; any other count, 0 included, gives the two-channel word.
const char* channelWord(int channels) {
    return channels == 1 ? QT_TRANSLATE_NOOP("ClassicTexts", "单音")
                         : QT_TRANSLATE_NOOP("ClassicTexts", "立体声");
}

} // namespace

ClassicFormatLabels DescribeClassicFormat(const AppSettingsData& s) {
    ClassicFormatLabels l;
    const OutputFormatRow& row = FormatRow(s.Format);
    l.format = row.name;
    l.iconName = row.icon;
    switch (s.Format) {
    case OutputFormat::Wav:
        l.rateText = std::to_string(s.SampleRate) + " Hz";
        l.rateX = 164;
        l.bitsVisible = true;
        l.bitsText = std::to_string(s.BitsPerSample) + " bit";
        l.stereoText = channelWord(s.Channels);
        break;
    case OutputFormat::Wma:
        l.rateText = std::to_string(s.WmaBitRate) + " kbps";
        l.stereoText = channelWord(s.WmaChannels);
        break;
    default: // MP3; the other edition's formats never are active here
        if (s.Mp3Vbr) {
            // With VBR the rate reads as a range, e.g. a minimum of 32 and a maximum of 320 give
            // "32-320 kbps", and the wider text starts further right.
            l.rateText = std::to_string(s.Mp3MinBitRate) + "-" + std::to_string(s.Mp3MaxBitRate) + " kbps";
            l.rateX = 170;
        } else {
            l.rateText = std::to_string(s.Mp3BitRate) + " kbps";
        }
        // Modes 1 and 2 get words of their own. Mode 3 counts as one channel, and mode 0 or any
        // other value counts as two.
        if (s.Mp3Mode == 1 || s.Mp3Mode == 2) {
            // The longer words move both labels to the left.
            l.stereoText = s.Mp3Mode == 1 ? QT_TRANSLATE_NOOP("ClassicTexts", "联合立体声")
                                          : QT_TRANSLATE_NOOP("ClassicTexts", "双声道");
            l.rateX = 153;
            l.stereoX = 224;
        } else {
            l.stereoText = channelWord(s.Mp3Mode == 3 ? 1 : 2);
        }
        break;
    }
    return l;
}

std::string ClassicConvertCaption(const AppSettingsData& s) {
    const std::string rate = s.Mp3Vbr
                                 ? std::to_string(s.Mp3MinBitRate) + "-" + std::to_string(s.Mp3MaxBitRate)
                                 : std::to_string(s.Mp3BitRate);
    return std::string(QT_TRANSLATE_NOOP("ClassicTexts", "转换为 MP3 (")) + rate + " kbps)";
}
