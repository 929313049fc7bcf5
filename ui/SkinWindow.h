#pragma once
// A borderless window painted in the skin background colour: the common base of the skinned
// windows (file list, player, tag editor) whose contents are their own.
#include <QColor>
#include <QWidget>

#include "ui/Graph.h" // kSkinBackColor
inline const QColor kSkinTextColor(160, 200, 255);

class SkinWindow : public QWidget {
public:
    SkinWindow(const QString& objectName, QSize clientSize, Qt::WindowFlags extraFlags = {});
};
