#pragma once
// In this file: `LevelPanel`, `LevelDisplay` and `LevelDisplayState`.
// The main window's level display: oscilloscope, 32-band spectrum and segmented level meter.
// Each panel is drawn as a pure function into its own QImage from the values of the block just
// processed plus a small state that carries fall markers and spectrum heights between blocks.
// Drawing follows the window system's classic canvas rules: a line leaves out its end point and
// a rectangle its right and bottom edges, so pixel positions are exact and testable.
// Window thread only.
#include "ui/SkinPalette.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QWidget>

#include <array>
#include <cstdint>
#include <span>

constexpr int kLevelBands = 32;

// Panel geometry in main-window pixels (both corners inclusive).
constexpr QPoint kOscilloscopePos{16, 95};
constexpr QPoint kSpectrumPos{208, 95};
constexpr QPoint kLevelMeterPos{14, 230};
constexpr int kOscilloscopeWidth = 170, kOscilloscopeHeight = 115; // working W, H
constexpr int kSpectrumWidth = 176, kSpectrumHeight = 117;
constexpr int kLevelMeterWidth = 370, kLevelMeterHeight = 30;

constexpr int kMeterZeroX = 14;  // level 0 inside the meter bitmap
constexpr int kMeterFullX = 360; // full scale

// What carries over from block to block, all in pixels, plus the scale factors set when a
// capture opens.
struct LevelDisplayState {
    int32_t LeftMeterHold = 0;
    int32_t RightMeterHold = 0;
    std::array<int32_t, kLevelBands> leftPeakLine{}, rightPeakLine{};
    std::array<int32_t, kLevelBands> leftBar{}, rightBar{};
    float meterScale = 346.0f / 32767;
    float waveScale = 113.0f / 131068;
    float waveStep = 170.0f / 4410;
    float spectrumScale = 115.0f / 65534;
};

// The values of one block, as the block processing leaves them.
struct LevelInputs {
    std::span<const int16_t> leftSamples; // mono: the mixed channel
    std::span<const int16_t> rightSamples;
    int CaptureBlockFrames = 4410;
    float LeftPeak = 0, RightPeak = 0;           // 0..32767
    int32_t LeftClipHold = 0, RightClipHold = 0; // 0..30
    std::span<const float> leftBands;            // 32 values each
    std::span<const float> rightBands;
    bool thresholdOn = false;
    int ThresholdMarkerX = 187;
    bool recording = false;
    QImage ImageThresh; // 7 x 32 marker picture
};

void SetLevelDisplayScales(LevelDisplayState& state, int channels, int captureBlockFrames);
void ResetLevelDisplayState(LevelDisplayState& state);

// In mono, while no recording runs, the wave scale returns to the mono value before each drawing.
void PrepareLevelFrame(LevelDisplayState& state, const LevelInputs& in, bool stereo);

QImage drawOscilloscope(const LevelInputs& in, const LevelDisplayState& state, bool stereo); // 171 x 116
QImage drawSpectrum(const LevelInputs& in, LevelDisplayState& state, bool stereo);           // 177 x 118
QImage drawLevelMeter(const LevelInputs& in, LevelDisplayState& state, bool stereo);         // 371 x 31

// After the panels reach the window, each fall marker above 8 drops by 8 (stereo) or 18 (mono).
void FinishLevelFrame(LevelDisplayState& state, bool stereo);

// The threshold marker's columns at 0 and 100 %.
constexpr int kThresholdMarkerMin = kMeterZeroX, kThresholdMarkerMax = kMeterZeroX + 346;
// Threshold marker column for a level in percent, and back.
int ThresholdMarkerXFor(float level);
float ThresholdLevelFor(int markerX);

// One panel image shown as a child widget at its fixed place. The image covers the whole widget,
// so a new block repaints only the panels, never the skin behind them; the mouse goes through to
// the window beneath (the threshold marker is dragged there).
class LevelPanel : public QWidget {
public:
    LevelPanel(QWidget* window, const QImage& image, QPoint position, QSize size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage& m_image;
};

// Owns the three panel images and the state; the main window draws once per block and shows
// the images at their fixed places as child widgets (showIn); paint() copies them into a picture.
class LevelDisplay {
public:
    LevelDisplay();
    void setScales(int channels, int captureBlockFrames) {
        SetLevelDisplayScales(m_state, channels, captureBlockFrames);
    }
    void clear(); // every panel in the skin colour
    // Draws the three panels for one block, then lets the fall markers drop.
    void draw(const LevelInputs& in, bool stereo);
    void reset() { ResetLevelDisplayState(m_state); }
    void paint(QPainter& painter) const; // copies the panels at their window positions
    // Shows the panels as opaque child widgets of window (once); updatePanels() repaints them.
    void showIn(QWidget* window);
    void updatePanels();

    LevelDisplayState& state() { return m_state; }
    const QImage& oscilloscope() const { return m_oscilloscope; }
    const QImage& spectrum() const { return m_spectrum; }
    const QImage& levelMeter() const { return m_levelMeter; }

private:
    LevelDisplayState m_state;
    QImage m_oscilloscope, m_spectrum, m_levelMeter;
    std::array<LevelPanel*, 3> m_panels{}; // owned by the window
};
