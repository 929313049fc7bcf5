#include "ui/SkinButton.h"

#include "ui/Images.h"

#include <QMouseEvent>

bool SkinResetPending = false;

SkinButton::SkinButton(QWidget* parent, const QString& normalName, const QString& hoverName)
    : QLabel(parent), m_normalName(normalName), m_hoverName(hoverName), m_current(normalName) {
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    setAttribute(Qt::WA_TranslucentBackground);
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
    if (!wasDown || !inUse()) return;
    if (m_normalBeforeAction) {
        showNormal();
        repaint();
    }
    if (m_action) m_action();
    emit activated();
}

bool resetSkin(std::initializer_list<std::pair<SkinButton*, QString>> buttons) {
    if (!SkinResetPending) return false;
    for (const auto& [button, normalName] : buttons)
        if (button) button->showPicture(normalName);
    SkinResetPending = false;
    return true;
}
