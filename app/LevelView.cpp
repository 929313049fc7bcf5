#include "app/LevelView.h"

#include "app/Windows.h"
#include "ui/Images.h"

#include <QWidget>

LevelView::LevelView(ProgramContext& context, QWidget& window, std::function<int()> thresholdMarkerX)
    : QObject(&window), m_ctx(context), m_window(window), m_thresholdMarkerX(std::move(thresholdMarkerX)) {
    m_display.clear();
    m_display.showIn(&window);
    draw();
    CaptureEngine* capture = m_ctx.capture.get();
    connect(capture, &CaptureEngine::opened, this, [this](const CaptureParams& params) {
        m_display.setScales(params.channels, params.CaptureBlockFrames);
    });
    connect(capture, &CaptureEngine::blockShown, this, [this] { draw(); });
    connect(m_ctx.device.get(), &RecordingDevice::deviceLost, this, [this] { clearAndReset(); });
}

void LevelView::draw() {
    const AppSettingsData& s = m_ctx.AppSettings;
    const BlockValues& v = m_ctx.capture->values();
    const CaptureParams& p = m_ctx.capture->params();
    LevelInputs in;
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
    m_ctx.capture->resetValues();
    m_display.reset();
    draw();
}
