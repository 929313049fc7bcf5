/*
 * Builds the hint window as a fixed 137 x 26 tool window in the palette's tooltip colours, holding
 * one transparent label 6 pixels down; showAt fills the label before placing and showing the
 * window.
 */
#include "ui/Hint.h"

#include "ui/SkinFont.h"

TFormHint::TFormHint(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(137, 26);
    setFont(skinFont(12));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::WindowText, pal.color(QPalette::ToolTipText));
    setPalette(pal);
    setAutoFillBackground(true);

    LabHint = new QLabel(this);
    LabHint->setObjectName(QStringLiteral("LabHint"));
    LabHint->setAttribute(Qt::WA_TranslucentBackground);
    LabHint->setFont(skinFont(12));
    LabHint->move(0, 6);
}

void TFormHint::showAt(QPoint globalPos, const QString& text) {
    LabHint->setText(text);
    // The label grows to fit its text, but the window keeps its fixed size, so text wider than 137
    // pixels is cut off.
    LabHint->adjustSize();
    move(globalPos);
    show();
    raise();
}
