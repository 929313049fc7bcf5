#pragma once
// The ID3v1 tag editor window, docked right of the file list. Its fields arrive with the tag
// editor feature; the skinned window exists from start-up.
#include "ui/SkinWindow.h"

class TFormTag : public SkinWindow {
public:
    TFormTag();
};
