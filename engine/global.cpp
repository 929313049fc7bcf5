/*
 * Builds the argument lists for the three encoders from the settings and an output path, and
 * records in pathIndex which argument is that path. Each builder fills an EncoderCommand, and
 * text() later joins the program and its arguments into one line, quoting only the argument at
 * pathIndex.
 */
#include "engine/global.h"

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
    char text[32];
    // %g keeps six significant digits, so a quality of 0.1f, held as 0.100000001…, prints as 0.1,
    // and 5.0f prints as 5.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

} // namespace

std::string EncoderCommand::text() const {
    std::string line = program;
    for (size_t i = 0; i < args.size(); ++i) {
        line += ' ';
        // flac's documented line carries two blanks after its first option.
        if (program == "flac" && i == 1 && args[0] == "-s") line += ' ';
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
    // For lame the output file comes last, after the lone "-", so pathIndex is the final index: 5
    // for a fixed bit rate, 10 for VBR.
    c.args.insert(c.args.end(), {"-m", Mp3ModeLetter(s.Mp3Mode), "-", file});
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
    c.args.insert(c.args.end(), {"-o", file, "-"});
    // Here the path sits before the trailing "-". With "-q 4" the list has five entries, and the
    // path is index 3.
    c.pathIndex = static_cast<int>(c.args.size()) - 2;
    return c;
}

EncoderCommand BuildFlacCommand(const AppSettingsData& s, const std::string& file) {
    EncoderCommand c;
    c.program = "flac";
    c.args = {"-s",
              "-" + std::to_string(s.FlacCompression),
              "--channels=" + std::to_string(s.Channels),
              "--bps=" + std::to_string(s.BitsPerSample),
              "--sample-rate=" + std::to_string(s.SampleRate),
              "-",
              "-o",
              file};
    // flac's list always has eight entries, so the path is index 7.
    c.pathIndex = static_cast<int>(c.args.size()) - 1;
    return c;
}
