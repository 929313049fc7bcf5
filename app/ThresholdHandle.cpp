/*
 * A transparent, focusable widget that lies over the threshold marker so the keyboard and screen
 * readers can move it. The window draws and drags the marker itself. Three callbacks tie this
 * widget to the window: one reads the marker's column, one moves the marker, and one reads the
 * level reported as the slider value. follow shows and places it, key presses and screen-reader
 * value changes move the marker and then re-place the widget, and the focus events record whether
 * focus came from the keyboard, for painting.
 */
#include "app/ThresholdHandle.h"

#include "ui/Graph.h"
#include "ui/SkinAccess.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace {
// The handle's reach in the window, as the mouse finds it: three pixels either side of the
// marker's column in the meter strip.
constexpr int kMeterLeft = 14, kStripTop = 231, kStripHeight = 29, kReach = 3;
} // namespace

ThresholdHandle::ThresholdHandle(QWidget* window, std::function<int()> markerX,
                                 std::function<void(int)> moveMarker, std::function<float()> level)
    : QWidget(window), m_markerX(std::move(markerX)), m_moveMarker(std::move(moveMarker)),
      m_level(std::move(level)) {
    setObjectName("ThresholdHandle");
    // Mouse events pass through to the window underneath, which does the dragging.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::TabFocus);
    SkinAccess access;
    access.role = QAccessible::Slider;
    access.name = QCoreApplication::translate("TForm1", "阈值电平");
    // The level is rounded to one decimal, e.g. 12.34 is reported as 12.3 and shown as "12.3%".
    access.value = [this] { return std::round(m_level() * 10.0) / 10.0; };
    access.valueText = [value = access.value] { return QString("%1%").arg(value(), 0, 'f', 1); };
    access.step = 0.5;
    access.setValue = [this](double percent) {
        // A value set by a screen reader is turned into a marker column, and the widget then
        // follows the marker.
        m_moveMarker(ThresholdMarkerXFor(static_cast<float>(percent)));
        place();
    };
    setSkinAccess(this, std::move(access));
    // Hidden until follow(true) is called.
    hide();
}

void ThresholdHandle::follow(bool thresholdOn) {
    // The widget is placed before it is shown, so it never appears at an old column; raise keeps
    // it above its siblings.
    if (thresholdOn) place();
    setVisible(thresholdOn);
    if (thresholdOn) raise();
}

void ThresholdHandle::place() {
    // The widget is 7 pixels wide around the marker column. For example, markerX 100 gives x 111,
    // covering 111 to 117, centred on column 114.
    setGeometry(kMeterLeft + m_markerX() - kReach, kStripTop, 2 * kReach + 1, kStripHeight);
}

void ThresholdHandle::keyPressEvent(QKeyEvent* e) {
    const std::optional<int> target =
        sliderKeyTarget(e, m_markerX(), kThresholdMarkerMin, kThresholdMarkerMax);
    if (!target) {
        // Keys that do not move the marker, such as Tab, go on to the default handling.
        QWidget::keyPressEvent(e);
        return;
    }
    m_moveMarker(*target);
    place();
    // Screen readers are told the new value, rounded as access.value rounds it.
    QAccessibleValueChangeEvent changed(this, std::round(m_level() * 10.0) / 10.0);
    QAccessible::updateAccessibility(&changed);
}

// The focus mark of the skin's controls, round the handle's reach, while the keyboard holds it.
void ThresholdHandle::paintEvent(QPaintEvent*) {
    // Nothing is drawn for mouse focus or without focus.
    if (!hasFocus() || !m_keyboardFocus) return;
    QPainter p(this);
    p.setPen(QPen(Qt::black, 1));
    // A solid black frame with a white dotted line over it; the rectangle shrinks by one so that
    // its right and bottom edges fall inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(QPen(Qt::white, 1, Qt::DotLine));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ThresholdHandle::focusInEvent(QFocusEvent* e) {
    // The update repaints the focus mark to match the new state.
    m_keyboardFocus = keyboardFocusAfter(e, m_keyboardFocus);
    update();
    QWidget::focusInEvent(e);
}

void ThresholdHandle::focusOutEvent(QFocusEvent* e) {
    m_keyboardFocus = keyboardFocusAfter(e, m_keyboardFocus);
    update();
    QWidget::focusOutEvent(e);
}
