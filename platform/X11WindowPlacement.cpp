/*
 * Lists and moves top-level X11 windows, opening a short-lived Xlib connection for each call.
 * childrenOf, titleOf and isViewable each wrap one query and return empty or false when it fails,
 * so titledWindows simply skips a window that disappears during the walk.
 */
#include "platform/WindowPlacement.h"

#include "platform/Handles.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// XQueryTree lists children bottommost first. The array Xlib allocates is freed here whether or
// not the query succeeded.
std::vector<Window> childrenOf(Display* display, Window window) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;
    if (XQueryTree(display, window, &root, &parent, &children, &count))
        result.assign(children, children + count);
    if (children) XFree(children);
    return result;
}

std::string titleOf(Display* display, Window window) {
    char* name = nullptr;
    std::string title;
    if (XFetchName(display, window, &name) && name) title = name;
    if (name) XFree(name);
    return title;
}

bool isViewable(Display* display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

} // namespace

// Only one level below an untitled frame is searched, and the first titled child found is taken as
// the client.
std::vector<TitledWindow> titledWindows(const char* displayName) {
    std::vector<TitledWindow> found;
    DisplayPtr display(XOpenDisplay(displayName));
    if (!display) return found;
    Display* d = display.get();
    for (Window top : childrenOf(d, DefaultRootWindow(d))) {
        if (!isViewable(d, top)) continue;
        std::string title = titleOf(d, top);
        Window client = top;
        // A reparenting window manager puts the titled client inside an untitled frame.
        for (Window child : title.empty() ? childrenOf(d, top) : std::vector<Window>{}) {
            title = titleOf(d, child);
            if (!title.empty()) {
                client = child;
                break;
            }
        }
        if (!title.empty()) found.push_back({client, title});
    }
    return found;
}

Result moveWindow(const char* displayName, unsigned long window, int x, int y) {
    DisplayPtr display(XOpenDisplay(displayName));
    if (!display) return Result::failure("Cannot open the display");
    XMoveWindow(display.get(), window, x, y);
    // XSync makes the server receive the move before the connection closes. Success means only
    // that the display opened.
    XSync(display.get(), False);
    return Result::success();
}
