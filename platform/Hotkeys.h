#pragma once
// System-wide hotkeys as X11 key grabs on the root window, on a connection of their own.
// Window thread only: the caller watches fd() for readability and then calls takePressed().
#include "platform/Result.h"

#include <memory>
#include <vector>

class GlobalHotkeys {
public:
    virtual ~GlobalHotkeys() = default;
    // Opens the display named by displayName (nullptr: $DISPLAY) and grabs each key symbol
    // (with the NumLock and CapsLock variants) without modifiers. The error names the keys
    // another client already holds.
    virtual Result grab(const char* displayName, const std::vector<unsigned long>& keySyms) = 0;
    virtual int fd() const = 0;
    // The key symbols pressed since the last call, in order.
    virtual std::vector<unsigned long> takePressed() = 0;
    virtual void release() = 0;
};

std::unique_ptr<GlobalHotkeys> createX11Hotkeys();
