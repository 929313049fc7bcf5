#pragma once
// In this file: `OutputFormatRow`, `FormatRow` and the encoders' command lines.
// The table of output formats: one row per format says what the format is (its name and
// extension), how a recording in it is written (a PCM file of our own, an encoder program fed
// on standard input, or a writer in the process), the command line of its encoder, its line in
// the main window, its icon and how its files' properties are read. The sinks, the capture
// parameters, the file list, the properties, the icons, the format dialog and --help read it;
// the settings file's format flags map onto AppSettingsData::Format in config/AppSettings.cpp.
// dist/install.cmake reads the encoders' packages from the rows in OutputFormats.cpp.
#include "config/AppSettings.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class WmaWriter;
struct CaptureParams;

// An encoder's command line: the program with its arguments, built from the settings and the
// output path. The process is started from the argument list; text() is the same command as one
// line, for display and tests.
struct EncoderCommand {
    std::string program;           // "lame", "oggenc" or "flac"
    std::vector<std::string> args; // without the program
    int pathIndex = -1;            // the output path's index in args (quoted by text()); -1: none
    // program + args, joined as the encoder's documented command line, the path in double quotes
    std::string text() const;
};

EncoderCommand BuildMp3Command(const AppSettingsData& s, const std::string& file);
EncoderCommand BuildOggCommand(const AppSettingsData& s, const std::string& file);
// The FLAC line as configured; a recording adds the raw-input options that flac needs for a
// header-less feed (FlacRecordingCommand).
EncoderCommand BuildFlacCommand(const AppSettingsData& s, const std::string& file);
// The FLAC line for the capture's converted blocks: their channels, rate and width, read raw.
EncoderCommand FlacRecordingCommand(const AppSettingsData& s, const CaptureParams& p,
                                    const std::string& file);

enum class WriteMethod {
    PcmFile,         // the WAV writer of the sinks
    EncoderProgram,  // an encoder process fed on standard input
    InProcessWriter, // a writer object in the process
};

// How the properties of a file of the format are read (files/Prop.cpp). Each reads the
// decoder's stream information; they differ in what they add.
enum class FormatProperties {
    WavHeader,   // the sample width from a PCM header, else from the data rate
    SampleWidth, // the decoder's sample width
    Plain,       // bit rate, rate and channels only
    MpegFrames,  // rate, channels and VBR from the first MPEG frames
    OggNominal,  // the nominal bit rate from ogginfo
};

struct EncoderProgramRow {
    const char* program = nullptr; // started by name from the PATH
    const char* package = nullptr; // the Debian package that installs it (the .deb depends on it)
    // The command for a recording of the capture's converted blocks into file.
    EncoderCommand (*command)(const AppSettingsData&, const CaptureParams&,
                              const std::string& file) = nullptr;
    // The blocks follow a WAV header of unknown length (else the command describes them).
    bool wavHeaderFirst = true;
};

struct InProcessWriterRow {
    std::unique_ptr<WmaWriter> (*create)() = nullptr;
    int (*bitRate)(const AppSettingsData&) = nullptr; // bit/s
};

struct OutputFormatRow {
    OutputFormat format;
    const char* name = nullptr;      // "MP3": the word of its messages
    const char* extension = nullptr; // ".mp3", lower case
    WriteMethod writtenBy = WriteMethod::PcmFile;
    // Records at the settings' sample rate and width; other formats record 44100 Hz, 16 bits.
    bool settingsRate = false;
    EncoderProgramRow encoder = {}; // EncoderProgram only
    InProcessWriterRow writer = {}; // InProcessWriter only
    // The message when the encoder or writer cannot start (a PCM file's messages name the file).
    const char* startFailure = nullptr;
    // The main window's format line, e.g. "MP3 128 kbps stereo".
    std::string (*describe)(const AppSettingsData&) = nullptr;
    const char* icon = nullptr; // the skin picture's name, 16 x 16
    uint32_t iconColour = 0;    // 0xRRGGBB: the band the picture is drawn with
    FormatProperties properties = FormatProperties::Plain;
};

// Every format, in the order the program names them: WAV, MP3, OGG, WMA, FLAC.
std::span<const OutputFormatRow> OutputFormatRows();
const OutputFormatRow& FormatRow(OutputFormat format);
// The row whose extension the name ends in, in any letter case; nullptr for none.
const OutputFormatRow* FormatRowOfFile(const std::string& name);
// ".wav", ".mp3", ".ogg", ".wma", ".flac"
const char* FormatExtension(OutputFormat format);

struct FormatDescription {
    std::string text;     // e.g. "MP3 128 kbps stereo"
    std::string iconName; // "ImageWav", "ImageFlac", "ImageMP3", "ImageWMA", "ImageOgg"
};
// The description of the current output format; the main window shows text and icon, and the
// hint "Format Settings:\r" + text.
FormatDescription DescribeFormat(const AppSettingsData& s);
