// Opening a location through the desktop's opener: a missing opener fails at once; an opener
// that finds no program for the location (or whose program fails) is reported afterwards, and
// one that opened it is not.
#include "platform/ShellServices.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace {

// An xdg-open that ends with the status its location names ("status-3"), and leaves a mark
// beside itself when it has.
void writeOpener(const std::string& folder) {
    const std::string path = folder + "/xdg-open";
    std::ofstream(path) << "#!/bin/sh\nstatus=${1#status-}\n/usr/bin/touch \"" << folder
                        << "/ended-$status\"\nexit \"$status\"\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

TEST(ShellServices, MissingOpenerFailsAtOnce) {
    const TempDir empty;
    const ScopedEnv path("PATH", empty.path());
    const auto shell = createLinuxShellServices();
    bool reported = false;
    const Result opened = shell->openLocation("/usr/share/velqoron/velqoron.html", [&] { reported = true; });
    EXPECT_FALSE(opened.ok);
    EXPECT_EQ(opened.details, "program not found");
    EXPECT_FALSE(reported);
}

TEST(ShellServices, OnlyAnOpenerThatOpenedNothingIsReported) {
    const TempDir folder;
    writeOpener(folder.path());
    const ScopedEnv path("PATH", folder.path());
    const auto shell = createLinuxShellServices();
    std::mutex lock;
    std::vector<std::string> reported;
    const auto open = [&](const std::string& location) {
        const Result opened = shell->openLocation(location, [&, location] {
            const std::lock_guard<std::mutex> held(lock);
            reported.push_back(location);
        });
        ASSERT_TRUE(opened.ok) << opened.message();
    };
    // Opened (0), a wrong command line (1), a missing file (2): the opener's own business. These
    // end first, so their ends are seen before the two that count.
    for (const char* status : {"0", "1", "2"})
        open(std::string("status-") + status);
    ASSERT_TRUE(waitUntil([&] {
        for (const char* status : {"0", "1", "2"})
            if (!std::filesystem::exists(folder.file(std::string("ended-") + status))) return false;
        return true;
    }));
    // No program for the location (3), or the desktop's opener failed (4).
    open("status-3");
    open("status-4");
    ASSERT_TRUE(waitUntil([&] {
        const std::lock_guard<std::mutex> held(lock);
        return reported.size() >= 2;
    }));
    const std::lock_guard<std::mutex> held(lock);
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ(reported, (std::vector<std::string>{"status-3", "status-4"}));
}

} // namespace
