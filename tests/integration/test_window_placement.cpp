// Finding and placing another program's window (the recording control beside the recorder) on a
// private X server without a window manager, where a move lands exactly where asked. The other
// program's window is made by the test on its own connection.
#include "app/ControlPlacement.h"
#include "platform/WindowPlacement.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/SpawnProcess.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdlib>

// Xlib last: its macros clash with Qt's names.
#include <X11/Xlib.h>

namespace {

class WindowPlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!programInPath("Xvfb")) GTEST_SKIP() << "Xvfb is needed";
        ASSERT_TRUE(m_x.start()) << "Xvfb did not start";
        m_other = XOpenDisplay(m_x.display().c_str());
        ASSERT_NE(m_other, nullptr);
    }
    void TearDown() override {
        if (m_other) XCloseDisplay(m_other);
    }

    // A mapped, titled 200 x 80 window at (5, 5), as another program would show it.
    Window showWindow(const char* title) {
        const Window w = XCreateSimpleWindow(m_other, DefaultRootWindow(m_other), 5, 5, 200, 80, 0, 0, 0);
        XStoreName(m_other, w, title);
        XMapWindow(m_other, w);
        XSync(m_other, False);
        return w;
    }

    XWindowAttributes attributesOf(Window w) {
        XWindowAttributes a{};
        XSync(m_other, False);
        XGetWindowAttributes(m_other, w, &a);
        return a;
    }

    PrivateXServer m_x;
    Display* m_other = nullptr;
};

TEST_F(WindowPlacementTest, ANewTitledWindowIsFoundAndMovedKeepingItsSize) {
    const std::vector<TitledWindow> before = titledWindows(m_x.display().c_str());
    const Window shown = showWindow("Volume Control");
    const Window untitled = XCreateSimpleWindow(m_other, DefaultRootWindow(m_other), 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(m_other, untitled);
    XSync(m_other, False);

    std::vector<TitledWindow> added;
    for (const TitledWindow& w : titledWindows(m_x.display().c_str()))
        if (std::none_of(before.begin(), before.end(), [&](const TitledWindow& b) { return b.id == w.id; }))
            added.push_back(w);
    ASSERT_EQ(added.size(), 1u) << "only the titled window counts";
    EXPECT_EQ(added[0].id, shown);
    EXPECT_EQ(added[0].title, "Volume Control");

    ASSERT_TRUE(moveWindow(m_x.display().c_str(), shown, 120, 340).ok);
    const XWindowAttributes a = attributesOf(shown);
    EXPECT_EQ(a.x, 120);
    EXPECT_EQ(a.y, 340);
    EXPECT_EQ(a.width, 200);
    EXPECT_EQ(a.height, 80);
}

TEST_F(WindowPlacementTest, HiddenWindowsDoNotCount) {
    const Window w = showWindow("Hidden Panel");
    XUnmapWindow(m_other, w);
    XSync(m_other, False);
    for (const TitledWindow& t : titledWindows(m_x.display().c_str()))
        EXPECT_NE(t.id, w);
}

// The recorder's watcher: the panel's window shows a moment after the program starts and is
// then placed at the target.
TEST_F(WindowPlacementTest, ThePanelWindowIsPlacedWhenItShows) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    setenv("DISPLAY", m_x.display().c_str(), 1);
    ControlPanelPlacer placer;
    placer.begin(QPoint(40, 300));
    QElapsedTimer clock;
    clock.start();
    Window panel = 0;
    while (placer.active() && clock.elapsed() < 10000) {
        if (panel == 0 && clock.elapsed() > 250) panel = showWindow("Volume Control");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    ASSERT_NE(panel, 0u);
    EXPECT_FALSE(placer.active());
    const XWindowAttributes a = attributesOf(panel);
    EXPECT_EQ(a.x, 40);
    EXPECT_EQ(a.y, 300);
    unsetenv("DISPLAY");
}

TEST(WindowPlacementWithoutDisplay, FindsNothingAndCannotMove) {
    EXPECT_TRUE(titledWindows(":4712").empty());
    const Result moved = moveWindow(":4712", 1, 0, 0);
    EXPECT_FALSE(moved.ok);
    EXPECT_FALSE(moved.error.empty());
}

} // namespace
