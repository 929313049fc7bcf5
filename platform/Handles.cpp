#include "platform/Handles.h"

#include <X11/Xlib.h>

void DisplayDeleter::operator()(Display* d) const {
    XCloseDisplay(d);
}
