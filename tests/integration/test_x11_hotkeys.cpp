// Root-window key grabs on a private Xvfb server, pressed from outside with xdotool.
#include "platform/Hotkeys.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/SpawnProcess.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

class X11HotkeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!programInPath("Xvfb") || !programInPath("xdotool"))
            GTEST_SKIP() << "Xvfb and xdotool are needed";
        ASSERT_TRUE(m_xvfb.start()) << "Xvfb did not start";
        m_display = m_xvfb.display();
    }

    bool pressKey(const char* key) {
        return runProcess({"xdotool", "key", key}, {"DISPLAY=" + m_display}).exitCode == 0;
    }

    // Collects pressed keys until `wanted` shows up or a few seconds pass.
    static std::vector<unsigned long> waitForKey(GlobalHotkeys& hotkeys, unsigned long wanted) {
        std::vector<unsigned long> seen;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::find(seen.begin(), seen.end(), wanted) == seen.end() &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd ready{hotkeys.fd(), POLLIN, 0};
            poll(&ready, 1, 100);
            const std::vector<unsigned long> pressed = hotkeys.takePressed();
            seen.insert(seen.end(), pressed.begin(), pressed.end());
        }
        return seen;
    }

    PrivateXServer m_xvfb;
    std::string m_display;
};

TEST_F(X11HotkeysTest, ReportsAGrabbedKeyPressedElsewhere) {
    auto hotkeys = createX11Hotkeys();
    const Result grabbed = hotkeys->grab(m_display.c_str(), {XK_F5, XK_F7, XK_F9});
    ASSERT_TRUE(grabbed.ok) << grabbed.error;
    ASSERT_GE(hotkeys->fd(), 0);

    ASSERT_TRUE(pressKey("F7"));
    EXPECT_EQ(waitForKey(*hotkeys, XK_F7), std::vector<unsigned long>{XK_F7}); // the press only, no release
    ASSERT_TRUE(pressKey("F9"));
    EXPECT_EQ(waitForKey(*hotkeys, XK_F9), std::vector<unsigned long>{XK_F9});

    hotkeys->release();
    EXPECT_EQ(hotkeys->fd(), -1);
    EXPECT_TRUE(hotkeys->takePressed().empty());
}

TEST_F(X11HotkeysTest, SecondGrabberOfAKeyIsToldWhichKey) {
    auto first = createX11Hotkeys();
    ASSERT_TRUE(first->grab(m_display.c_str(), {XK_F7}).ok);

    auto second = createX11Hotkeys();
    const Result result = second->grab(m_display.c_str(), {XK_F5, XK_F7});
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("F7"), std::string::npos) << result.error;
    EXPECT_EQ(result.error.find("F5"), std::string::npos) << result.error;

    // The key that was free is still grabbed by the second client.
    ASSERT_TRUE(pressKey("F5"));
    EXPECT_EQ(waitForKey(*second, XK_F5), std::vector<unsigned long>{XK_F5});

    // Once the first client lets go, the key can be grabbed.
    first->release();
    // The server drops the first client's grabs as it processes its disconnection, which may
    // trail our next request on a loaded machine.
    Result regrab = second->grab(m_display.c_str(), {XK_F7});
    for (int attempt = 0; attempt < 40 && !regrab.ok; ++attempt) {
        usleep(50'000);
        regrab = second->grab(m_display.c_str(), {XK_F7});
    }
    EXPECT_TRUE(regrab.ok) << regrab.error;
}

// Xlib ends the process on a broken connection unless told otherwise; the recorder must survive
// its X server going away.
TEST_F(X11HotkeysTest, SurvivesTheServerGoingAway) {
    auto hotkeys = createX11Hotkeys();
    ASSERT_TRUE(hotkeys->grab(m_display.c_str(), {XK_F7}).ok);
    m_xvfb.stop();

    pollfd ready{hotkeys->fd(), POLLIN, 0};
    poll(&ready, 1, 5000);
    EXPECT_TRUE(hotkeys->takePressed().empty());
    EXPECT_EQ(hotkeys->fd(), -1);
    hotkeys->release();
}

TEST(X11HotkeysWithoutDisplay, GrabFailsNamingTheDisplay) {
    auto hotkeys = createX11Hotkeys();
    const Result result = hotkeys->grab(":4711", {XK_F7});
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(":4711"), std::string::npos) << result.error;
    EXPECT_EQ(hotkeys->fd(), -1);
}

} // namespace
