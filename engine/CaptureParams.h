#pragma once
// The capture parameters derived from the settings each time the capture opens. Whatever the
// settings hold, the values describe the blocks the conversion really produces: channels is 1 or
// 2, bitsPerSample 8 or 16, outputRateHz the rate of the converted samples, and blockAlign and
// byteRate follow from them. A WAV header or an encoder's raw-format options built from these
// values always describe the data written.
#include "config/AppSettings.h"

#include <cstdint>

struct CaptureParams {
    int32_t captureRateHz = 44100;
    uint16_t CaptureBlockFrames = 4410; // frames per 0.1 s capture buffer
    uint16_t OutputBlockFrames = 4410;  // frames per converted block
    uint16_t FftSize = 4096;            // samples per channel for the spectrum
    int32_t CaptureBufferBytes = 17640; // CaptureBlockFrames x 4
    int32_t OutputBlockBytes = 17640;
    uint16_t blockAlign = 4;      // channels x bitsPerSample / 8, for the WAV header
    int32_t byteRate = 176400;    // outputRateHz x blockAlign, for the WAV header
    int32_t channels = 2;         // output channels
    int32_t outputRateHz = 44100; // rate of the converted samples
    uint16_t bitsPerSample = 16;  // width of the converted samples
    bool eightBit = false;        // 8-bit output forms (WAV or FLAC with 8 bits)
    int32_t decimation = 1;       // 1, or 2 (22050 Hz) / 4 (11025 Hz) for WAV and FLAC
};

CaptureParams ComputeCaptureParams(const AppSettingsData& s);
