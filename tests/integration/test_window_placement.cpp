// Finding and placing another program's window (the recording control beside the recorder) on a
// private X server without a window manager, where a move lands exactly where asked.
#include "platform/WindowPlacement.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/SpawnProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

class WindowPlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!programInPath("Xvfb") || !programInPath("xdotool") || !programInPath("xmessage"))
            GTEST_SKIP() << "Xvfb, xdotool and xmessage are needed";
        ASSERT_TRUE(m_x.start()) << "Xvfb did not start";
    }

    // Waits for a titled window that was not there before.
    TitledWindow waitForNewWindow(const std::vector<TitledWindow>& before) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            for (const TitledWindow& w : titledWindows(m_x.display().c_str()))
                if (std::none_of(before.begin(), before.end(),
                                 [&](const TitledWindow& b) { return b.id == w.id; }))
                    return w;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return {};
    }

    PrivateXServer m_x;
};

TEST_F(WindowPlacementTest, ANewWindowIsFoundAndMovedKeepingItsSize) {
    const std::vector<TitledWindow> before = titledWindows(m_x.display().c_str());
    ChildProcess program;
    ASSERT_TRUE(
        program.start({"xmessage", "-geometry", "200x80+5+5", "control"}, {"DISPLAY=" + m_x.display()}));
    const TitledWindow window = waitForNewWindow(before);
    ASSERT_NE(window.id, 0u) << "the program's window did not appear";
    EXPECT_EQ(window.title, "xmessage");

    ASSERT_TRUE(moveWindow(m_x.display().c_str(), window.id, 120, 340).ok);
    const std::string geometry =
        runProcess({"xdotool", "getwindowgeometry", std::to_string(window.id)}, {"DISPLAY=" + m_x.display()})
            .output;
    EXPECT_NE(geometry.find("Position: 120,340"), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("Geometry: 200x80"), std::string::npos) << geometry;
}

TEST(WindowPlacementWithoutDisplay, FindsNothingAndCannotMove) {
    EXPECT_TRUE(titledWindows(":4712").empty());
    const Result moved = moveWindow(":4712", 1, 0, 0);
    EXPECT_FALSE(moved.ok);
    EXPECT_FALSE(moved.error.empty());
}

} // namespace
