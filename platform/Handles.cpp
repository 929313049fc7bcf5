/*
 * Out-of-line deleters for the Xlib display and libsoxr resampler handles.
 */
#include "platform/Handles.h"

#include <X11/Xlib.h>
#include <soxr.h>

void DisplayDeleter::operator()(Display* d) const {
    XCloseDisplay(d);
}

void ResamplerDeleter::operator()(soxr* s) const {
    soxr_delete(s);
}
