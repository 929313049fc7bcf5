/*
 * Turns one frame of magnitudes into band heights, lets bars and peak marks fall at their own
 * rates, and paints grid, bars and peaks into the back buffer before copying it whole to the
 * target.
 */
#include "ui/SpectrumBars.h"

#include "ui/Graph.h" // kSkinBackColor, kGridColor
#include "ui/PixelCanvas.h"

#include <algorithm>
#include <cmath>

namespace {

// Bar-style column colour by x mod 5; a column at mod 1 keeps the colour of the one before it.
QRgb columnColour(int x, QRgb previous) {
    // Maps a negative x into 0 to 4 as well; e.g. x = -3 gives ((-3 % 5) + 5) % 5 = 2.
    switch (((x % 5) + 5) % 5) {
    case 4:
        return qRgb(105, 135, 195);
    case 3:
    case 0:
        return qRgb(135, 165, 225);
    case 2:
        return qRgb(165, 195, 255);
    default:
        return previous;
    }
}

} // namespace

// A zero or negative size is raised to 1, so the buffer is never empty.
TSpectrum::TSpectrum(int Width, int Height)
    : BackBuffer(std::max(1, Width), std::max(1, Height), QImage::Format_RGB32), BackColor(kSkinBackColor) {
    BackBuffer.fill(BackColor);
}

void TSpectrum::Draw(QImage& target, SpectrumData data, int X, int Y, bool playing) {
    const int W = BackBuffer.width();
    const int H = BackBuffer.height();
    if (ClearBackground) BackBuffer.fill(BackColor);
    // Bands beyond the right edge are drawn outside and lost.
    PixelCanvas s(BackBuffer);

    const QRgb grid = kGridColor.rgb();
    // With H = 50 the four rows fall at 12, 24, 36 and 48.
    for (int i = 1; i <= 4; ++i)
        s.hLine(0, W, i * (H / 4), grid, true);
    for (int j = 1; j <= 9; ++j)
        s.vLine(j * (W / 10), 0, H, grid, true);

    const QRgb line = LineColor.rgb(), peak = PeakColor.rgb(), back = BackColor.rgb();
    const int floorY = Y + H;
    for (int j = 0; j < kSpectrumBandCount; ++j) {
        // Band j reads entry j * BandStep + 5; an entry outside the array counts as 0.
        const int entry = j * BandStep + 5;
        float m =
            entry >= 0 && entry < kSpectrumDataSize ? std::fabs(data[static_cast<size_t>(entry)]) : 0.0f;
        if (!playing || !(m >= 0)) m = 0; // a damaged value (NaN) counts as silence
        // Height grows as the square root of the magnitude: m = 0.01 gives 0.1 * 300 = 30, capped
        // at MaxHeight.
        const int v = static_cast<int>(std::min<double>(std::sqrt(m) * 300.0, MaxHeight));

        int32_t& P = Peaks[static_cast<size_t>(j)];
        int32_t& B = Bars[static_cast<size_t>(j)];
        // A louder value lifts the mark at once; otherwise it drops by its fall step and stops at
        // 0.
        P = v >= P ? v : P - PeakFall;
        B = v >= B ? v : B - BarFall;
        P = std::max(P, 0);
        B = std::max(B, 0);

        if (DrawStyle == 0) {
            const int x = X + j;
            s.vLine(x, floorY, floorY - B, line);
            if (ShowPeaks) s.pixel(x, floorY - P, line);
        } else if (DrawStyle == 1) {
            const int x0 = X + j * (BarWidth + 1);
            if (ShowPeaks) s.hLine(x0, x0 + BarWidth, floorY - P, peak);
            QRgb colour = back;
            for (int x = x0; x < x0 + BarWidth; ++x) {
                colour = columnColour(x, colour);
                s.vLine(x, floorY - B, floorY, colour);
            }
        }
    }

    // The target is rebuilt only when size or format differ, so the byte copy always fits.
    if (target.size() != BackBuffer.size() || target.format() != BackBuffer.format())
        target = QImage(BackBuffer.size(), BackBuffer.format());
    std::copy_n(BackBuffer.constBits(), BackBuffer.sizeInBytes(), target.bits());
}
