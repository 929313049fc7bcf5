// The shell services on a Linux desktop: pavucontrol for the sound settings, xdg-open for files
// and addresses, execv for the restart. Started programs are reaped on a detached thread each,
// which only waits for its own child.
#include "platform/EncoderProcess.h"
#include "platform/ShellServices.h"
#include "platform/Spawn.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::vector<char*> argvOf(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Starts path without waiting for it; its standard streams are ours, every other descriptor
// stays closed to it, and it starts with default signal handling.
Result startDetached(const std::string& path, const std::vector<std::string>& arguments) {
    pid_t pid = -1;
    const int rc = spawnChild(path, arguments, {}, pid);
    if (rc != 0) return Result::failure("Could not start " + path, std::strerror(rc));
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return Result::success();
}

Result startProgram(const std::string& name, const std::vector<std::string>& arguments) {
    const std::string path = resolveProgram(name);
    if (path.empty()) return Result::failure("Could not start " + name, "program not found");
    return startDetached(path, arguments);
}

class LinuxShellServices : public ShellServices {
public:
    bool hasSoundSettings() const override { return !resolveProgram("pavucontrol").empty(); }

    Result openSoundSettings() override { return startProgram("pavucontrol", {"pavucontrol", "--tab=4"}); }

    Result openLocation(const std::string& pathOrUrl) override {
        return startProgram("xdg-open", {"xdg-open", pathOrUrl});
    }

    Result restart(const std::string& program, const std::vector<std::string>& arguments) override {
        std::vector<char*> argv = argvOf(arguments);
        ::execv(program.c_str(), argv.data());
        return Result::failure("Could not restart " + program, std::strerror(errno));
    }
};

} // namespace

std::unique_ptr<ShellServices> createLinuxShellServices() {
    return std::make_unique<LinuxShellServices>();
}
