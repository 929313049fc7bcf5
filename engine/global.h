#pragma once
// The encoder command lines: lame, oggenc and flac with their arguments, built from the
// settings and the output path. The process is started from the argument list; text() is the
// same command as one line, for display and tests.
#include "config/AppSettings.h"

#include <string>
#include <vector>

struct EncoderCommand {
    std::string program;           // "lame", "oggenc" or "flac"
    std::vector<std::string> args; // without the program
    int pathIndex = -1;            // the output path's index in args (quoted by text()); -1: none
    // program + args, joined as the encoder's documented command line, the path in double quotes
    std::string text() const;
};

EncoderCommand BuildMp3Command(const AppSettingsData& s, const std::string& file);
EncoderCommand BuildOggCommand(const AppSettingsData& s, const std::string& file);
// The FLAC line as configured; the sink adds the raw-input options that flac needs for a
// header-less feed (see WavRecord.cpp).
EncoderCommand BuildFlacCommand(const AppSettingsData& s, const std::string& file);
