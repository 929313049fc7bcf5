/*
 * Draws the three level panels (oscilloscope, spectrum, level meter) for each captured block. The
 * parts that never change are drawn once into layers, one set for mono and one for stereo. Each
 * frame copies its layer and draws the traces, bars and markers over it with PixelCanvas.
 * LevelDisplayState carries the scales and the values that decay from block to block.
 * LevelDisplay::draw runs PrepareLevelFrame, the three renders and then FinishLevelFrame, in that
 * order, and showIn creates three child panels once.
 */
#include "ui/Graph.h"

#include "ui/PixelCanvas.h"

#include <QFont>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Rounds to the nearest whole number, halves to the even neighbour (the default FP rounding mode).
int roundEven(float x) {
    // std::lrintf follows the current rounding mode; under the default, 2.5 gives 2 and 3.5 gives
    // 4.
    return static_cast<int>(std::lrintf(x));
}

// Each component keeps only its low 8 bits, so values past 255 wrap instead of clamping: 260
// becomes 4.
QRgb wrapped(int r, int g, int b) {
    return qRgb(r & 0xFF, g & 0xFF, b & 0xFF);
}

const QRgb kGrid = kGridColor.rgb();
const QRgb kBack = kSkinBackColor.rgb();

QImage blankPanel(int width, int height) {
    // The image is one pixel wider and taller than width and height, so columns 0..w and rows 0..h
    // are all drawable; showIn sizes the panels with the same +1.
    QImage image(width + 1, height + 1, QImage::Format_RGB32);
    image.fill(kSkinBackColor);
    return image;
}

// Dotted grid: seven horizontal and nine vertical lines by eighths and tenths.
void drawGrid(PixelCanvas& c, int w, int h) {
    // Integer division floors the rows, so when h is not a multiple of 8 the lines fall on
    // rounded-down rows.
    for (int i = 1; i <= 7; ++i)
        c.hLine(1, w, i * h / 8, kGrid, true);
    for (int i = 1; i <= 9; ++i)
        c.vLine(i * w / 10, 1, h - 1, kGrid, true);
}

// The channel letters, shaped by the font engine; only the static layers are drawn this way.
void drawLetters(QImage& image, int x, int rightY) {
    QPainter p(&image);
    QFont f = p.font();
    f.setPixelSize(11);
    // Without antialiasing, every letter pixel is in kGridColor alone. The letter pixels recorded
    // from the meter layer are therefore flat colour and can be stamped over any bar.
    f.setStyleStrategy(QFont::NoAntialias);
    p.setFont(f);
    p.setPen(kGridColor);
    p.drawText(QRect(x, 0, 20, 14), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("L"));
    p.drawText(QRect(x, rightY, 20, 14), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("R"));
}

// The parts of each panel that do not change from block to block, drawn once: background,
// grid, fixed lines and letters. Each block starts from a copy of its panel's layer.
struct StaticLayer {
    QImage image;
    // Pixels of the letters that the meter draws over its bars; stamped again after the bars.
    std::vector<std::pair<QPoint, QRgb>> lettersOnTop;
};

struct StaticLayers {
    // Each array is indexed 0 for mono and 1 for stereo.
    StaticLayer oscilloscope[2], spectrum[2], levelMeter[2]; // [stereo]
};

StaticLayers buildStaticLayers() {
    StaticLayers layers;
    for (int stereo = 0; stereo <= 1; ++stereo) {
        {
            const int w = kOscilloscopeWidth, h = kOscilloscopeHeight;
            QImage image = blankPanel(w, h);
            PixelCanvas c(image);
            drawGrid(c, w, h);
            if (stereo) {
                // Only the stereo oscilloscope gets this solid middle line, between the traces
                // centred at h/4 and 3h/4.
                c.hLine(1, w, h / 2, kGrid);
                drawLetters(image, 2, h - 12);
            }
            layers.oscilloscope[stereo].image = image;
        }
        {
            const int w = kSpectrumWidth, h = kSpectrumHeight;
            QImage image = blankPanel(w, h);
            PixelCanvas c(image);
            // The spectrum's middle line runs from x 1 to 170 in both modes and is drawn before
            // the dotted grid.
            c.hLine(1, 170, h / 2, kGrid);
            drawGrid(c, w, h);
            if (stereo) drawLetters(image, 2, h - 12);
            layers.spectrum[stereo].image = image;
        }
        {
            const int w = kLevelMeterWidth;
            QImage image = blankPanel(w, kLevelMeterHeight);
            StaticLayer& layer = layers.levelMeter[stereo];
            // The mono meter layer is only the blank background. Its scale ticks are drawn on each
            // frame in renderLevelMeter.
            if (stereo) {
                PixelCanvas c(image);
                c.hLine(1, w, 14, kGrid);
                // Comparing the image before and after the letters are drawn records exactly the
                // pixels the letters changed, for stamping again after the bars.
                const QImage withoutLetters = image.copy();
                drawLetters(image, 3, 13);
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        if (image.pixel(x, y) != withoutLetters.pixel(x, y))
                            layer.lettersOnTop.emplace_back(QPoint(x, y), image.pixel(x, y));
            }
            layer.image = image;
        }
    }
    return layers;
}

// Built on first use, on the window thread (the letters need the application's fonts).
const StaticLayers& staticLayers() {
    // A function-local static is built once, on the first call, and C++ makes that first build
    // thread-safe. The first call has to come from the window thread.
    static const StaticLayers layers = buildStaticLayers();
    return layers;
}

// Starts target as a copy of the layer, reusing target's pixels when it has the same size.
void copyLayer(const QImage& layer, QImage& target) {
    // An image of another size or format, such as the empty one from the draw functions, gets a
    // deep copy. Otherwise the layer's bytes overwrite the old pixels in place, and bits()
    // detaches the image first if it is shared.
    if (target.size() != layer.size() || target.format() != layer.format()) {
        target = layer.copy();
        return;
    }
    std::memcpy(target.bits(), layer.constBits(), static_cast<size_t>(layer.sizeInBytes()));
}

struct Sampling {
    int step, count;
};
// This gives the distance between drawn samples and the number of points. For 4800 frames the last
// index read is 154×31 = 4774, and for 9600 it is 151×63 = 9513. Every other block size gets 29
// and 152.
Sampling samplingFor(int blockFrames) {
    if (blockFrames == 4800) return {31, 155};
    if (blockFrames == 9600) return {63, 152};
    return {29, 152};
}

int16_t sampleAt(std::span<const int16_t> s, int index) {
    // An index past the block reads as 0, so that part of the trace lies on the centre line.
    return index >= 0 && static_cast<size_t>(index) < s.size() ? s[index] : int16_t{0};
}

void drawTrace(PixelCanvas& c, std::span<const int16_t> s, int centreY, const LevelDisplayState& st,
               int blockFrames, QRgb colour) {
    const Sampling sm = samplingFor(blockFrames);
    int curX = 0;
    // The first segment starts at x 0 from sample 0, so the i = 0 step draws a line from that
    // point to itself.
    int curY = centreY - roundEven(sampleAt(s, 0) * st.waveScale);
    for (int i = 0; i < sm.count; ++i) {
        // For example, with waveStep 170/4800 and step 31, point 154 lands at 154×31×170/4800 ≈
        // 169.08, which rounds to x 169.
        const int x = roundEven(static_cast<float>(i) * st.waveStep * static_cast<float>(sm.step));
        int y = centreY - roundEven(sampleAt(s, i * sm.step) * st.waveScale);
        // y is clamped only at the top, to row 1, so the trace stays off the border row. There is
        // no clamp at the bottom.
        if (y <= 0) y = 1;
        c.line(curX, curY, x, y, colour);
        curX = x;
        curY = y;
    }
}

struct BandColours {
    QRgb peak;
    std::array<QRgb, 4> bar;
};
const BandColours kLeftBandColours{
    qRgb(200, 200, 255),
    {{qRgb(120, 150, 195), qRgb(135, 165, 215), qRgb(150, 180, 235), qRgb(165, 195, 255)}}};
const BandColours kRightBandColours{
    qRgb(200, 255, 200),
    {{qRgb(120, 195, 150), qRgb(135, 215, 165), qRgb(150, 235, 180), qRgb(165, 255, 195)}}};

void drawBands(PixelCanvas& c, std::span<const float> bands, std::array<int32_t, kLevelBands>& peaks,
               std::array<int32_t, kLevelBands>& bars, const LevelDisplayState& st, bool stereo, int baseY,
               int xOffset, const BandColours& colours) {
    const int q2 = kSpectrumHeight / 2;
    // Stereo bars get half the height. Mono bars get the full height and double the scale.
    const int limit = stereo ? q2 : 2 * q2;
    const float scale = stereo ? st.spectrumScale : 2 * st.spectrumScale;
    for (int b = 1; b <= kLevelBands; ++b) {
        const float value = static_cast<size_t>(b - 1) < bands.size() ? bands[b - 1] : 0.0f;
        int v = roundEven(scale * value);
        // A value over the limit becomes limit − 2, not the limit itself.
        if (v > limit) v = limit - 2;
        int32_t& peak = peaks[b - 1];
        int32_t& bar = bars[b - 1];
        // When the new value is lower, the peak line falls 2 and the bar falls 5 per block; both
        // are floored at 0. For example, peak 30 and bar 30 with a new value of 10 become 28 and
        // 25.
        peak = v >= peak ? v : peak - 2;
        bar = v >= bar ? v : bar - 5;
        if (peak < 0) peak = 0;
        if (bar < 0) bar = 0;
        // Band b starts at x = 5b + xOffset. The peak line covers 5 columns and the bar covers 4,
        // so the fifth column stays empty as a gap.
        const int x0 = 5 * b + xOffset;
        c.hLine(x0, x0 + 4, baseY - peak, colours.peak);
        for (int j = 0; j < 4; ++j)
            c.vLine(x0 + j, baseY, baseY - bar, colours.bar[j]);
    }
}

struct MeterRows {
    int top, bottom; // inclusive
};

// Columns by x mod 5: 2, 3, 4, 0 in these colours; 1 is the gap.
const std::array<QRgb, 4> kLeftMeterColours{
    {qRgb(165, 195, 255), qRgb(150, 180, 235), qRgb(135, 165, 215), qRgb(120, 150, 195)}};
const std::array<QRgb, 4> kRightMeterColours{
    {qRgb(165, 255, 195), qRgb(150, 235, 180), qRgb(135, 215, 165), qRgb(120, 195, 150)}};

QRgb meterColumnColour(int x, const std::array<QRgb, 4>& colours) {
    // x = 7 gives 2 and so colours[0]. Remainder 1, and any negative remainder, gives the
    // background.
    switch (x % 5) {
    case 2:
        return colours[0];
    case 3:
        return colours[1];
    case 4:
        return colours[2];
    case 0:
        return colours[3];
    default:
        return kBack;
    }
}

// Draws one channel's fall marker and bar; returns the channel's level in pixels.
int drawMeterChannel(PixelCanvas& c, float peak, int32_t& hold, MeterRows rows, bool right,
                     const LevelDisplayState& st) {
    // With meterScale 346/32767, a full-scale peak of 32767 becomes 346 pixels.
    const int level = roundEven(st.meterScale * peak);
    // A rising hold snaps to a multiple of 4. Level 50 gives 50/4 = 12.5, which rounds to 12, so
    // the hold is 48.
    if (hold < level) hold = roundEven(static_cast<float>(level) / 4.0f) * 4;
    if (hold > 14) {
        // For example, hold 48 gives round(346×60/360) = round(57.67) = 58, and 58/4 = 14. The
        // left marker is then rgb(114, 134, 174).
        const int q = roundEven(346.0f * static_cast<float>(hold + 12) / 360.0f) / 4;
        const QRgb marker = right ? wrapped(q + 110, q + 160, q + 110) : wrapped(q + 100, q + 120, q + 160);
        c.fill(hold - 4, rows.top, hold - 1, rows.bottom, marker);
    }
    const auto& colours = right ? kRightMeterColours : kLeftMeterColours;
    // The loop is inclusive, so a level of 0 still draws one column at kMeterZeroX.
    for (int x = kMeterZeroX; x <= kMeterZeroX + level; ++x)
        c.vLine(x, rows.top, rows.bottom + 1, meterColumnColour(x, colours));
    return level;
}

void drawClipLamp(PixelCanvas& c, int32_t clipHold, MeterRows rows) {
    // The lamp lies at x 362..369. clipHold 30 gives red 255; higher values pass through wrapped.
    if (clipHold > 0) c.fill(362, rows.top, 369, rows.bottom, wrapped(2 * clipHold + 195, 0, 0));
}

// The moving parts of each panel over a copy of its static layer.
void renderOscilloscope(QImage& image, const LevelInputs& in, const LevelDisplayState& state, bool stereo) {
    copyLayer(staticLayers().oscilloscope[stereo].image, image);
    PixelCanvas c(image);
    const int h = kOscilloscopeHeight;
    if (stereo) {
        // In stereo each trace is centred in its own half. SetLevelDisplayScales gives both traces
        // the halved scale.
        drawTrace(c, in.leftSamples, h / 4, state, in.CaptureBlockFrames, kLeftBandColours.peak);
        drawTrace(c, in.rightSamples, 3 * h / 4, state, in.CaptureBlockFrames, kRightBandColours.peak);
    } else {
        drawTrace(c, in.leftSamples, h / 2, state, in.CaptureBlockFrames, kLeftBandColours.peak);
    }
}

void renderSpectrum(QImage& image, const LevelInputs& in, LevelDisplayState& state, bool stereo) {
    copyLayer(staticLayers().spectrum[stereo].image, image);
    PixelCanvas c(image);
    const int h = kSpectrumHeight;
    if (stereo) {
        // The left bars grow up from the middle row and the right bars from the bottom row. Both
        // are shifted 15 pixels right, clear of the letters.
        drawBands(c, in.leftBands, state.leftPeakLine, state.leftBar, state, true, h / 2, 15,
                  kLeftBandColours);
        drawBands(c, in.rightBands, state.rightPeakLine, state.rightBar, state, true, h, 15,
                  kRightBandColours);
    } else {
        drawBands(c, in.leftBands, state.leftPeakLine, state.leftBar, state, false, h, 0, kLeftBandColours);
    }
}

void renderLevelMeter(QImage& image, const LevelInputs& in, LevelDisplayState& state, bool stereo) {
    const StaticLayer& layer = staticLayers().levelMeter[stereo];
    copyLayer(layer.image, image);
    PixelCanvas c(image);
    int scaleLevel = 0;
    if (stereo) {
        // The left channel's level is not kept. The ticks follow the right channel in stereo and
        // the only channel in mono.
        drawMeterChannel(c, in.LeftPeak, state.LeftMeterHold, {1, 10}, false, state);
        scaleLevel = drawMeterChannel(c, in.RightPeak, state.RightMeterHold, {18, 27}, true, state);
        // The dividing line is part of the layer; the letters go over the bars.
        for (const auto& [at, colour] : layer.lettersOnTop)
            c.pixel(at.x(), at.y(), colour);
    } else {
        scaleLevel = drawMeterChannel(c, in.LeftPeak, state.LeftMeterHold, {1, 27}, false, state);
    }
    // There are 11 tick positions at tenths of 346 pixels; k = 1 lies 34 pixels from zero. A tick
    // is drawn only where x exceeds scaleLevel + 12.
    for (int k = 0; k <= 10; ++k) {
        const int x = kMeterZeroX + (346 * k) / 10;
        if (x > scaleLevel + 12) c.vLine(x, 1, 29, kGrid, true);
    }
    if (stereo) {
        drawClipLamp(c, in.LeftClipHold, {1, 10});
        drawClipLamp(c, in.RightClipHold, {18, 27});
    } else {
        drawClipLamp(c, in.LeftClipHold, {1, 27});
    }
    // The threshold image is drawn last, over everything else, at 3 pixels left of
    // ThresholdMarkerX.
    if (in.thresholdOn && !in.ImageThresh.isNull()) {
        QPainter p(&image);
        p.drawImage(QPoint(in.ThresholdMarkerX - 3, 0), in.ImageThresh);
    }
}

} // namespace

void SetLevelDisplayScales(LevelDisplayState& state, int channels, int captureBlockFrames) {
    state.meterScale = 346.0f / 32767;
    // Stereo halves the scale because each trace has half the height. Full scale gives
    // 32767×113/131068 ≈ 28.25 pixels against 56.5 in mono.
    state.waveScale = channels == 2 ? 113.0f / 131068 : 113.0f / 65534;
    // A block size of zero or less counts as 1 frame, which avoids a division by zero.
    state.waveStep = 170.0f / static_cast<float>(captureBlockFrames > 0 ? captureBlockFrames : 1);
    state.spectrumScale = 115.0f / 65534;
}

// Only the holds, peak lines and bars are reset; the scales stay as they were. The clip holds come
// with the inputs.
void ResetLevelDisplayState(LevelDisplayState& state) {
    state.LeftMeterHold = state.RightMeterHold = 0;
    state.leftPeakLine.fill(0);
    state.rightPeakLine.fill(0);
    state.leftBar.fill(0);
    state.rightBar.fill(0);
}

void PrepareLevelFrame(LevelDisplayState& state, const LevelInputs& in, bool stereo) {
    // In mono, outside recording, the mono wave scale replaces whatever SetLevelDisplayScales set
    // last; every other case keeps it.
    if (!stereo && !in.recording) state.waveScale = 113.0f / 65534;
}

// Each of these functions starts from an empty image, so copyLayer makes a fresh deep copy and
// each call returns a new image.
QImage drawOscilloscope(const LevelInputs& in, const LevelDisplayState& state, bool stereo) {
    QImage image;
    renderOscilloscope(image, in, state, stereo);
    return image;
}

QImage drawSpectrum(const LevelInputs& in, LevelDisplayState& state, bool stereo) {
    QImage image;
    renderSpectrum(image, in, state, stereo);
    return image;
}

QImage drawLevelMeter(const LevelInputs& in, LevelDisplayState& state, bool stereo) {
    QImage image;
    renderLevelMeter(image, in, state, stereo);
    return image;
}

void FinishLevelFrame(LevelDisplayState& state, bool stereo) {
    // The decay is applied only to holds above 8, and a hold can fall below zero: 12 − 18 = −6 in
    // mono. The next block's level then raises it again.
    const int drop = stereo ? 8 : 18;
    if (state.LeftMeterHold > 8) state.LeftMeterHold -= drop;
    if (state.RightMeterHold > 8) state.RightMeterHold -= drop;
}

int ThresholdMarkerXFor(float level) {
    const float pixelPercent = 100.0f / 346;
    // For example, 50 percent gives 50/(100/346) = 173 pixels past kMeterZeroX. ThresholdLevelFor
    // maps back without rounding, so a round trip can differ slightly from the starting level.
    return roundEven(level / pixelPercent) + kMeterZeroX;
}

float ThresholdLevelFor(int markerX) {
    const float pixelPercent = 100.0f / 346;
    return static_cast<float>(markerX - kMeterZeroX) * pixelPercent;
}

LevelDisplay::LevelDisplay() {
    clear();
}

// The panels become plain background without grid or letters. The state is left alone.
void LevelDisplay::clear() {
    m_oscilloscope = blankPanel(kOscilloscopeWidth, kOscilloscopeHeight);
    m_spectrum = blankPanel(kSpectrumWidth, kSpectrumHeight);
    m_levelMeter = blankPanel(kLevelMeterWidth, kLevelMeterHeight);
}

// FinishLevelFrame must come last: the meter is drawn with this block's holds, and only then do
// they decay.
void LevelDisplay::draw(const LevelInputs& in, bool stereo) {
    PrepareLevelFrame(m_state, in, stereo);
    // Into the images of the previous block: no allocation while they are not shared.
    renderOscilloscope(m_oscilloscope, in, m_state, stereo);
    renderSpectrum(m_spectrum, in, m_state, stereo);
    renderLevelMeter(m_levelMeter, in, m_state, stereo);
    FinishLevelFrame(m_state, stereo);
}

LevelPanel::LevelPanel(QWidget* window, const QImage& image, QPoint position, QSize size)
    : QWidget(window), m_image(image) {
    // The panel paints its whole rectangle, so Qt skips erasing it first. Mouse events pass
    // through to the window under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(QRect(position, size));
    lower(); // beneath the window's labels and buttons
    show();
}

void LevelPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, m_image);
}

void LevelDisplay::showIn(QWidget* window) {
    // A second call does nothing. The panels are children of window, which deletes them with
    // itself.
    if (m_panels[0]) return;
    m_panels = {
        new LevelPanel(window, m_oscilloscope, kOscilloscopePos,
                       {kOscilloscopeWidth + 1, kOscilloscopeHeight + 1}),
        new LevelPanel(window, m_spectrum, kSpectrumPos, {kSpectrumWidth + 1, kSpectrumHeight + 1}),
        new LevelPanel(window, m_levelMeter, kLevelMeterPos, {kLevelMeterWidth + 1, kLevelMeterHeight + 1})};
    m_panels[0]->setObjectName("Oscilloscope");
    m_panels[1]->setObjectName("Spectrum");
    m_panels[2]->setObjectName("LevelMeter");
}

// Draws the three images straight into a caller's painter, at the same positions as the panels.
void LevelDisplay::paint(QPainter& painter) const {
    painter.drawImage(kOscilloscopePos, m_oscilloscope);
    painter.drawImage(kSpectrumPos, m_spectrum);
    painter.drawImage(kLevelMeterPos, m_levelMeter);
}

void LevelDisplay::updatePanels() {
    // Null entries are skipped, so this does nothing before showIn.
    for (LevelPanel* panel : m_panels)
        if (panel) panel->update();
}
