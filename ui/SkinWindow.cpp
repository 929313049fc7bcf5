/*
 * Creates a frameless, fixed-size top-level window whose auto-filled background takes the skin
 * colour and whose text takes the skin text colour.
 */
#include "ui/SkinWindow.h"

SkinWindow::SkinWindow(const QString& objectName, QSize clientSize, Qt::WindowFlags extraFlags)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | extraFlags) {
    setObjectName(objectName);
    setFixedSize(clientSize);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, kSkinBackColor);
    p.setColor(QPalette::WindowText, kSkinTextColor);
    setPalette(p);
}
