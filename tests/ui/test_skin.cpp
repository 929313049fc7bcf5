// The skin store's pictures, the picture-button behaviour, the shared reset, the hint window and
// the About box; also writes a preview of the main window's skin for people to look at.
#include "tests/support/TestApplication.h"
#include "ui/About.h"
#include "ui/Graph.h"
#include "ui/Hint.h"
#include "ui/Images.h"
#include "ui/SkinButton.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// Every test here runs on the same application returned by this helper.
QApplication& app() {
    return testApplication("ui_test_skin");
}

class SkinTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { app(); }
    void SetUp() override {
        // The reset flag is global and a hover sets it, so it is cleared before each test.
        SkinResetPending = false;
        // The window has the size of the ImageForm1 background.
        window.resize(400, 300);
    }
    // Sends a mouse event at local point (5, 5) straight to the button, without the event queue;
    // at release no button is held any more.
    void send(SkinButton* b, QEvent::Type type) {
        const QPointF local(5, 5);
        QMouseEvent e(type, local, b->mapToGlobal(local), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(b, &e);
    }
    // A move over the button counts as a hover.
    void hover(SkinButton* b) { send(b, QEvent::MouseMove); }
    void click(SkinButton* b) {
        send(b, QEvent::MouseButtonPress);
        send(b, QEvent::MouseButtonRelease);
    }
    // Parent of every button; buttons made with new here belong to it and go with it.
    QWidget window;
};

// Defined further down; the threshold and skin tests use them earlier.
bool anyPixel(const QImage& image, int top, int bottom, const std::function<bool(const QColor&)>& test);
bool isRed(const QColor& c);

// A store picture with its size in logical pixels.
struct StoreCase {
    const char* name;
    int width, height;
};

// Every picture the store must hold, with its logical size.
const StoreCase kStore[] = {
    {"ImageFolder1", 19, 19},  {"ImageFolder2", 19, 19},   {"ImageSetting1", 19, 19},
    {"ImageSetting2", 19, 19}, {"ImageHelp1", 19, 19},     {"ImageHelp2", 19, 19},
    {"ImageInfo1", 19, 19},    {"ImageInfo2", 19, 19},     {"ImageMin1", 19, 19},
    {"ImageMin2", 19, 19},     {"ImageClose1", 19, 19},    {"ImageClose2", 19, 19},
    {"ImageBoost1", 19, 19},   {"ImageBoost2", 19, 19},    {"ImageControl1", 27, 27},
    {"ImageControl2", 27, 27}, {"ImageRecord1", 28, 28},   {"ImageRecord2", 28, 28},
    {"ImagePause1", 27, 27},   {"ImagePause2", 27, 27},    {"ImageStop1", 27, 27},
    {"ImageStop2", 27, 27},    {"ImagePlay1", 27, 27},     {"ImagePlay2", 27, 27},
    {"ImageShow1", 27, 27},    {"ImageShow2", 27, 27},     {"ImageHide1", 27, 27},
    {"ImageHide2", 27, 27},    {"ImageCloseP1", 28, 28},   {"ImageCloseP2", 28, 28},
    {"ImageHandle1", 11, 21},  {"ImageHandle2", 11, 21},   {"ImageTag1", 27, 27},
    {"ImageTag2", 27, 27},     {"ImageSave1", 27, 27},     {"ImageSave2", 27, 27},
    {"ImageVista1", 27, 27},   {"ImageVista2", 27, 27},    {"ImageXP1", 27, 27},
    {"ImageXP2", 27, 27},      {"ImageWav", 16, 16},       {"ImageMP3", 16, 16},
    {"ImageOgg", 16, 16},      {"ImageWMA", 16, 16},       {"ImageFlac", 16, 16},
    {"ImageUp", 16, 16},       {"ImageDown", 16, 16},      {"ImageForm1", 400, 300},
    {"ImageThresh", 7, 32},    {"ImageListMenu0", 16, 16}, {"ImageListMenu1", 16, 16},
    {"ImageDo", 86, 42},
};

TEST_F(SkinTest, EveryStorePictureExistsWithItsSize) {
    for (const StoreCase& c : kStore) {
        SCOPED_TRACE(c.name);
        // deviceIndependentSize gives the logical size whatever the pixel ratio.
        const QPixmap pm = Form4().pixmap(QString::fromLatin1(c.name));
        ASSERT_FALSE(pm.isNull());
        EXPECT_EQ(pm.deviceIndependentSize().toSize(), QSize(c.width, c.height));
        const QImage img = pm.toImage();
        // Every pixel is compared with the centre one; the search stops at the first difference.
        const QRgb first = img.pixel(img.width() / 2, img.height() / 2);
        bool varied = false; // a picture, not an empty or flat area
        for (int y = 0; y < img.height() && !varied; ++y)
            for (int x = 0; x < img.width() && !varied; ++x)
                varied = img.pixel(x, y) != first;
        EXPECT_TRUE(varied);
    }
    EXPECT_TRUE(Form4().pixmap(QStringLiteral("NoSuchPicture")).isNull());
}

TEST_F(SkinTest, PicturesArePaintedAtTheStoresPixelRatio) {
    // The store paints for the screen; on a 1.5x or 2x screen every picture keeps its size in
    // window pixels and carries that many device pixels, with detail in each.
    for (qreal ratio : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        // TForm4(false) gives the XP control pictures, as ControlPicturesFollowTheSystemKind
        // shows; this store is painted for the given ratio.
        const TForm4 store(true, ratio);
        EXPECT_EQ(store.pixelRatio(), ratio);
        for (const char* name : {"ImageForm1", "ImageClose2", "ImageHandle1", "ImageControl1", "ImageDo"}) {
            SCOPED_TRACE(name);
            const QPixmap pm = store.pixmap(QString::fromLatin1(name));
            const QSize logical = store.pictureSize(QString::fromLatin1(name));
            ASSERT_FALSE(logical.isEmpty());
            EXPECT_EQ(pm.devicePixelRatio(), ratio);
            // QSize * ratio rounds each side: ImageHandle1, 11x21 at 1.5, becomes 17x32.
            EXPECT_EQ(pm.size(), logical * ratio);
            EXPECT_EQ(pm.deviceIndependentSize().toSize(), logical);
        }
        // The marker is copied pixel for pixel into the level meter: always its own size.
        EXPECT_EQ(store.pixmap("ImageThresh").size(), QSize(7, 32));
        const QImage art = store.pixmap("ImageDo").toImage();
        // The red marker shows within the top 14 logical rows at every ratio.
        EXPECT_TRUE(anyPixel(art, 0, static_cast<int>(14 * ratio), isRed));
    }
    EXPECT_TRUE(Form4().pictureSize("NoSuchPicture").isEmpty());
}

TEST_F(SkinTest, ButtonOfAWindowNotShownYetGetsItsPictureWhenShown) {
    // Owned by window; sized from its picture at once, though no pixmap is set until the window
    // shows.
    auto* b = new SkinButton(&window, "ImageTag1", "ImageTag2");
    EXPECT_EQ(b->size(), QSize(27, 27)); // laid out at once
    EXPECT_TRUE(b->pixmap().isNull());
    EXPECT_EQ(b->currentPicture(), "ImageTag1");
    window.show();
    EXPECT_EQ(b->pixmap().toImage(), Form4().pixmap("ImageTag1").toImage());
    window.hide();
}

TEST_F(SkinTest, HoverPicturesDifferFromNormalOnes) {
    for (const StoreCase& c : kStore) {
        const QString name = QString::fromLatin1(c.name);
        QString hoverName = name;
        // The hover partner has the same name with the final 1 replaced by 2.
        hoverName.back() = '2';
        // Single pictures whose names happen to end in 1 (ImageForm1, ImageListMenu1) have no pair.
        if (!name.endsWith('1') || !Form4().contains(hoverName)) continue;
        SCOPED_TRACE(c.name);
        EXPECT_NE(Form4().pixmap(name).toImage(), Form4().pixmap(hoverName).toImage());
    }
}

TEST_F(SkinTest, ControlPicturesFollowTheSystemKind) {
    const TForm4 xp(false);
    // Built with false, the store's control pictures are the XP ones; Form4() gives the Vista
    // ones.
    EXPECT_EQ(xp.pixmap("ImageControl1").toImage(), xp.pixmap("ImageXP1").toImage());
    EXPECT_EQ(xp.pixmap("ImageControl2").toImage(), xp.pixmap("ImageXP2").toImage());
    EXPECT_EQ(Form4().pixmap("ImageControl1").toImage(), Form4().pixmap("ImageVista1").toImage());
}

// Whether any pixel of image in rows [top, bottom) passes the test.
bool anyPixel(const QImage& image, int top, int bottom, const std::function<bool(const QColor&)>& test) {
    // Rows are clamped to the image, so a range past either end is cut and an empty range returns
    // false.
    for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(image.pixelColor(x, y))) return true;
    return false;
}

bool isRed(const QColor& c) {
    // Strongly red and nearly opaque; the same test serves the marker in ImageDo and in the level
    // meter preview.
    return c.alpha() > 200 && c.red() > 200 && c.green() < 90 && c.blue() < 90;
}

TEST_F(SkinTest, TabMarkersTellTheOutputFormatApart) {
    const QImage other = Form4().pixmap("ImageListMenu0").toImage();
    const QImage current = Form4().pixmap("ImageListMenu1").toImage();
    const QColor dim = other.pixelColor(other.width() / 2, other.height() / 2);
    // The dim marker's centre has channels within 40 of each other in sum, a grey.
    EXPECT_LT(std::abs(dim.red() - dim.green()) + std::abs(dim.green() - dim.blue()), 40) << "a grey dot";
    // The lit marker is a green dot with a white check: both show in its middle.
    EXPECT_TRUE(anyPixel(current, 8, 24, [](const QColor& c) {
        return c.alpha() > 200 && c.green() > 140 && c.green() > c.red() + 60 && c.green() > c.blue() + 40;
    }));
    EXPECT_TRUE(
        anyPixel(current, 8, 24, [](const QColor& c) { return c.alpha() > 200 && c.lightness() > 235; }));
    // No bright green anywhere in the dim marker.
    EXPECT_FALSE(anyPixel(other, 0, other.height(),
                          [](const QColor& c) { return c.alpha() > 200 && c.green() > 200; }));
}

TEST_F(SkinTest, ThresholdIllustrationShowsTheRedMarkerFromItsTop) {
    // The picture slides open from its top edge: the marker must show in the upper rows already.
    const QImage art = Form4().pixmap("ImageDo").toImage();
    // Device pixels per logical pixel: ImageDo is 86 logical pixels wide.
    const int pixelsPerPoint = art.width() / 86;
    // Red must show both in the top 14 logical rows and below them.
    EXPECT_TRUE(anyPixel(art, 0, 14 * pixelsPerPoint, isRed));
    EXPECT_TRUE(anyPixel(art, 14 * pixelsPerPoint, art.height(), isRed));
}

TEST_F(SkinTest, ThresholdMarkerIsRedAndSevenByThirtyTwo) {
    const QImage& marker = Form4().thresholdImage();
    ASSERT_EQ(marker.size(), QSize(7, 32));
    // The needle runs down column 3.
    const QColor centre = marker.pixelColor(3, 16);
    EXPECT_GT(centre.red(), 200);
    EXPECT_LT(centre.green(), 80);
    EXPECT_EQ(marker.pixelColor(6, 16).alpha(), 0); // transparent beside the needle
}

TEST_F(SkinTest, HoverShowsHoverPictureAndSetsThePendingFlag) {
    SkinButton b(&window, "ImageClose1", "ImageClose2");
    EXPECT_EQ(b.currentPicture(), "ImageClose1");
    int hovers = 0;
    // The callback runs once per hover.
    b.setOnHover([&] { ++hovers; });
    hover(&b);
    EXPECT_EQ(b.currentPicture(), "ImageClose2");
    EXPECT_EQ(b.pixmap().toImage(), Form4().pixmap("ImageClose2").toImage());
    // Hovering sets the shared flag that a later reset clears.
    EXPECT_TRUE(SkinResetPending);
    EXPECT_EQ(hovers, 1);
    EXPECT_EQ(b.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(SkinTest, ButtonsWithoutTheFlagLeaveItAlone) {
    SkinButton b(&window, "ImageTag1", "ImageTag2");
    // This button changes picture on hover but leaves the flag alone.
    b.setSetsResetPending(false);
    hover(&b);
    EXPECT_EQ(b.currentPicture(), "ImageTag2");
    EXPECT_FALSE(SkinResetPending);
}

TEST_F(SkinTest, PressSinksOnePixelAndReleaseReturnsThenActsOnce) {
    SkinButton b(&window, "ImageStop1", "ImageStop2");
    // A place on the main window, so the one-pixel sink is visible in the coordinates.
    b.move(292, 266);
    int actions = 0;
    QPoint posDuringAction;
    b.setAction([&] {
        ++actions;
        posDuringAction = b.pos();
    });
    send(&b, QEvent::MouseButtonPress);
    // Press moves the button 1 down and 1 right; the action waits for release.
    EXPECT_EQ(b.pos(), QPoint(293, 267));
    EXPECT_EQ(actions, 0);
    send(&b, QEvent::MouseButtonRelease);
    EXPECT_EQ(b.pos(), QPoint(292, 266));
    // Release moves it back before the action runs, and the action runs once.
    EXPECT_EQ(posDuringAction, QPoint(292, 266)); // moved back before the action ran
    EXPECT_EQ(actions, 1);
}

TEST_F(SkinTest, AnyMouseButtonWorks) {
    SkinButton b(&window, "ImagePlay1", "ImagePlay2");
    int actions = 0;
    b.setAction([&] { ++actions; });
    // Right and middle buttons act as the left one does; each release puts the button back at (0,
    // 0).
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), b.mapToGlobal(QPointF(3, 3)), button,
                          button, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 3), b.mapToGlobal(QPointF(3, 3)), button,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&b, &press);
        QApplication::sendEvent(&b, &release);
    }
    EXPECT_EQ(actions, 2);
    EXPECT_EQ(b.pos(), QPoint(0, 0));
}

TEST_F(SkinTest, ButtonOutOfUseIgnoresHoverPressAndRelease) {
    SkinButton b(&window, "ImageRecord1", "ImageRecord2");
    b.move(220, 266);
    bool recording = true;
    int actions = 0;
    // The predicate is asked at each event; while it is false the button ignores hover, press and
    // release.
    b.setEnabledWhen([&] { return !recording; });
    b.setAction([&] { ++actions; });
    hover(&b);
    EXPECT_EQ(b.currentPicture(), "ImageRecord1");
    EXPECT_FALSE(SkinResetPending);
    send(&b, QEvent::MouseButtonPress);
    EXPECT_EQ(b.pos(), QPoint(220, 266));
    send(&b, QEvent::MouseButtonRelease);
    EXPECT_EQ(b.pos(), QPoint(220, 266));
    EXPECT_EQ(actions, 0);

    recording = false; // back in use
    // Once the predicate is true again, a click acts and leaves the button where it started.
    click(&b);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(b.pos(), QPoint(220, 266));
}

TEST_F(SkinTest, ButtonGoingOutOfUseWhilePressedStillMovesBack) {
    SkinButton b(&window, "ImagePlay1", "ImagePlay2");
    b.move(328, 266);
    bool recording = false;
    int actions = 0;
    b.setEnabledWhen([&] { return !recording; });
    b.setAction([&] { ++actions; });
    // Pressed while in use, so the button sinks.
    send(&b, QEvent::MouseButtonPress);
    recording = true; // e.g. the record hotkey between press and release
    // Out of use at release: the button still returns to its place but no action runs.
    send(&b, QEvent::MouseButtonRelease);
    EXPECT_EQ(b.pos(), QPoint(328, 266));
    EXPECT_EQ(actions, 0);
}

TEST_F(SkinTest, WindowOpeningButtonShowsNormalPictureBeforeItsAction) {
    SkinButton b(&window, "ImageInfo1", "ImageInfo2");
    // With this set, the action sees the normal picture.
    b.setShowNormalBeforeAction(true);
    QString pictureDuringAction;
    b.setAction([&] { pictureDuringAction = b.currentPicture(); });
    hover(&b);
    click(&b);
    EXPECT_EQ(pictureDuringAction, "ImageInfo1");

    SkinButton plain(&window, "ImageStop1", "ImageStop2"); // ordinary buttons keep the hover picture
    plain.setAction([&] { pictureDuringAction = plain.currentPicture(); });
    hover(&plain);
    click(&plain);
    EXPECT_EQ(pictureDuringAction, "ImageStop2");
}

TEST_F(SkinTest, ResetReturnsHoveredButtonsOnceThenDoesNothing) {
    SkinButton close(&window, "ImageClose1", "ImageClose2");
    SkinButton show(&window, "ImageShow1", "ImageShow2");
    hover(&close);
    ASSERT_EQ(close.currentPicture(), "ImageClose2");
    // resetSkin takes each button with the picture to show; it acts and returns true only while a
    // reset is pending, and it clears the flag.
    const auto resetMain = [&] { return resetSkin({{&close, "ImageClose1"}, {&show, "ImageHide1"}}); };
    EXPECT_TRUE(resetMain());
    EXPECT_EQ(close.currentPicture(), "ImageClose1");
    EXPECT_EQ(show.currentPicture(), "ImageHide1"); // the caller chooses each normal picture
    EXPECT_FALSE(SkinResetPending);

    // showPicture changes the picture without setting the flag, so the next reset returns false
    // and leaves both pictures as they are.
    show.showPicture("ImageShow1");
    close.showPicture("ImageClose2"); // a picture set without a hover: no reset is pending
    EXPECT_FALSE(resetMain());
    EXPECT_EQ(close.currentPicture(), "ImageClose2");
    EXPECT_EQ(show.currentPicture(), "ImageShow1");
}

TEST_F(SkinTest, HintWindowShowsTextAtPlaceWithoutResizing) {
    TFormHint hint;
    // The hint keeps its fixed size however long the text is.
    hint.showAt(QPoint(120, 340),
                QStringLiteral("Threshold Level -  50.0 a very long text that does not fit"));
    EXPECT_TRUE(hint.isVisible());
    EXPECT_EQ(hint.size(), QSize(137, 26));
    EXPECT_EQ(hint.pos(), QPoint(120, 340));
    EXPECT_EQ(hint.LabHint->pos(), QPoint(0, 6));
    EXPECT_EQ(hint.LabHint->font().pixelSize(), 12);
    EXPECT_TRUE(hint.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(hint.palette().color(QPalette::Window), hint.palette().color(QPalette::ToolTipBase));
    hint.closeHint();
    EXPECT_FALSE(hint.isVisible());
}

TEST_F(SkinTest, AboutLinkClosesTheBoxThenOpensTheHelpPage) {
    TFormAbout about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("关于 Tessivox"));
    EXPECT_EQ(about.BitBtnClose->text(), QStringLiteral("确定"));
    EXPECT_EQ(about.LabWWW->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(about.LabWWW->text(), QStringLiteral("Tessivox 帮助"));
    int followed = 0;
    bool visibleWhenFollowed = true;
    about.setLinkAction([&] {
        ++followed;
        visibleWhenFollowed = about.isVisible();
    });
    about.show();
    // Local and global positions are both (2, 2); only the release is sent to the link label.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(about.LabWWW, &release);
    EXPECT_EQ(followed, 1);
    // The box is already hidden when the link action runs.
    EXPECT_FALSE(visibleWhenFollowed);
    EXPECT_FALSE(about.isVisible());
}

TEST_F(SkinTest, AboutCloseButtonClosesWithoutOpeningAnything) {
    TFormAbout about;
    int followed = 0;
    about.setLinkAction([&] { ++followed; });
    about.show();
    // The close button hides the box and leaves the link action alone.
    about.BitBtnClose->click();
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(followed, 0);
    EXPECT_FALSE(programIcon().isNull());
}

TEST_F(SkinTest, ProgramIconIsBuiltOnceInTheSizesWindowsUse) {
    const QIcon icon = programIcon();
    // The same cache key on a second call shows the icon is built once and shared.
    EXPECT_EQ(programIcon().cacheKey(), icon.cacheKey()); // the main window and the About box share it
    for (int size : {16, 32, 48, 64}) {
        SCOPED_TRACE(size);
        const QPixmap pm = programIconPixmap(size);
        EXPECT_EQ(pm.deviceIndependentSize().toSize(), QSize(size, size));
        // Each size's pixmap is cached, so a repeat call returns the same one.
        EXPECT_EQ(pm.cacheKey(), programIconPixmap(size).cacheKey()); // not painted again
    }
    // A size outside the listed ones is still made at that size.
    EXPECT_EQ(programIconPixmap(20).deviceIndependentSize().toSize(), QSize(20, 20)); // any other size
}

// Renders the background with every normal button at its place, for a human to look at.
TEST_F(SkinTest, WritesSkinPreview) {
    struct Placed {
        const char* name;
        int x, y;
    };
    // The normal picture of each main window button at its place, plus the WAV format picture.
    const Placed buttons[] = {
        {"ImageFolder1", 5, 5},    {"ImageSetting1", 32, 5},    {"ImageHelp1", 291, 5},
        {"ImageInfo1", 318, 5},    {"ImageMin1", 345, 5},       {"ImageClose1", 372, 5},
        {"ImageBoost1", 6, 270},   {"ImageControl1", 184, 266}, {"ImageRecord1", 220, 266},
        {"ImagePause1", 256, 266}, {"ImageStop1", 292, 266},    {"ImagePlay1", 328, 266},
        {"ImageShow1", 364, 266},  {"ImageHandle1", 152, 268},  {"ImageWav", 120, 50},
    };
    // A sample block: two tones, a falling spectrum and a loud right channel.
    std::vector<int16_t> left(4410), right(4410);
    // 4410 samples per channel; the left peaks at 9000 + 3000 = 12000, within the 16-bit range.
    for (int i = 0; i < 4410; ++i) {
        left[i] = static_cast<int16_t>(9000 * std::sin(i * 0.013) + 3000 * std::sin(i * 0.11));
        right[i] = static_cast<int16_t>(14000 * std::sin(i * 0.021 + 1));
    }
    std::array<float, 32> bands{};
    // 32 bands falling off with the band number, rippled by the sine term.
    for (int b = 0; b < 32; ++b)
        bands[b] = 28000.0f * std::exp(-b / 9.0f) * (1.0f + 0.3f * std::sin(b * 1.7f));
    LevelInputs in;
    in.leftSamples = left;
    in.rightSamples = right;
    in.LeftPeak = 12000;
    in.RightPeak = 21000;
    in.leftBands = bands;
    in.rightBands = bands;
    in.thresholdOn = true;
    // The threshold marker placed for level 50, drawn with the store's marker picture.
    in.ThresholdMarkerX = ThresholdMarkerXFor(50);
    in.ImageThresh = Form4().thresholdImage();
    LevelDisplay display;
    display.setScales(2, 4410);
    // The display is drawn from the inputs first and painted onto each preview below.
    display.draw(in, true);

    // One preview with the normal pictures and one with the hover ones.
    for (bool hovered : {false, true}) {
        // 800x600 device pixels at ratio 2, so painting is done in the window's 400x300 logical
        // coordinates.
        QImage out(QSize(400, 300) * 2, QImage::Format_ARGB32_Premultiplied);
        out.setDevicePixelRatio(2);
        QPainter p(&out);
        p.drawPixmap(0, 0, Form4().pixmap("ImageForm1"));
        p.fillRect(QRect(29, 277, 123, 5), QColor(120, 170, 240)); // the level line at some level
        for (const Placed& b : buttons) {
            QString name = QString::fromLatin1(b.name);
            // Names ending in 1 take their hover partner; ImageWav stays as it is.
            if (hovered && name.endsWith('1')) name.back() = '2';
            p.drawPixmap(b.x, b.y, Form4().pixmap(name));
        }
        display.paint(p);
        p.end();
        const QByteArray bin = qgetenv("TESSIVOX_BIN");
        // Written to the same folder as the dialog previews: beside the programs, or the temp
        // folder when TESSIVOX_BIN is unset.
        const QString dir = bin.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(bin) + "/..";
        const QString file = dir + (hovered ? "/skin-preview-hover.png" : "/skin-preview.png");
        EXPECT_TRUE(out.save(file)) << file.toStdString();
    }
}

} // namespace
