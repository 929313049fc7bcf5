// Converts one WAV file to MP3 with the list's conversion engine and the default MP3 settings,
// block by block as the conversion dialog does: the whole-process half of
// convert_vs_lame.sh, which compares it with lame run alone on the same file.
//
//     bench_convert_file in.wav out.mp3
#include "files/Mp3Conversion.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s in.wav out.mp3\n", argv[0]);
        return 2;
    }
    AppSettingsData settings; // 128 kbps, stereo: the recording's default MP3 settings
    Mp3Conversion conversion;
    conversion.start(createFfmpegPcmFileReader(), argv[1], argv[2], settings);
    if (!conversion.encoderStarted()) {
        std::fprintf(stderr, "Could not start encoding: %s\n", conversion.encoderError().c_str());
        return 1;
    }
    while (conversion.active())
        if (!conversion.step()) break;
    while (!conversion.drained(20)) {
    }
    const Result finished = conversion.finish();
    if (!finished) {
        std::fprintf(stderr, "%s\n", finished.error.c_str());
        return 1;
    }
    return 0;
}
