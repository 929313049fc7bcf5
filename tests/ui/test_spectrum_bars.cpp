// The player's spectrum analyser drawn with the player's values (279 x 111, X = 5, Y = -3) and read
// back pixel by pixel.
#include "tests/support/TestApplication.h"
#include "ui/Graph.h"
#include "ui/SpectrumBars.h"

#include <gtest/gtest.h>

namespace {

constexpr int kW = 279, kH = 111, kX = 5, kY = -3, kFloor = kY + kH; // floor at y = 108
const QColor kPeak(200, 200, 255), kDark(105, 135, 195), kMid(135, 165, 225), kLight(165, 195, 255);

class SpectrumFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testApplication("ui_test_spectrum_bars"); }
    void draw(bool playing = true) { spectrum.Draw(screen, data, kX, kY, playing); }
    QColor at(int x, int y) const { return screen.pixelColor(x, y); }
    // The bar of band j: its top row (the first bar pixel), judged from its first column.
    int barTop(int band) const {
        const int x = kX + band * 5;
        int y = kFloor;
        while (y > 0 && at(x, y - 1) == kMid)
            --y;
        return y;
    }
    void expectBarColumns(int band, int top) const {
        const int x0 = kX + band * 5;
        const QColor columns[] = {kMid, kMid, kLight, kMid};
        for (int c = 0; c < 4; ++c) {
            for (int y = top; y < kFloor; ++y)
                ASSERT_EQ(at(x0 + c, y), columns[c]) << "band " << band << " x " << x0 + c << " y " << y;
            ASSERT_NE(at(x0 + c, kFloor), columns[c]); // the floor row itself is never part of a bar
        }
    }

    TSpectrum spectrum{kW, kH};
    SpectrumData data{};
    QImage screen;
};

} // namespace

TEST_F(SpectrumFixture, StartsWithTheDocumentedValues) {
    EXPECT_EQ(spectrum.BackBuffer.size(), QSize(kW, kH));
    EXPECT_EQ(spectrum.BackColor, kSkinBackColor);
    EXPECT_EQ(spectrum.MaxHeight, 100);
    EXPECT_EQ(spectrum.LineColor, QColor(120, 150, 255));
    EXPECT_EQ(spectrum.PeakColor, kPeak);
    EXPECT_EQ(spectrum.DrawStyle, 1);
    EXPECT_EQ(spectrum.BandStep, 1);
    EXPECT_TRUE(spectrum.ClearBackground);
    EXPECT_EQ(spectrum.PeakFall, 1);
    EXPECT_EQ(spectrum.BarFall, 3);
    EXPECT_EQ(spectrum.BarWidth, 4);
    EXPECT_TRUE(spectrum.ShowPeaks);
    for (int i = 0; i < kSpectrumBandCount; ++i) {
        EXPECT_EQ(spectrum.Peaks[i], 0);
        EXPECT_EQ(spectrum.Bars[i], 0);
    }
}

TEST_F(SpectrumFixture, SilenceShowsBackgroundGridAndAPeakLineOnTheFloorOfEveryBand) {
    draw();
    ASSERT_EQ(screen.size(), QSize(kW, kH));
    EXPECT_EQ(screen, spectrum.BackBuffer); // the whole surface is copied
    // Dotted grid rows at 27, 54, 81, 108 and columns at multiples of 27, every other pixel.
    EXPECT_EQ(at(0, 27), kGridColor);
    EXPECT_EQ(at(1, 27), kSkinBackColor);
    EXPECT_EQ(at(2, 54), kGridColor);
    EXPECT_EQ(at(270, 81), kGridColor);
    EXPECT_EQ(at(27, 0), kGridColor);
    EXPECT_EQ(at(27, 1), kSkinBackColor);
    EXPECT_EQ(at(243, 110), kGridColor);
    EXPECT_EQ(at(26, 30), kSkinBackColor);
    EXPECT_EQ(at(3, 0), kSkinBackColor);
    // Band j's peak line: four pixels from x = 5 + 5j on y = 108; the gap column keeps the grid.
    for (int band = 0; band <= 54; ++band) {
        const int x0 = kX + band * 5;
        for (int x = x0; x < x0 + 4; ++x)
            ASSERT_EQ(at(x, kFloor), kPeak) << band;
        const int gap = x0 + 4;
        if (gap < kW && gap % 27 != 0) {
            EXPECT_EQ(at(gap, kFloor), gap % 2 == 0 ? kGridColor : kSkinBackColor) << band;
        }
        EXPECT_NE(at(x0, kFloor - 1), kMid) << band;
    }
    EXPECT_EQ(at(0, 107), kSkinBackColor);
}

TEST_F(SpectrumFixture, MagnitudesBecomeBarsLimitedToTheMaximumHeight) {
    struct Case {
        float magnitude;
        int height;
    };
    const Case cases[] = {{1.0f, 100},     {4.0f, 100},      {-0.0625f, 75},
                          {0.015625f, 37}, {1.0f / 1024, 9}, {0.0f, 0}};
    for (const Case& c : cases) {
        TSpectrum fresh(kW, kH);
        data.fill(0);
        data[5] = c.magnitude;
        fresh.Draw(screen, data, kX, kY, true);
        EXPECT_EQ(fresh.Bars[0], c.height) << c.magnitude;
        EXPECT_EQ(fresh.Peaks[0], c.height) << c.magnitude;
        EXPECT_EQ(barTop(0), kFloor - c.height) << c.magnitude;
        if (c.height > 0) expectBarColumns(0, kFloor - c.height);
    }
}

TEST_F(SpectrumFixture, LeftmostBarShowsEntry5AndTheLastVisibleBand54Entry59) {
    for (int i = 0; i < 5; ++i)
        data[i] = 1.0f; // the five lowest bins are never shown
    data[59] = 0.25f;   // 150 -> 100 for band 54
    data[60] = 1.0f;    // band 55 lies outside the surface
    draw();
    EXPECT_EQ(spectrum.Bars[0], 0);
    EXPECT_EQ(barTop(0), kFloor);
    EXPECT_EQ(spectrum.Bars[54], 100);
    expectBarColumns(54, kFloor - 100);
    EXPECT_EQ(spectrum.Bars[55], 100);
    EXPECT_EQ(at(kX + 54 * 5 - 1, 50), kSkinBackColor);

    data.fill(0);
    data[5] = 0.0625f;
    TSpectrum fresh(kW, kH);
    fresh.Draw(screen, data, kX, kY, true);
    EXPECT_EQ(barTop(0), kFloor - 75);
    EXPECT_EQ(barTop(1), kFloor);
}

TEST_F(SpectrumFixture, BarsFallThreeAndPeaksOnePixelPerCall) {
    data[5] = 1.0f;
    draw();
    data.fill(0);
    for (int call = 1; call <= 101; ++call) {
        draw();
        const int bar = std::max(0, 100 - 3 * call), peak = std::max(0, 100 - call);
        ASSERT_EQ(spectrum.Bars[0], bar) << call;
        ASSERT_EQ(spectrum.Peaks[0], peak) << call;
        ASSERT_EQ(barTop(0), kFloor - bar) << call;
        // The peak line sits above the bar once the bar has fallen below it.
        if (peak > bar) {
            for (int x = kX; x < kX + 4; ++x)
                ASSERT_EQ(at(x, kFloor - peak), kPeak) << call;
        }
    }
}

TEST_F(SpectrumFixture, NothingRisesWhileNotPlaying) {
    data.fill(1.0f);
    draw(false);
    for (int band = 0; band < kSpectrumBandCount; ++band)
        ASSERT_EQ(spectrum.Bars[band], 0) << band;
    EXPECT_EQ(barTop(0), kFloor);
    EXPECT_EQ(at(kX, kFloor), kPeak);

    // Bars already up fall as if the data were silent.
    draw(true);
    draw(false);
    EXPECT_EQ(spectrum.Bars[10], 97);
    EXPECT_EQ(spectrum.Peaks[10], 99);
}

TEST_F(SpectrumFixture, LineStyleDrawsOnePixelBarsAndPeakDots) {
    spectrum.DrawStyle = 0;
    data[5] = 0.015625f; // 37
    draw();
    draw(false); // bar 34, peak 36
    const QColor line(120, 150, 255);
    for (int y = kFloor; y > kFloor - 34; --y)
        ASSERT_EQ(at(kX, y), line) << y;
    EXPECT_NE(at(kX, kFloor - 34), line);
    EXPECT_EQ(at(kX, kFloor - 36), line);
    EXPECT_NE(at(kX + 1, kFloor - 36), line);
}
