#pragma once
// `TSpectrum`: the player's bar spectrum with falling peak marks. Each Draw composes the whole
// picture in the off-screen BackBuffer and then copies it onto the target in one step, so the
// paint box never shows a half-drawn picture. Bar and peak heights persist between calls, so bars
// fall smoothly when the sound gets quieter or stops. Lines follow the classic canvas rule: a line
// leaves out its end point. Window thread only.
#include <QColor>
#include <QImage>

#include <array>
#include <cstdint>

constexpr int kSpectrumDataSize = 513; // 512 FFT magnitudes of 1024 samples, plus one spare entry
constexpr int kSpectrumBandCount = 129;
using SpectrumData = std::array<float, kSpectrumDataSize>;

class TSpectrum {
public:
    TSpectrum(int Width, int Height);

    // Draws the data with the origin shifted X right and Y down, then copies the whole surface to
    // target at (0, 0); target is made the surface's size when it differs. While playing is false
    // every magnitude counts as 0, so the bars fall to the floor.
    void Draw(QImage& target, SpectrumData data, int X, int Y, bool playing);

    QImage BackBuffer;
    QColor BackColor;
    int32_t MaxHeight = 100;
    QColor LineColor{120, 150, 255};
    QColor PeakColor{200, 200, 255};
    int32_t DrawStyle = 1; // 0 one-pixel lines, 1 bars
    int32_t BandStep = 1;
    bool ClearBackground = true;
    int32_t PeakFall = 1;
    int32_t BarFall = 3;
    int32_t BarWidth = 4;
    bool ShowPeaks = true;
    std::array<int32_t, kSpectrumBandCount> Peaks{};
    std::array<int32_t, kSpectrumBandCount> Bars{};
};
