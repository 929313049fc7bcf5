#include "ui/SkinButton.h"

#include "ui/Images.h"
#include "ui/SkinAccess.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

bool SkinResetPending = false;

SkinButton::SkinButton(QWidget* parent, const QString& normalName, const QString& hoverName)
    : QLabel(parent), m_normalName(normalName), m_hoverName(hoverName), m_current(normalName) {
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::TabFocus);
    // The picture itself is set when the button is first shown: windows created at start but
    // opened later do not paint their pictures before then.
    const QSize size = Form4().pictureSize(normalName);
    if (!size.isEmpty()) setFixedSize(size);
}

void SkinButton::setPictures(const QString& normalName, const QString& hoverName) {
    m_normalName = normalName;
    m_hoverName = hoverName;
    showNormal();
}

void SkinButton::showPicture(const QString& name) {
    if (name == m_current && m_pictureSet) return;
    m_current = name;
    m_pictureSet = true;
    setPixmap(Form4().pixmap(name));
}

void SkinButton::showEvent(QShowEvent* event) {
    if (!m_pictureSet) showPicture(m_current);
    QLabel::showEvent(event);
}

void SkinButton::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!inUse()) return;
    if (m_onHover) m_onHover();
    showHover();
    if (m_setsResetPending) SkinResetPending = true;
}

void SkinButton::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (!inUse() || m_down) return;
    m_down = true;
    move(pos() + QPoint(1, 1));
}

void SkinButton::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // A button pressed while in use always moves back, even when it has gone out of use since
    // (e.g. a hotkey started a recording meanwhile); otherwise it would stay sunk for good.
    const bool wasDown = m_down;
    if (m_down) {
        m_down = false;
        move(pos() - QPoint(1, 1));
    }
    if (wasDown) trigger();
}

bool SkinButton::trigger() {
    if (!inUse()) return false;
    if (m_normalBeforeAction) {
        showNormal();
        repaint();
    }
    if (m_action) m_action();
    emit activated();
    return true;
}

void SkinButton::setAccessName(const QString& name) {
    SkinAccess access;
    access.role = QAccessible::Button;
    access.name = name;
    access.press = [this] { trigger(); };
    access.enabled = [this] { return inUse(); };
    setSkinAccess(this, std::move(access));
}

void SkinButton::keyPressEvent(QKeyEvent* event) {
    const bool activates =
        event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Keys reach a button that took the focus by itself (the window's first activation) too; it
    // acts only with its mark showing, so a key never runs a button the user cannot see chosen.
    if (!activates || event->modifiers() & ~Qt::KeypadModifier || !m_keyboardFocus) {
        QLabel::keyPressEvent(event);
        return;
    }
    event->accept();
    trigger();
}

void SkinButton::focusInEvent(QFocusEvent* event) {
    m_keyboardFocus = keyboardFocusAfter(event, m_keyboardFocus);
    update();
    QLabel::focusInEvent(event);
}

void SkinButton::focusOutEvent(QFocusEvent* event) {
    m_keyboardFocus = keyboardFocusAfter(event, m_keyboardFocus);
    update();
    QLabel::focusOutEvent(event);
}

void SkinButton::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!showsFocusMark()) return;
    // A dotted line over a solid one in the opposite colour reads on any picture.
    QPainter painter(this);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(frame);
    painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
    painter.drawRect(frame);
}

bool resetSkin(std::initializer_list<std::pair<SkinButton*, QString>> buttons) {
    if (!SkinResetPending) return false;
    for (const auto& [button, normalName] : buttons)
        if (button) button->showPicture(normalName);
    SkinResetPending = false;
    return true;
}
