#pragma once
// A borderless window painted in the skin background colour: the common base of the skinned
// windows (file list, player, tag editor) whose contents are their own.
#include "ui/SkinPalette.h"

#include <QWidget>

class SkinWindow : public QWidget {
public:
    SkinWindow(const QString& objectName, QSize clientSize, Qt::WindowFlags extraFlags = {});
};
