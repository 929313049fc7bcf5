/*
 * Holds the table of the five output formats and builds the encoders' argument lists. Lookups by
 * format, by file extension and for the main window's format line all scan the same fixed array.
 * The MP3 and OGG rows wrap their builders in lambdas that ignore the capture parameters. The FLAC
 * row's FlacRecordingCommand instead overwrites the settings from the capture parameters and then
 * splices raw-input options into BuildFlacCommand's list. Each builder sets pathIndex so that
 * text() can quote the output path.
 */
#include "engine/OutputFormats.h"

#include "engine/CaptureParams.h"
#include "platform/WmaWriter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace {

// lame's channel mode letter; a mode outside 0..3 records as plain stereo.
const char* Mp3ModeLetter(int32_t mode) {
    switch (mode) {
    case 1:
        return "j";
    case 2:
        return "d";
    case 3:
        return "m";
    default:
        return "s";
    }
}

// A real that holds a whole number in its shortest general form: 5, not 5.0.
std::string ShortReal(float value) {
    // %g keeps six significant digits, so 4.5 prints as "4.5" and 5.0 as "5"; 32 bytes hold any
    // float in this form.
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string channelWord(const AppSettingsData& s) {
    return s.Channels == 2 ? "stereo" : "mono";
}

// "44100Hz 16bit stereo"
std::string rateWidthAndChannels(const AppSettingsData& s) {
    return std::to_string(s.SampleRate) + "Hz " + std::to_string(s.BitsPerSample) + "bit " + channelWord(s);
}

std::string describeWav(const AppSettingsData& s) {
    return "WAV " + rateWidthAndChannels(s);
}

std::string describeFlac(const AppSettingsData& s) {
    return "FLAC " + rateWidthAndChannels(s);
}

std::string describeMp3(const AppSettingsData& s) {
    static constexpr std::array<const char*, 4> kModeWords{"stereo", "joint stereo", "dual channel", "mono"};
    // A mode in 0..3 names the MP3 channel mode; any other value falls back to the channel count,
    // e.g. Mp3Mode 7 with one channel gives "mono".
    const std::string word =
        (s.Mp3Mode >= 0 && s.Mp3Mode <= 3) ? kModeWords[size_t(s.Mp3Mode)] : channelWord(s);
    // VBR lines show no bit rate: Mp3Vbr with mode 1 gives "MP3   VBR  joint stereo", while CBR
    // 128 with mode 0 gives "MP3 128 kbps stereo".
    return s.Mp3Vbr ? "MP3   VBR  " + word : "MP3 " + std::to_string(s.Mp3BitRate) + " kbps " + word;
}

std::string describeWma(const AppSettingsData& s) {
    return "WMA " + std::to_string(s.WmaBitRate) + " kbps " + channelWord(s);
}

std::string describeOgg(const AppSettingsData& s) {
    // The line shows the quality as the whole number RoundHalfEven returns, while BuildOggCommand
    // passes the unrounded value through ShortReal.
    return s.OggQualityMode
               ? "OGG Quality - " + std::to_string(RoundHalfEven(s.OggQuality)) + " " + channelWord(s)
               : "OGG " + std::to_string(s.OggBitRate) + " kbps " + channelWord(s);
}

// One row per format, designated by field; a format that is not an encoder program leaves
// .encoder empty, one without a writer of its own leaves .writer empty.
const std::array<OutputFormatRow, 5> kRows{{
    {.format = OutputFormat::Wav,
     .name = "WAV",
     .extension = ".wav",
     .writtenBy = WriteMethod::PcmFile,
     .settingsRate = true,
     .describe = describeWav,
     .icon = "ImageWav",
     .iconColour = 0x3478d2,
     .properties = FormatProperties::WavHeader},
    {.format = OutputFormat::Mp3,
     .name = "MP3",
     .extension = ".mp3",
     .writtenBy = WriteMethod::EncoderProgram,
     .encoder = {.program = "lame",
                 .package = "lame",
                 .command = [](const AppSettingsData& s, const CaptureParams&,
                               const std::string& file) { return BuildMp3Command(s, file); }},
     .startFailure = "Could not start MP3 recording",
     .describe = describeMp3,
     .icon = "ImageMP3",
     .iconColour = 0xe27a1e,
     .properties = FormatProperties::MpegFrames},
    {.format = OutputFormat::Ogg,
     .name = "OGG",
     .extension = ".ogg",
     .writtenBy = WriteMethod::EncoderProgram,
     .encoder = {.program = "oggenc",
                 .package = "vorbis-tools",
                 .command = [](const AppSettingsData& s, const CaptureParams&,
                               const std::string& file) { return BuildOggCommand(s, file); }},
     .startFailure = "Could not start OGG recording",
     .describe = describeOgg,
     .icon = "ImageOgg",
     .iconColour = 0x3ca050,
     .properties = FormatProperties::OggNominal},
    {.format = OutputFormat::Wma,
     .name = "WMA",
     .extension = ".wma",
     .writtenBy = WriteMethod::InProcessWriter,
     .writer = {.create = createWmaWriter,
                .bitRate = [](const AppSettingsData& s) { return s.WmaBitRate * 1000; }},
     .startFailure = "Could not start WMA recording",
     .describe = describeWma,
     .icon = "ImageWMA",
     .iconColour = 0x8250be,
     .properties = FormatProperties::Plain},
    {.format = OutputFormat::Flac,
     .name = "FLAC",
     .extension = ".flac",
     .writtenBy = WriteMethod::EncoderProgram,
     .settingsRate = true,
     .encoder =
         {.program = "flac", .package = "flac", .command = FlacRecordingCommand, .wavHeaderFirst = false},
     .startFailure = "Could not start FLAC recording!",
     .describe = describeFlac,
     .icon = "ImageFlac",
     .iconColour = 0x1496a0,
     .properties = FormatProperties::SampleWidth},
}};

} // namespace

std::string EncoderCommand::text() const {
    std::string line = program;
    for (size_t i = 0; i < args.size(); ++i) {
        line += ' ';
        // flac's documented line carries two blanks after its first option.
        if (program == "flac" && i == 1 && args[0] == "-s") line += ' ';
        // Quoting changes only this display text; args keeps the path unquoted. A pathIndex of -1
        // matches no index.
        if (static_cast<int>(i) == pathIndex)
            line += '"' + args[i] + '"';
        else
            line += args[i];
    }
    return line;
}

EncoderCommand BuildMp3Command(const AppSettingsData& s, const std::string& file) {
    EncoderCommand c;
    c.program = "lame";
    if (s.Mp3Vbr)
        c.args = {"-v",
                  "-V",
                  std::to_string(s.Mp3Quality),
                  "-b",
                  std::to_string(s.Mp3MinBitRate),
                  "-B",
                  std::to_string(s.Mp3MaxBitRate)};
    else
        c.args = {"-b", std::to_string(s.Mp3BitRate)};
    // In both modes the channel mode, lame's "-" for standard input and the file follow the rate
    // options.
    c.args.insert(c.args.end(), {"-m", Mp3ModeLetter(s.Mp3Mode), "-", file});
    // The file is last, e.g. CBR 128 gives {-b, 128, -m, j, -, file} with pathIndex 5.
    c.pathIndex = static_cast<int>(c.args.size()) - 1;
    return c;
}

EncoderCommand BuildOggCommand(const AppSettingsData& s, const std::string& file) {
    EncoderCommand c;
    c.program = "oggenc";
    if (s.OggQualityMode)
        c.args = {"-q", ShortReal(s.OggQuality)};
    else
        c.args = {"-b", std::to_string(s.OggBitRate)};
    // oggenc takes -o file before the "-" input, so the path is second to last: quality mode gives
    // {-q, 4.5, -o, file, -} with pathIndex 3.
    c.args.insert(c.args.end(), {"-o", file, "-"});
    c.pathIndex = static_cast<int>(c.args.size()) - 2;
    return c;
}

EncoderCommand BuildFlacCommand(const AppSettingsData& s, const std::string& file) {
    EncoderCommand c;
    c.program = "flac";
    // FlacCompression n becomes the option -n; "-" reads standard input and the path comes last.
    c.args = {"-s",
              "-" + std::to_string(s.FlacCompression),
              "--channels=" + std::to_string(s.Channels),
              "--bps=" + std::to_string(s.BitsPerSample),
              "--sample-rate=" + std::to_string(s.SampleRate),
              "-",
              "-o",
              file};
    c.pathIndex = static_cast<int>(c.args.size()) - 1;
    return c;
}

EncoderCommand FlacRecordingCommand(const AppSettingsData& s, const CaptureParams& p,
                                    const std::string& file) {
    // The command describes the converted samples, whatever the settings file holds.
    AppSettingsData described = s;
    // These overwrite the settings' channels, rate and width, so the options describe the
    // converted blocks even when the settings say otherwise.
    described.Channels = p.channels;
    described.SampleRate = p.outputRateHz;
    described.BitsPerSample = p.bitsPerSample;
    // flac takes --channels/--bps/--sample-rate only for raw input: the blocks go without a
    // header, described by these options.
    EncoderCommand command = BuildFlacCommand(described, file);
    const std::vector<std::string> raw = {"--force-raw-format", "--endian=little",
                                          p.eightBit ? "--sign=unsigned" : "--sign=signed"};
    int input = 0;
    // Finds the "-" input; if it were absent, input would reach args.size() and the options would
    // be appended.
    while (input < static_cast<int>(command.args.size()) && command.args[input] != "-")
        ++input;
    command.args.insert(command.args.begin() + input, raw.begin(), raw.end());
    // With BuildFlacCommand's list, "-" is at index 5 and the path at 7, so after three insertions
    // the path moves to 10.
    if (command.pathIndex >= input) command.pathIndex += static_cast<int>(raw.size());
    return command;
}

// The span views the static array, so it stays valid for the program's lifetime.
std::span<const OutputFormatRow> OutputFormatRows() {
    return kRows;
}

const OutputFormatRow& FormatRow(OutputFormat format) {
    const auto row =
        std::find_if(kRows.begin(), kRows.end(), [&](const auto& r) { return r.format == format; });
    // A format with no row yields the MP3 row; the recursion ends because MP3 is in kRows.
    return row != kRows.end() ? *row : FormatRow(OutputFormat::Mp3);
}

const OutputFormatRow* FormatRowOfFile(const std::string& name) {
    // The extension starts at the last dot, so "take.1.WAV" gives ".wav", and a name with no dot
    // matches nothing.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return nullptr;
    std::string ext = name.substr(dot);
    // Each byte is passed as unsigned char, which keeps std::tolower defined for bytes above 127.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const OutputFormatRow& row : kRows)
        if (ext == row.extension) return &row;
    return nullptr;
}

const char* FormatExtension(OutputFormat format) {
    return FormatRow(format).extension;
}

FormatDescription DescribeFormat(const AppSettingsData& s) {
    // Through FormatRow's fallback, an unknown Format shows the MP3 line and icon.
    const OutputFormatRow& row = FormatRow(s.Format);
    return {row.describe(s), row.icon};
}
