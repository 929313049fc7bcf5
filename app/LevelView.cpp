/*
 * Connects the capture engine and the recording device to the window's level display. The
 * constructor clears and attaches the display, labels its panels for screen readers and draws
 * once. After that it redraws on each shown block, rescales on each opened capture and clears on
 * device loss. draw gathers the engine's last block values and the window's threshold state into
 * one LevelInputs.
 */
#include "app/LevelView.h"

#include "app/Windows.h"
#include "ui/Images.h"
#include "ui/SkinAccess.h"

#include <QCoreApplication>

#include <QWidget>

#include <algorithm>
#include <cmath>

LevelView::LevelView(ProgramContext& context, QWidget& window, std::function<int()> thresholdMarkerX)
    : QObject(&window), m_ctx(context), m_window(window), m_thresholdMarkerX(std::move(thresholdMarkerX)) {
    m_display.clear();
    m_display.showIn(&window);
    describePanels();
    draw();
    CaptureEngine* capture = m_ctx.capture.get();
    connect(capture, &CaptureEngine::opened, this, [this](const CaptureParams& params) {
        m_display.setScales(params.channels, params.CaptureBlockFrames);
    });
    connect(capture, &CaptureEngine::blockShown, this, [this] { draw(); });
    connect(m_ctx.device.get(), &RecordingDevice::deviceLost, this, [this] { clearAndReset(); });
}

void LevelView::describePanels() {
    auto picture = [this](const char* panel, const char* name) {
        setSkinAccess(m_window.findChild<QWidget*>(panel), QAccessible::Graphic,
                      QCoreApplication::translate("TForm1", name));
    };
    picture("Oscilloscope", QT_TRANSLATE_NOOP("TForm1", "波形"));
    picture("Spectrum", QT_TRANSLATE_NOOP("TForm1", "频谱"));
    // The meter reads out the louder channel's peak of the last block, in percent of full scale.
    SkinAccess meter;
    meter.role = QAccessible::ProgressBar;
    meter.name = QCoreApplication::translate("TForm1", "输入电平");
    meter.value = [this] {
        const BlockValues& v = m_ctx.capture->values();
        // Example: a louder peak of 16384 gives round(16384 * 100 / 32767) = 50, read out as
        // "50%".
        return std::round(std::max(v.LeftPeak, v.RightPeak) * 100.0 / 32767);
    };
    // The text captures a copy of the value function, so it always reads the same peak as the
    // numeric value.
    meter.valueText = [value = meter.value] { return QString("%1%").arg(value()); };
    setSkinAccess(m_window.findChild<QWidget*>("LevelMeter"), std::move(meter));
}

void LevelView::draw() {
    const AppSettingsData& s = m_ctx.AppSettings;
    const BlockValues& v = m_ctx.capture->values();
    const CaptureParams& p = m_ctx.capture->params();
    LevelInputs in;
    // Both spans take CaptureBlockFrames samples, so each channel's sample buffer must hold at
    // least that many.
    in.leftSamples = std::span<const int16_t>(v.LeftSamples.data(), p.CaptureBlockFrames);
    in.rightSamples = std::span<const int16_t>(v.RightSamples.data(), p.CaptureBlockFrames);
    in.CaptureBlockFrames = p.CaptureBlockFrames;
    in.LeftPeak = v.LeftPeak;
    in.RightPeak = v.RightPeak;
    in.LeftClipHold = v.LeftClipHold;
    in.RightClipHold = v.RightClipHold;
    in.leftBands = v.LeftBands;
    in.rightBands = v.RightBands;
    in.thresholdOn = s.ThresholdOn;
    in.ThresholdMarkerX = m_thresholdMarkerX();
    in.recording = m_ctx.RecorderState.Recording;
    in.ImageThresh = Form4().thresholdImage();
    m_display.draw(in, s.Channels == 2);
    m_display.updatePanels();
}

void LevelView::clearAndReset() {
    m_display.clear();
    m_window.update();
    // The engine's values are reset before the redraw, so the panels come back empty instead of
    // showing the last block from before the loss.
    m_ctx.capture->resetValues();
    m_display.reset();
    draw();
}
