#pragma once
// The interface of the in-process MP3 encoder library liblame_enc.so: a 331-byte little-endian
// configuration record and six entry points with C linkage. The program loads the library at run
// time (classic/LameLibrary.h); the library itself is built from classic/lame_enc/.
//
// A stream is created from a record, fed chunks of interleaved 16-bit samples, finished (the
// last MP3 bytes), then closed. The library is thread-safe per stream; different streams may be
// used from different threads.
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t BeError;   // 0 for success, else one of kBeErr*
typedef uintptr_t BeStream; // opaque stream handle, never 0 for a live stream

enum {
    kBeErrSuccessful = 0,
    kBeErrInvalidFormat = 1,           // the record is not a LAME configuration of this layout
    kBeErrInvalidFormatParameters = 2, // the encoder refuses the record's values
    kBeErrNoMoreHandles = 3,           // no memory for another stream
    kBeErrInvalidHandle = 4,           // not a live stream
    kBeErrBufferTooSmall = 5,          // more samples than one chunk, or a file that cannot be written
};

enum {
    kBeConfigLame = 256,  // dwConfig of the layout below
    kBeConfigVersion = 1, // dwStructVersion
    kBeConfigSize = 331,  // dwStructSize
    kBeModeStereo = 0,    // nMode values
    kBeModeJointStereo = 1,
    kBeModeDualChannel = 2,
    kBeModeMono = 3,
    kBeNoPreset = -1,    // nPreset
    kBeVbrMethodAbr = 4, // nVbrMethod: average bit rate of dwVbrAbr_bps; other values: true VBR
};

#pragma pack(push, 1)
// Flags (the b* fields) are 32-bit values: 0 is false, anything else (usually all bits set) true.
typedef struct BeConfig {
    uint32_t dwConfig;        // kBeConfigLame
    uint32_t dwStructVersion; // kBeConfigVersion
    uint32_t dwStructSize;    // kBeConfigSize
    uint32_t dwSampleRate;    // input rate in Hz
    uint32_t dwReSampleRate;  // output rate in Hz; 0: the input rate (the nearest MPEG rate below)
    int32_t nMode;            // kBeMode*; mono takes one input channel, the others two
    uint32_t dwBitrate;       // kbit/s; the minimum when VBR is on
    uint32_t dwMaxBitrate;    // kbit/s, maximum under VBR
    int32_t nPreset;          // kBeNoPreset
    uint32_t dwMpegVersion;   // informational: the encoder derives the version from the rate
    uint32_t dwPsyModel;
    uint32_t dwEmphasis;
    uint32_t bPrivate;
    uint32_t bCRC;
    uint32_t bCopyright;
    uint32_t bOriginal;
    uint32_t bWriteVBRHeader; // reserve the first frame for the header beWriteVBRHeader fills
    uint32_t bEnableVBR;
    int32_t nVBRQuality;   // 0 (best) .. 9
    uint32_t dwVbrAbr_bps; // bit/s for the average bit rate method
    int32_t nVbrMethod;
    uint32_t bNoRes; // no bit reservoir: every frame decodes on its own
    uint32_t bStrictIso;
    uint16_t nQuality; // low byte the quality 0..9, high byte its complement; else default
    uint8_t reserved[237];
} BeConfig;

typedef struct BeVersion {
    uint8_t libraryMajor;
    uint8_t libraryMinor;
    uint8_t encoderMajor;
    uint8_t encoderMinor;
    uint8_t day; // build date
    uint8_t month;
    uint16_t year;
    char homepage[129];
    uint8_t reserved[127];
} BeVersion;
#pragma pack(pop)

// Creates a stream; samplesPerChunk is the number of 16-bit samples (all channels) to pass per
// beEncodeChunk, outputBufferBytes the size of the output buffer every call needs.
BeError beInitStream(const BeConfig* config, uint32_t* samplesPerChunk, uint32_t* outputBufferBytes,
                     BeStream* stream);
// Encodes sampleCount interleaved samples (at most one chunk, whole frames); writes the MP3 bytes
// now available to output and their count to outputBytes (often 0).
BeError beEncodeChunk(BeStream stream, uint32_t sampleCount, const int16_t* samples, uint8_t* output,
                      uint32_t* outputBytes);
// Flushes the encoder: the last MP3 bytes.
BeError beDeinitStream(BeStream stream, uint8_t* output, uint32_t* outputBytes);
// Releases the stream. Its state stays with the library until the next close, so that
// beWriteVBRHeader can still fill in the header of the file it wrote.
BeError beCloseStream(BeStream stream);
void beVersion(BeVersion* version);
// Writes the VBR header (frame count, encoder delay and padding) into the first frame of path,
// the MP3 file written from the most recently closed stream, which must have had bWriteVBRHeader.
BeError beWriteVBRHeader(const char* path);

#ifdef __cplusplus
}
#endif
