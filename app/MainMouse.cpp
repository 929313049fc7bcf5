// The main window's mouse: dragging the threshold handle in the level display, moving the
// borderless window, the popup menu, the recording level slider, and the clickable labels; and
// their keys: the popup menu's and the slider's.
#include "app/Main.h"

#include "app/SliderMath.h"
#include "app/Windows.h"
#include "ui/Hint.h"
#include "ui/Images.h"
#include "ui/SkinAccess.h"
#include "ui/SkinButton.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include <algorithm>

void TForm1::mousePressEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    const bool inStrip = p.x() > 14 && p.x() < 384 && p.y() > 230 && p.y() < 260;
    const int handleX = 14 + m_thresholdMarkerX;
    if (inStrip && p.x() >= handleX - 3 && p.x() <= handleX + 3) {
        if (e->button() == Qt::LeftButton) {
            m_dragging = true;
            m_dragStartX = p.x();
            m_dragStartMarkerX = m_thresholdMarkerX;
            updateThresholdHint(p);
        } else {
            m_dragging = false;
        }
        return;
    }
    if (e->button() == Qt::RightButton) {
        ui.PMenu->popup(e->globalPosition().toPoint());
        return;
    }
    if (!inStrip && windowHandle()) windowHandle()->startSystemMove();
}

void TForm1::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    ResetMainSkin();
    const bool overSlider = p.y() > 276 && p.y() < 287 && p.x() > 26 && p.x() < 163;
    setToolTip(overSlider ? QCoreApplication::translate("TForm1", "录制音量") : QString());
    if (m_dragging) {
        m_thresholdMarkerX =
            std::clamp(p.x() + m_dragStartMarkerX - m_dragStartX, kThresholdMarkerMin, kThresholdMarkerMax);
        m_ctx.AppSettings.ThresholdLevel = ThresholdLevelFor(m_thresholdMarkerX);
    }
    updateThresholdHint(p);
}

void TForm1::updateThresholdHint(QPoint p) {
    const int handleX = 14 + m_thresholdMarkerX;
    const bool inReach = p.x() >= handleX - 3 && p.x() <= handleX + 3 && p.y() > 230 && p.y() < 260;
    // Also while dragging: a pointer that has left the handle's reach (past a strip end, above or
    // below the strip) closes the hint.
    if (!inReach) {
        m_windows.FormHint->closeHint();
        return;
    }
    const QString text = QString("Threshold Level -  %1%").arg(m_ctx.AppSettings.ThresholdLevel, 0, 'f', 1);
    m_windows.FormHint->showAt(mapToGlobal(QPoint(p.x(), p.y() + 16)), text);
}

void TForm1::mouseReleaseEvent(QMouseEvent*) {
    m_dragging = false;
    m_windows.FormHint->closeHint();
}

void TForm1::keyPressEvent(QKeyEvent* e) {
    if (!isMenuKey(e)) {
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
    // Opens on the control with the focus, else in the window's middle.
    QWidget* at = focusWidget() ? focusWidget() : this;
    ui.PMenu->popup(at->mapToGlobal(at->rect().center()));
}

// The slider's keys: one step of the knob (a pixel) with the arrows, ten with Page Up and Down,
// the ends with Home and End. Returns whether the key moved it.
bool TForm1::volKey(QKeyEvent* e) {
    const std::optional<int> target =
        sliderKeyTarget(e, ui.ImageVol->x(), SliderMath::kKnobMin, SliderMath::kKnobMax);
    if (!target) return false;
    setLevelFromKeyboard(SliderMath::levelForKnob(*target));
    return true;
}

bool TForm1::eventFilter(QObject* watched, QEvent* e) {
    if (watched == ui.ImageVol && e->type() == QEvent::KeyPress && volKey(static_cast<QKeyEvent*>(e)))
        return true;
    // The knob shows its hover picture while it has the focus from the keyboard.
    if (watched == ui.ImageVol && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
        const bool byKeyboard = keyboardFocusAfter(static_cast<QFocusEvent*>(e), false);
        if (e->type() == QEvent::FocusOut || byKeyboard)
            ui.ImageVol->setPixmap(
                Form4().pixmap(e->type() == QEvent::FocusIn ? "ImageHandle2" : "ImageHandle1"));
    }
    const bool release = e->type() == QEvent::MouseButtonRelease;
    if (watched == ui.ImageVol &&
        (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseMove || release)) {
        volMouse(e->type(), static_cast<QMouseEvent*>(e));
        return true;
    }
    if (!release || m_ctx.RecorderState.Recording) return QWidget::eventFilter(watched, e);
    if (watched == ui.LabFolder || watched == ui.ImagePath) BrowseOutputFolder();
    if (watched == ui.LabFormat || watched == ui.ImageFormat || watched == ui.LabRate ||
        watched == ui.LabBits || watched == ui.LabStereo)
        OpenFormatSettings();
    if (watched == ui.LabSource_) m_desktop.openRecordingControl();
    return QWidget::eventFilter(watched, e);
}

void TForm1::volMouse(QEvent::Type type, QMouseEvent* e) {
    const int pointerX = static_cast<int>(e->position().x());
    if (type == QEvent::MouseButtonPress) {
        m_volDragging = e->button() == Qt::LeftButton;
        m_volStartX = pointerX;
        return;
    }
    if (type == QEvent::MouseButtonRelease) {
        m_volDragging = false;
        return;
    }
    ui.ImageVol->setPixmap(Form4().pixmap("ImageHandle2"));
    SkinResetPending = true;
    if (!m_volDragging) return;
    const int knobLeft = SliderMath::knobLeftForDrag(pointerX, ui.ImageVol->x(), m_volStartX);
    placeKnob(knobLeft);
    const float level = SliderMath::levelFor(knobLeft, m_ctx.edition.features.percentLevelSlider);
    QCoreApplication::processEvents();
    m_ctx.device->SetInputLevel(level);
}
