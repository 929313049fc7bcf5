#pragma once
// The player window. Playback arrives with the player feature; the skinned, stay-on-top window
// exists from start-up.
#include "ui/SkinWindow.h"

class TFormPlayer : public SkinWindow {
public:
    TFormPlayer();
};
