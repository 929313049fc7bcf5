#include "engine/CaptureParams.h"

#include "engine/OutputFormats.h"

namespace {

// The rate-dependent values for formats that record at the settings' rate (WAV and FLAC). 44100 and any value
// outside the legal set leave the 44.1 kHz defaults in place (and so an output rate of 44100).
void applySampleRate(int32_t sampleRateHz, CaptureParams& p) {
    switch (sampleRateHz) {
    case 48000:
        p.captureRateHz = 48000;
        p.CaptureBlockFrames = p.OutputBlockFrames = 4800;
        break;
    case 96000:
        p.captureRateHz = 96000;
        p.CaptureBlockFrames = p.OutputBlockFrames = 9600;
        p.FftSize = 8192;
        break;
    case 22050:
        p.OutputBlockFrames = 2205;
        p.decimation = 2;
        break;
    case 11025:
        p.OutputBlockFrames = 1102;
        p.decimation = 4;
        break;
    default:
        break;
    }
}

} // namespace

CaptureParams ComputeCaptureParams(const AppSettingsData& s) {
    CaptureParams p; // 44100 Hz, 4410 frames, FFT 4096
    // The converter writes mono for 1 and stereo otherwise; sizing with any other count would
    // overrun the output block.
    p.channels = s.Channels == 1 ? 1 : 2;

    const bool settingsRate = FormatRow(s.Format).settingsRate;
    if (settingsRate) applySampleRate(s.SampleRate, p);

    // The converter writes 8-bit samples for 8 and 16-bit samples for any other width.
    p.eightBit = settingsRate && s.BitsPerSample == 8;
    p.bitsPerSample = p.eightBit ? 8 : 16;
    p.outputRateHz = p.captureRateHz / p.decimation;
    p.blockAlign = static_cast<uint16_t>(p.channels * p.bitsPerSample / 8);
    p.byteRate = p.outputRateHz * p.blockAlign;
    p.CaptureBufferBytes = p.CaptureBlockFrames * 4;
    p.OutputBlockBytes = p.blockAlign * p.OutputBlockFrames;
    return p;
}
