// The level display's panels rendered from chosen block values and read back pixel by pixel.
#include "tests/support/TestApplication.h"
#include "ui/Graph.h"
#include "ui/Images.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// Every fixture test runs this once through SetUpTestSuite, so a QApplication exists before any
// QImage, Form4 or widget is made.
QApplication& app() {
    return testApplication("ui_test_graph");
}

// The two trace colours, compared exactly against pixels: left is also the mono trace and the left
// spectrum peak lines, right the second stereo trace and the right peak lines.
const QColor kLeftTrace(200, 200, 255), kRightTrace(200, 255, 200);

// One block's values with owned storage, and the display state, as the main window holds them.
class LevelFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { app(); }
    // Each test starts from a silent 4410-frame block in both channels, all 32 bands at zero and
    // zero peaks and clip holds. The scales are set for that block length, which gives the
    // sampling step 29 and the 170/4410 horizontal scale used in the worked numbers below.
    void SetUp() override {
        left.assign(4410, 0);
        right.assign(4410, 0);
        leftBands.fill(0);
        rightBands.fill(0);
        SetLevelDisplayScales(state, 2, 4410);
    }
    // Built fresh on every call, so a test changes a fixture field and calls inputs() again to
    // draw with it. The block length comes from left's size, so resizing left also changes
    // CaptureBlockFrames. The marker column is fixed at 187, which ThresholdScale shows is the
    // column for level 50.
    LevelInputs inputs() const {
        LevelInputs in;
        in.leftSamples = left;
        in.rightSamples = right;
        in.CaptureBlockFrames = static_cast<int>(left.size());
        in.LeftPeak = leftPeak;
        in.RightPeak = rightPeak;
        in.LeftClipHold = leftClip;
        in.RightClipHold = rightClip;
        in.leftBands = leftBands;
        in.rightBands = rightBands;
        in.thresholdOn = thresholdOn;
        in.ThresholdMarkerX = 187;
        in.recording = recording;
        in.ImageThresh = Form4().thresholdImage();
        return in;
    }
    std::vector<int16_t> left, right;
    std::array<float, 32> leftBands{}, rightBands{};
    float leftPeak = 0, rightPeak = 0;
    int leftClip = 0, rightClip = 0;
    bool thresholdOn = false, recording = false;
    LevelDisplayState state;
};

// Shorthand for pixelColor, kept short so the many pixel checks stay on one line.
QColor at(const QImage& img, int x, int y) {
    return img.pixelColor(x, y);
}

// A flat trace one pixel thick crosses a column exactly once, so a count of 1 proves a single line
// and not a band or a doubled trace.
int countInColumn(const QImage& img, int x, const QColor& c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        n += at(img, x, y) == c;
    return n;
}

// QRect's bottom() and right() are inclusive, so QRect(2, 0, 8, 13) checks columns 2 to 9 and rows
// 0 to 12. It returns true for an empty rectangle.
bool areaIsBackground(const QImage& img, QRect area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (at(img, x, y) != kSkinBackColor) return false;
    return true;
}

// Stops at the first matching pixel; false for an empty rectangle.
bool areaHas(const QImage& img, QRect area, const QColor& c) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (at(img, x, y) == c) return true;
    return false;
}

// Pixel positions in the other tests follow from these sizes: the oscilloscope spans columns 0 to
// 170 and rows 0 to 115, which is where 170/10 and 115/8 in the grid test come from.
TEST_F(LevelFixture, PanelsHaveTheirBitmapSizes) {
    const LevelInputs in = inputs();
    EXPECT_EQ(drawOscilloscope(in, state, true).size(), QSize(171, 116));
    EXPECT_EQ(drawSpectrum(in, state, true).size(), QSize(177, 118));
    EXPECT_EQ(drawLevelMeter(in, state, true).size(), QSize(371, 31));
}

TEST_F(LevelFixture, SilenceDrawsFlatTracesOnTheCentreLines) {
    const QImage stereo = drawOscilloscope(inputs(), state, true);
    // The traces run from column 0 to the last point (151 x 29 x 170/4410 = 169), end excluded.
    for (int x : {0, 1, 50, 100, 168}) {
        EXPECT_EQ(at(stereo, x, 28), kLeftTrace) << x;
        EXPECT_EQ(at(stereo, x, 86), kRightTrace) << x;
    }
    // Exactly one pixel per column proves the silent trace is a flat line on its centre row.
    EXPECT_EQ(countInColumn(stereo, 60, kLeftTrace), 1);
    EXPECT_EQ(countInColumn(stereo, 60, kRightTrace), 1);
    EXPECT_NE(at(stereo, 169, 28), kLeftTrace); // the last point itself is not drawn
    EXPECT_EQ(at(stereo, 60, 57), kGridColor);  // solid centre line
    EXPECT_EQ(at(stereo, 61, 57), kGridColor);

    // In mono the single trace lies on row 57, where the stereo image has its solid centre line,
    // so the trace is drawn over the grid there, and no right-channel colour appears at all.
    const QImage mono = drawOscilloscope(inputs(), state, false);
    EXPECT_EQ(at(mono, 60, 57), kLeftTrace);
    EXPECT_EQ(countInColumn(mono, 60, kLeftTrace), 1);
    EXPECT_EQ(countInColumn(mono, 60, kRightTrace), 0);
}

TEST_F(LevelFixture, GridIsDottedAtEighthsAndTenths) {
    const QImage img = drawOscilloscope(inputs(), state, false);
    // Horizontal line at y = 115/8 = 14 from x = 1: dots on odd columns, gaps on even ones.
    EXPECT_EQ(at(img, 1, 14), kGridColor);
    EXPECT_EQ(at(img, 2, 14), kSkinBackColor);
    EXPECT_EQ(at(img, 3, 14), kGridColor);
    // Column 0 stays background because the dotted horizontal line starts at x = 1.
    EXPECT_EQ(at(img, 0, 14), kSkinBackColor);
    // Vertical line at x = 170/10 = 17 from y = 1 to 113 (end 114 excluded).
    EXPECT_EQ(at(img, 17, 1), kGridColor);
    EXPECT_EQ(at(img, 17, 2), kSkinBackColor);
    EXPECT_EQ(at(img, 17, 113), kGridColor);
    EXPECT_EQ(at(img, 17, 115), kSkinBackColor);
    EXPECT_EQ(at(img, 153, 5), kGridColor); // ninth vertical line: 9 x 170 / 10
}

// Each rectangle marks where a channel letter goes; in stereo some pixel there has the grid
// colour, in mono the whole rectangle must stay background.
TEST_F(LevelFixture, LettersOnlyInStereo) {
    const LevelInputs in = inputs();
    struct Case {
        const char* what;
        QImage stereo, mono;
        QRect area; // where the letter goes; no grid line crosses it
    };
    const Case cases[] = {
        {"oscilloscope L",
         drawOscilloscope(in, state, true),
         drawOscilloscope(in, state, false),
         {2, 0, 8, 13}},
        {"oscilloscope R",
         drawOscilloscope(in, state, true),
         drawOscilloscope(in, state, false),
         {2, 103, 8, 12}},
        {"spectrum L", drawSpectrum(in, state, true), drawSpectrum(in, state, false), {2, 0, 8, 13}},
        {"meter L", drawLevelMeter(in, state, true), drawLevelMeter(in, state, false), {3, 0, 8, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(areaHas(c.stereo, c.area, kGridColor));
        EXPECT_TRUE(areaIsBackground(c.mono, c.area));
    }
}

// Full-scale samples give the largest trace offsets; the left one lands on row 0 and must be moved
// to row 1, while the right one stays inside the image on row 114.
TEST_F(LevelFixture, LoudTraceIsClampedToRowOne) {
    std::fill(left.begin(), left.end(), int16_t{32767});
    std::fill(right.begin(), right.end(), int16_t{-32768});
    const QImage img = drawOscilloscope(inputs(), state, true);
    // Left: 28 - round(32767 x 113/131068) = 0 -> raised to 1; right: 86 + 28 = 114.
    EXPECT_EQ(at(img, 60, 1), kLeftTrace);
    EXPECT_EQ(countInColumn(img, 60, kLeftTrace), 1);
    EXPECT_EQ(at(img, 60, 114), kRightTrace);
}

// Topmost row the trace reaches, and in which column; -1 when there is no trace.
QPoint topOfTrace(const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (at(img, x, y) == kLeftTrace) return {x, y};
    return {-1, -1};
}

// Worked case 4410: step 29, 152 points, so the last point is frame 151 x 29 = 4379 and one step
// past it is 4408, still inside the block. For 4800 the frame one step past (154 x 31 + 31 = 4805)
// lies outside the block, so that check is skipped.
TEST_F(LevelFixture, SamplingStepAndPointCountFollowTheBlockLength) {
    struct Case {
        int frames, step, points;
    };
    for (Case c : {Case{4800, 31, 155}, Case{9600, 63, 152}, Case{4410, 29, 152}}) {
        SCOPED_TRACE(c.frames);
        left.assign(c.frames, 0);
        right.assign(c.frames, 0);
        // The scales are recomputed for each block length; mono is drawn, so the centre row is 57
        // and the scale is 113/65534.
        SetLevelDisplayScales(state, 1, c.frames);
        // For 20000: 20000 x 113/65534 = 34.49, rounded to 34, so spikeY = 23 and the line towards
        // it stops at row 24.
        const int spikeY = 57 - static_cast<int>(std::lrintf(20000 * (113.0f / 65534)));
        // A spike one step past the last sampled point is never seen.
        const int last = (c.points - 1) * c.step;
        if (last + c.step < c.frames) {
            left[last + c.step] = 20000;
            EXPECT_EQ(topOfTrace(drawOscilloscope(inputs(), state, false)).y(), 57);
            left[last + c.step] = 0;
        }
        // A spike on the last sampled point: the line climbs towards it and stops one row short.
        left[last] = 20000;
        const QPoint top = topOfTrace(drawOscilloscope(inputs(), state, false));
        const float waveStep = 170.0f / static_cast<float>(c.frames);
        // For 4410: 151 x (170/4410) x 29 = 168.8, rounded to 169. The top pixel may sit one
        // column before it because the last segment's end point is not drawn.
        const int lastX = static_cast<int>(std::lrintf(static_cast<float>(c.points - 1) * waveStep * c.step));
        EXPECT_EQ(top.y(), spikeY + 1);
        EXPECT_GE(top.x(), lastX - 1);
        EXPECT_LE(top.x(), lastX);
        // A spike between two sampled points is skipped.
        left[last] = 0;
        // Sampled frames are multiples of the step, so frame step + 1 is never read and the trace
        // stays flat on row 57.
        left[c.step + 1] = 20000;
        EXPECT_EQ(topOfTrace(drawOscilloscope(inputs(), state, false)).y(), 57);
    }
}

// A 2205-frame block still draws a full trace: column 100 sits on the stereo centre rows 28 and
// 86, with CaptureBlockFrames taken from the shorter vector.
TEST_F(LevelFixture, ShortBlockReadsMissingSamplesAsSilence) {
    left.assign(2205, 0);
    right.assign(2205, 0);
    SetLevelDisplayScales(state, 2, 2205);
    const QImage img = drawOscilloscope(inputs(), state, true); // samples past the block are not read
    EXPECT_EQ(at(img, 100, 28), kLeftTrace);
    EXPECT_EQ(at(img, 100, 86), kRightTrace);
}

TEST_F(LevelFixture, SilentSpectrumShowsPeakLinesOnBaseLines) {
    const QImage stereo = drawSpectrum(inputs(), state, true);
    // Band 1: x0 = 20; left base Q2 = 58, right base H = 117; peak lines four pixels wide.
    for (int x = 20; x <= 23; ++x) {
        EXPECT_EQ(at(stereo, x, 58), kLeftTrace);
        EXPECT_EQ(at(stereo, x, 117), kRightTrace);
    }
    EXPECT_NE(at(stereo, 24, 117), kRightTrace);
    EXPECT_EQ(at(stereo, 60, 57), kSkinBackColor); // no bars
    const QImage mono = drawSpectrum(inputs(), state, false);
    for (int x = 5; x <= 8; ++x)
        EXPECT_EQ(at(mono, x, 117), kLeftTrace);
    EXPECT_EQ(at(mono, 9, 117), kSkinBackColor);
    // Row 58 is both the left base in stereo and a solid grid line that mono also draws, so in
    // mono column 60 shows the grid colour there.
    EXPECT_EQ(at(mono, 60, 58), kGridColor); // the solid line at Q2 is drawn in mono too
}

// The bar fills rows 24 to 58, 35 rows, one colour per column of the four-column band, and the
// peak line sits on row 23, one above the bar's top.
TEST_F(LevelFixture, SpectrumBarColumnsAndHeights) {
    leftBands[0] = 20000; // v = round(115/65534 x 20000) = 35
    const QImage img = drawSpectrum(inputs(), state, true);
    EXPECT_EQ(state.leftPeakLine[0], 35);
    EXPECT_EQ(state.leftBar[0], 35);
    const QColor cols[4] = {{120, 150, 195}, {135, 165, 215}, {150, 180, 235}, {165, 195, 255}};
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(at(img, 20 + j, 58), cols[j]);         // base row drawn
        EXPECT_EQ(at(img, 20 + j, 58 - 34), cols[j]);    // top row of the bar
        EXPECT_EQ(at(img, 20 + j, 58 - 35), kLeftTrace); // peak line just above
    }
}

// Stereo: 33000 x 115/65534 = 57.9, rounded to 58, fits; 40000 overshoots and is stored as 56.
// Mono uses twice the scale: 30000 gives 105.3, rounded to 105, and 40000 overshoots and is stored
// as 114.
TEST_F(LevelFixture, BandAboveTheCentreLineIsDrawnTwoBelowTheLimit) {
    struct Case {
        bool stereo;
        float band;
        int expected;
    };
    for (Case c :
         {Case{true, 40000, 56}, Case{true, 33000, 58}, Case{false, 40000, 114}, Case{false, 30000, 105}}) {
        SCOPED_TRACE(c.band);
        // Peak lines and bars carry over between draws, so each case starts from a reset state.
        ResetLevelDisplayState(state);
        leftBands[4] = c.band;
        drawSpectrum(inputs(), state, c.stereo);
        EXPECT_EQ(state.leftPeakLine[4], c.expected);
        EXPECT_EQ(state.leftBar[4], c.expected);
    }
}

// After one loud block the bands drop to zero; each further draw lowers the peak line by 2 and the
// bar by 5, never below 0. Band 2's left value 30000 gives round(52.6) = 53.
TEST_F(LevelFixture, PeakLinesFallTwoAndBarsFiveEveryBlock) {
    leftBands[2] = 30000;  // 53 in stereo
    rightBands[7] = 20000; // 35
    drawSpectrum(inputs(), state, true);
    leftBands.fill(0);
    rightBands.fill(0);
    for (int block = 1; block <= 12; ++block) {
        drawSpectrum(inputs(), state, true);
        EXPECT_EQ(state.leftPeakLine[2], std::max(53 - 2 * block, 0));
        EXPECT_EQ(state.leftBar[2], std::max(53 - 5 * block, 0));
        EXPECT_EQ(state.rightPeakLine[7], std::max(35 - 2 * block, 0));
        EXPECT_EQ(state.rightBar[7], std::max(35 - 5 * block, 0));
    }
    // Band 2 starts at column 15 + 5 x 3 = 30, the same as 20 + 5 x 2, so stereo bands start 5
    // columns apart from column 20.
    const QImage img = drawSpectrum(inputs(), state, true); // block 13: peak 27, bar 0
    EXPECT_EQ(at(img, 5 * 3 + 15, 58 - 27), kLeftTrace);
    EXPECT_EQ(at(img, 5 * 3 + 15, 57), kSkinBackColor);
}

// Column 14 is the meter's zero point (ThresholdMarkerXFor(0) is 14), so even silence lights it;
// every column to its right must hold only background or grid.
TEST_F(LevelFixture, SilentMeterLightsOnlyColumnFourteen) {
    for (bool stereo : {true, false}) {
        const QImage img = drawLevelMeter(inputs(), state, stereo);
        const QColor col14(135, 165, 215); // 14 mod 5 = 4
        EXPECT_TRUE(areaHas(img, QRect(14, 1, 1, 10), col14));
        for (int x = 15; x <= 370; ++x)
            for (int y = 0; y <= 30; ++y) {
                const QColor c = at(img, x, y);
                ASSERT_TRUE(c == kSkinBackColor || c == kGridColor) << x << "," << y;
            }
    }
}

// Bar colours repeat with column mod 5, and columns with remainder 1 are left as gaps between
// segments. The left bar covers rows 1 to 10 and ends at column 14 + level.
TEST_F(LevelFixture, MeterColumnsFollowTheLevelInSegments) {
    leftPeak = 32767 / 2.0f; // level 173
    rightPeak = 32767;       // level 346
    const QImage img = drawLevelMeter(inputs(), state, true);
    EXPECT_EQ(at(img, 17, 5), QColor(165, 195, 255));       // 17 mod 5 = 2
    EXPECT_EQ(at(img, 18, 5), QColor(150, 180, 235));       // 3
    EXPECT_EQ(at(img, 20, 5), QColor(120, 150, 195));       // 0
    EXPECT_EQ(at(img, 16, 5), kSkinBackColor);              // 1: the gap
    EXPECT_EQ(at(img, 14 + 173, 1), QColor(165, 195, 255)); // 187 mod 5 = 2
    EXPECT_EQ(at(img, 14 + 173, 10), QColor(165, 195, 255));
    EXPECT_EQ(at(img, 14 + 173, 11), kSkinBackColor); // rows 1..10 only
    EXPECT_EQ(at(img, 14 + 174, 5), kSkinBackColor);
    EXPECT_EQ(at(img, 360, 20), QColor(120, 195, 150)); // right bar reaches full scale (360 mod 5 = 0)
    EXPECT_EQ(at(img, 361, 20), kSkinBackColor);
    EXPECT_EQ(at(img, 200, 14), kGridColor); // the line between the rows
    // Right level 346: only the tick at 360 (> 358) is drawn, dotted over the bar.
    EXPECT_EQ(at(img, 360, 27), kGridColor);
    EXPECT_EQ(at(img, 360, 26), QColor(120, 195, 150));
    EXPECT_EQ(at(img, 325, 13), kSkinBackColor);
}

// Both cases fit ticks appearing only at columns more than 12 past the level: level 104 needs x >
// 116 here, level 346 needs x > 358 above. Ticks are dotted: rows 1 and 27 set, rows 2 and 29
// background.
TEST_F(LevelFixture, ScaleTicksOnlyRightOfTheLevel) {
    rightPeak = 32767 * 0.3f; // level round(103.8) = 104 -> ticks need x > 116
    const QImage img = drawLevelMeter(inputs(), state, true);
    EXPECT_EQ(at(img, 117, 1), kGridColor);
    EXPECT_EQ(at(img, 117, 2), kSkinBackColor);
    EXPECT_EQ(at(img, 117, 27), kGridColor);
    EXPECT_EQ(at(img, 117, 29), kSkinBackColor);
    EXPECT_EQ(at(img, 48, 13), kSkinBackColor); // left of the level: no tick
    EXPECT_EQ(at(img, 48, 12), kSkinBackColor);
}

// The red value fits 195 + 2 x hold: 30 gives 255, 29 gives 253, 1 gives 197. Stereo draws two
// lamps over columns 362 to 369, rows 1 to 10 and 18 to 27.
TEST_F(LevelFixture, ClipLampColourFollowsTheClipHold) {
    struct Case {
        int hold;
        int red;
    };
    for (Case c : {Case{30, 255}, Case{29, 253}, Case{1, 197}}) {
        SCOPED_TRACE(c.hold);
        leftClip = c.hold;
        rightClip = c.hold;
        const QImage stereo = drawLevelMeter(inputs(), state, true);
        for (QPoint p : {QPoint(362, 1), QPoint(369, 10), QPoint(362, 18), QPoint(369, 27)})
            EXPECT_EQ(at(stereo, p.x(), p.y()), QColor(c.red, 0, 0));
        EXPECT_NE(at(stereo, 361, 5), QColor(c.red, 0, 0));
        EXPECT_NE(at(stereo, 370, 5), QColor(c.red, 0, 0));
        const QImage mono = drawLevelMeter(inputs(), state, false);
        EXPECT_EQ(at(mono, 365, 14), QColor(c.red, 0, 0)); // one lamp over rows 1..27
    }
    // With both holds at zero no lamp is drawn at all.
    leftClip = rightClip = 0;
    const QImage dark = drawLevelMeter(inputs(), state, true);
    EXPECT_EQ(at(dark, 365, 5), kSkinBackColor);
    EXPECT_EQ(at(dark, 365, 20), kSkinBackColor);
}

// Only FinishLevelFrame lowers the marker, by 8 in stereo and 18 in mono; drawing a silent block
// after it does not raise the marker again.
TEST_F(LevelFixture, FallMarkerSinksEightInStereoAndEighteenInMono) {
    struct Case {
        bool stereo;
        int drop;
    };
    for (Case c : {Case{true, 8}, Case{false, 18}}) {
        SCOPED_TRACE(c.stereo);
        ResetLevelDisplayState(state);
        leftPeak = rightPeak = 32767; // level 346 -> marker 344 (round(86.5) = 86, times 4)
        drawLevelMeter(inputs(), state, c.stereo);
        EXPECT_EQ(state.LeftMeterHold, 344);
        FinishLevelFrame(state, c.stereo);
        EXPECT_EQ(state.LeftMeterHold, 344 - c.drop);
        leftPeak = rightPeak = 0;
        int expected = 344 - c.drop;
        for (int block = 0; block < 5; ++block) {
            drawLevelMeter(inputs(), state, c.stereo);
            FinishLevelFrame(state, c.stereo);
            expected -= c.drop;
            EXPECT_EQ(state.LeftMeterHold, expected);
        }
    }
}

// With the hold at 100 the rectangle covers columns 96 to 99. Its colour adds q = round(346 x
// 112/360) / 4 = 108 / 4 = 27 to a base colour, with a different base for the right row.
TEST_F(LevelFixture, FallMarkerRectangleInItsColour) {
    state.LeftMeterHold = 100;
    state.RightMeterHold = 100;
    const QImage img = drawLevelMeter(inputs(), state, true);
    const int q = static_cast<int>(std::lrintf(346.0f * 112 / 360.0f)) / 4; // 27
    for (int x = 96; x <= 99; ++x) {
        EXPECT_EQ(at(img, x, 1), QColor(q + 100, q + 120, q + 160));
        EXPECT_EQ(at(img, x, 10), QColor(q + 100, q + 120, q + 160));
        EXPECT_EQ(at(img, x, 18), QColor(q + 110, q + 160, q + 110));
    }
    EXPECT_NE(at(img, 95, 5), QColor(q + 100, q + 120, q + 160));
    EXPECT_NE(at(img, 100, 5), QColor(q + 100, q + 120, q + 160));

    // The reset clears the right hold too, so only the left hold decides whether a rectangle
    // appears; at 14 none does and column 12 stays background.
    ResetLevelDisplayState(state);
    state.LeftMeterHold = 14; // not above 14: no rectangle
    const QImage none = drawLevelMeter(inputs(), state, false);
    EXPECT_EQ(at(none, 12, 5), kSkinBackColor);
}

// Level 173 from half of full scale: the mono bar covers rows 1 to 27 without the dividing line at
// row 14 and never takes the right row's colour.
TEST_F(LevelFixture, MonoMeterIsOneBarOverRowsOneToTwentySeven) {
    leftPeak = 32767 / 2.0f;
    const QImage img = drawLevelMeter(inputs(), state, false);
    EXPECT_EQ(at(img, 17, 1), QColor(165, 195, 255));
    EXPECT_EQ(at(img, 17, 14), QColor(165, 195, 255)); // no dividing line in mono
    EXPECT_EQ(at(img, 17, 27), QColor(165, 195, 255));
    EXPECT_EQ(at(img, 17, 0), kSkinBackColor);
    EXPECT_EQ(at(img, 17, 28), kSkinBackColor);
    EXPECT_NE(at(img, 17, 20), QColor(165, 255, 195));
}

// The marker picture is copied with its left edge three columns before ThresholdMarkerX, so
// picture column 3 lands on 187 and column 0 on 184.
TEST_F(LevelFixture, ThresholdMarkerPictureAtItsColumn) {
    thresholdOn = true;
    const QImage on = drawLevelMeter(inputs(), state, true);
    const QImage marker = Form4().thresholdImage();
    EXPECT_EQ(on.pixel(187, 16), marker.pixel(3, 16)); // left edge at 187 - 3
    EXPECT_EQ(on.pixel(184, 0), marker.pixel(0, 0));
    thresholdOn = false;
    const QImage off = drawLevelMeter(inputs(), state, true);
    EXPECT_EQ(at(off, 187, 16), kSkinBackColor);
}

// Levels 0 to 100 map onto columns 14 to 360, and the round trip must return every column
// unchanged, so the two functions have to stay exact inverses over that range.
TEST(ThresholdScale, MarkerColumnAndLevel) {
    EXPECT_EQ(ThresholdMarkerXFor(50), 187);
    EXPECT_EQ(ThresholdMarkerXFor(0), 14);
    EXPECT_EQ(ThresholdMarkerXFor(100), 360);
    EXPECT_FLOAT_EQ(ThresholdLevelFor(14), 0.0f);
    EXPECT_NEAR(ThresholdLevelFor(360), 100.0f, 1e-4);
    for (int x = 14; x <= 360; ++x)
        EXPECT_EQ(ThresholdMarkerXFor(ThresholdLevelFor(x)), x) << x;
}

// While recording, a mono frame keeps the stereo scale 113/131068; only when not recording does a
// mono frame switch to 113/65534, and a stereo frame always uses the stereo scale.
TEST_F(LevelFixture, MonoWaveScaleReturnsWhileNotRecording) {
    SetLevelDisplayScales(state, 2, 4410);
    recording = true;
    PrepareLevelFrame(state, inputs(), false);
    EXPECT_FLOAT_EQ(state.waveScale, 113.0f / 131068);
    recording = false;
    PrepareLevelFrame(state, inputs(), true);
    EXPECT_FLOAT_EQ(state.waveScale, 113.0f / 131068);
    PrepareLevelFrame(state, inputs(), false);
    EXPECT_FLOAT_EQ(state.waveScale, 113.0f / 65534);
}

// LevelDisplay::draw also runs the frame finish, so the hold has already dropped by 8. The panels
// sit with their origins at (16, 95), (208, 95) and (14, 230); childAt returning null shows they
// take no mouse input, and (15, 95) stays the window's black.
TEST_F(LevelFixture, LevelDisplayComposesPanelsAtTheirPlaces) {
    app();
    LevelDisplay display;
    display.setScales(2, 4410);
    leftPeak = rightPeak = 32767;
    display.draw(inputs(), true);
    EXPECT_EQ(display.state().LeftMeterHold, 344 - 8); // the drop follows the drawing
    // The panels as child widgets of a black window; the mouse goes through them to the window.
    QWidget owner;
    owner.setFixedSize(400, 300);
    QPalette black = owner.palette();
    black.setColor(QPalette::Window, Qt::black);
    owner.setPalette(black);
    owner.setAutoFillBackground(true);
    display.showIn(&owner);
    EXPECT_EQ(owner.childAt(100, 150), nullptr);
    const QImage window = owner.grab().toImage();
    EXPECT_EQ(window.pixelColor(16 + 0, 95 + 28), kLeftTrace);
    EXPECT_EQ(window.pixelColor(208 + 20, 95 + 58), kLeftTrace);
    EXPECT_EQ(window.pixelColor(14 + 360, 230 + 20), QColor(120, 195, 150));
    EXPECT_EQ(window.pixelColor(15, 95), QColor(Qt::black));
}

TEST_F(LevelFixture, RedrawingIntoThePreviousImagesLeavesNothingOfTheLastBlock) {
    // The display draws each block into the images of the one before; the panels must equal
    // fresh drawings of the same block, also when the layout switches between stereo and mono.
    LevelDisplay display;
    display.setScales(2, 4410);
    // The reference state starts as a copy of the display's, then follows Prepare, the three draws
    // and Finish for each block, the sequence draw's images are compared against with exact image
    // equality.
    LevelDisplayState fresh = display.state();
    struct Step {
        bool stereo;
        int16_t sample;
        float peak, band;
        bool threshold;
    };
    // Steps alternate stereo and mono and go from loud to silent, so any pixel left over from the
    // previous block would show up as a difference.
    for (Step step : {Step{true, 30000, 32767, 40000, true}, Step{false, -20000, 20000, 30000, false},
                      Step{true, 0, 0, 0, false}, Step{false, 0, 0, 0, true}}) {
        SCOPED_TRACE(step.stereo);
        std::fill(left.begin(), left.end(), step.sample);
        std::fill(right.begin(), right.end(), static_cast<int16_t>(-step.sample));
        leftPeak = rightPeak = step.peak;
        leftBands.fill(step.band);
        rightBands.fill(step.band / 2);
        thresholdOn = step.threshold;
        const LevelInputs in = inputs();
        display.draw(in, step.stereo);
        PrepareLevelFrame(fresh, in, step.stereo);
        EXPECT_EQ(display.oscilloscope(), drawOscilloscope(in, fresh, step.stereo));
        EXPECT_EQ(display.spectrum(), drawSpectrum(in, fresh, step.stereo));
        EXPECT_EQ(display.levelMeter(), drawLevelMeter(in, fresh, step.stereo));
        FinishLevelFrame(fresh, step.stereo);
    }
}

} // namespace
