#pragma once
// The desktop's own programs, started on behalf of the windows so that no window spawns or
// execs by itself: the sound settings tool (and its closing), a file or web address in the
// desktop's default program, and a fresh start of this program.
//
// Window thread only. Nothing waits for a started program: each is started from an argument
// list (never a shell) and reaped by a thread of its own, so none is left as a zombie.
#include "platform/Result.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ShellServices {
public:
    virtual ~ShellServices() = default;
    // True when the sound settings tool (pavucontrol) can be found.
    virtual bool hasSoundSettings() const = 0;
    // Starts the sound settings tool on its input devices page.
    virtual Result openSoundSettings() = 0;
    // Ends every sound settings tool that openSoundSettings started and that still runs (a
    // recording is about to start). Only those children get the signal: a copy of the tool that
    // anyone else started is left alone.
    virtual void closeSoundSettings() = 0;
    // Opens a local file or a URL in the desktop's default program (xdg-open). Fails when the
    // opener itself is missing. The opener may find no program for the location only after it
    // started: nothingOpensIt, when given, is then called, on a thread of its own.
    virtual Result openLocation(const std::string& pathOrUrl, std::function<void()> nothingOpensIt) = 0;
    // Replaces this process with program, run with arguments (arguments[0] is its name). Returns
    // only when that fails, with the system's reason; the process then carries on.
    virtual Result restart(const std::string& program, const std::vector<std::string>& arguments) = 0;
};

std::unique_ptr<ShellServices> createLinuxShellServices();
