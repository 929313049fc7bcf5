#pragma once
// In this file: `CompressedAudioHeader` and `ReadCompressedAudioHeader`.
// The length, rate and channel count of MP3, FLAC and Ogg Vorbis files read from their own
// headers, without the audio decoder: the file list shows the length of every recording in the
// folder, and reading them should not load FFmpeg.
//
// - MP3 (MPEG-1, 2 and 2.5 layer III): the frame count of the encoder's tag frame ("Xing" or
//   "Info") when it has one that agrees with the file's size, otherwise the frames counted by
//   walking their headers. An ID3v2 tag at the start and an ID3v1 tag at the end are skipped;
//   the walk stops at the first bytes that are not a frame of the same stream.
// - FLAC: the total samples and rate of the STREAMINFO block.
// - Ogg Vorbis: the rate of the identification header and the granule position of the stream's
//   last page.
// The kind is told by the file's content, not its name.
#include <string>

struct CompressedAudioHeader {
    int rateHz = 0;
    int channels = 0;
    double seconds = 0;
};

// False for anything else (another format or codec, a header that is damaged or does not say
// the length), which the decoder then reads.
bool ReadCompressedAudioHeader(const std::string& path, CompressedAudioHeader& header);
