#pragma once
// The skin's text font: a CJK face at an exact pixel height, with Linux fallbacks.
#include <QFont>

QFont skinFont(int pixelSize, bool bold = false);
