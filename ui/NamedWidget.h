#pragma once
// Building a window's controls one line each: a new widget with its design name (the object
// name the tests and the layout checks find it by), and the skin's plain labels.
#include <QFont>
#include <QLabel>
#include <QPoint>
#include <QString>

template <typename T> T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A label at pos in parent, in font, drawn over the parent's own background; hint is its tooltip.
inline QLabel* skinLabel(QWidget* parent, const char* name, QPoint pos, const QFont& font,
                         const QString& hint = {}) {
    auto* label = named(new QLabel(parent), name);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setFont(font);
    label->move(pos);
    if (!hint.isEmpty()) label->setToolTip(hint);
    return label;
}
