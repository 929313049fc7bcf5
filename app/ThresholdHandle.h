#pragma once
// In this file: `ThresholdHandle`.
// The threshold mode's handle in the level meter, for the keyboard and screen readers. The
// window draws the handle and drags it with the mouse; this transparent control lies over it
// (the mouse goes through), is shown while the threshold mode is on, takes the focus with Tab,
// moves the handle a pixel with the arrows, ten with Page Up and Down and to the ends with Home
// and End, and tells a screen reader the threshold level as a slider's value.
#include <QWidget>

#include <functional>

class ThresholdHandle : public QWidget {
public:
    // markerX gives the handle's column in the meter; moveMarker moves it there (clamped by the
    // window, which also stores the level).
    ThresholdHandle(QWidget* window, std::function<int()> markerX, std::function<void(int)> moveMarker,
                    std::function<float()> level);

    // Shown over the handle while the threshold mode is on, hidden otherwise.
    void follow(bool thresholdOn);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void place();

    std::function<int()> m_markerX;
    std::function<void(int)> m_moveMarker;
    std::function<float()> m_level;
    bool m_keyboardFocus = false;
};
