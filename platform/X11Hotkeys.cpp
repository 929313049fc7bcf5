// Global hotkeys as passive key grabs on the X11 root window, on a display connection of their own.
// Window thread only: the caller watches fd() and calls takePressed() when it is readable.
#include "platform/Handles.h"
#include "platform/Hotkeys.h"

#include <X11/Xlib.h>

#include <array>
#include <string>

namespace {

// NumLock is Mod2 on every common keyboard map; CapsLock is the Lock modifier. A grab without
// modifiers must also cover these states, or the key stops working while a lock is on.
constexpr std::array<unsigned int, 4> kLockVariants{0, Mod2Mask, LockMask, Mod2Mask | LockMask};

// Xlib reports protocol errors through one process-wide handler; this one records the first error
// code seen while a checked grab is in progress.
int g_grabError = 0;
int recordError(Display*, XErrorEvent* event) {
    if (g_grabError == 0) g_grabError = event->error_code;
    return 0;
}

// The process-wide handler for a broken connection. Xlib's own prints and ends the process; this
// one returns, so that Xlib goes on to the display's exit handler: ours marks the hotkey connection
// lost, and any other display keeps Xlib's default exit handler.
int continueAfterIoError(Display*) {
    return 0;
}

std::string keyName(KeySym keySym) {
    const char* name = XKeysymToString(keySym);
    return name ? name : "keysym " + std::to_string(keySym);
}

std::string describe(Display* display, int errorCode) {
    std::array<char, 128> text{};
    XGetErrorText(display, errorCode, text.data(), static_cast<int>(text.size()));
    return text.data();
}

class X11Hotkeys final : public GlobalHotkeys {
public:
    ~X11Hotkeys() override { release(); }

    Result grab(const char* displayName, const std::vector<unsigned long>& keySyms) override;
    int fd() const override { return m_display ? ConnectionNumber(m_display.get()) : -1; }
    std::vector<unsigned long> takePressed() override;
    void release() override;

private:
    // Grabs every lock variant of the key; on an error the variants already held are given back.
    // Returns the X error code, 0 on success.
    int grabKey(KeyCode keyCode);
    void ungrabKey(KeyCode keyCode);

    // Called by Xlib when the connection breaks (server gone); Xlib would end the process otherwise.
    static void onConnectionLost(Display*, void* self);

    DisplayPtr m_display;
    std::vector<KeyCode> m_grabbed;
    bool m_lost = false;
};

Result X11Hotkeys::grab(const char* displayName, const std::vector<unsigned long>& keySyms) {
    release();
    m_display.reset(XOpenDisplay(displayName));
    if (!m_display) {
        const char* shown = displayName ? displayName : XDisplayName(nullptr);
        return Result::failure(std::string("Cannot open display \"") + (shown ? shown : "") + "\"");
    }

    m_lost = false;
    XSetIOErrorHandler(continueAfterIoError);
    XSetIOErrorExitHandler(m_display.get(), &X11Hotkeys::onConnectionLost, this);

    std::string failures;
    for (const unsigned long keySym : keySyms) {
        const KeyCode keyCode = XKeysymToKeycode(m_display.get(), keySym);
        std::string problem;
        if (keyCode == 0) {
            problem = "no key on this keyboard";
        } else if (const int error = grabKey(keyCode); error != 0) {
            problem =
                error == BadAccess ? "already grabbed by another program" : describe(m_display.get(), error);
        } else {
            m_grabbed.push_back(keyCode);
        }
        if (!problem.empty()) failures += (failures.empty() ? "" : "; ") + keyName(keySym) + ": " + problem;
    }
    // The keys that could be grabbed stay grabbed; the error names the others.
    if (!failures.empty()) return Result::failure("Cannot grab hotkeys: " + failures);
    return Result::success();
}

int X11Hotkeys::grabKey(KeyCode keyCode) {
    Display* display = m_display.get();
    XSync(display, 0); // earlier requests must not report into this check
    g_grabError = 0;
    XErrorHandler previous = XSetErrorHandler(recordError);
    for (const unsigned int modifiers : kLockVariants)
        XGrabKey(display, keyCode, modifiers, DefaultRootWindow(display), 0, GrabModeAsync, GrabModeAsync);
    XSync(display, 0);
    const int error = g_grabError;
    if (error != 0) {
        ungrabKey(keyCode);
        XSync(display, 0);
    }
    XSetErrorHandler(previous);
    return error;
}

void X11Hotkeys::ungrabKey(KeyCode keyCode) {
    for (const unsigned int modifiers : kLockVariants)
        XUngrabKey(m_display.get(), keyCode, modifiers, DefaultRootWindow(m_display.get()));
}

std::vector<unsigned long> X11Hotkeys::takePressed() {
    std::vector<unsigned long> pressed;
    while (m_display && !m_lost && XPending(m_display.get()) > 0) {
        XEvent event;
        XNextEvent(m_display.get(), &event);
        if (event.type == KeyPress) pressed.push_back(XLookupKeysym(&event.xkey, 0));
    }
    if (m_lost) release(); // fd() turns -1: nothing more will come
    return pressed;
}

void X11Hotkeys::onConnectionLost(Display*, void* self) {
    static_cast<X11Hotkeys*>(self)->m_lost = true;
}

void X11Hotkeys::release() {
    if (!m_display) return;
    if (!m_lost)
        for (const KeyCode keyCode : m_grabbed)
            ungrabKey(keyCode);
    m_grabbed.clear();
    m_display.reset(); // closing flushes the ungrab requests
}

} // namespace

std::unique_ptr<GlobalHotkeys> createX11Hotkeys() {
    return std::make_unique<X11Hotkeys>();
}
