#pragma once
// Another program's top-level windows, to place the recording control beside the recorder.
// X11 only; window thread, each call one short round trip on its own connection.
#include "platform/Result.h"

#include <string>
#include <vector>

struct TitledWindow {
    unsigned long id = 0;
    std::string title;
};

// The visible top-level windows that have a title, in stacking order. A window manager's frame
// is looked through to the client window it holds. Empty without a display.
std::vector<TitledWindow> titledWindows(const char* displayName);

// Moves a window to (x, y) in screen coordinates, keeping its size.
Result moveWindow(const char* displayName, unsigned long window, int x, int y);
