// What the skin costs a starting program, once per process as at a real start: the image store
// with the main window's pictures, the program icon as the main window and the About box ask for
// it, and the About box itself. Prints CPU milliseconds of each step; run it a few times and
// compare medians (the first step also pays for loading fonts and the paint engine).
#include "ui/About.h"
#include "ui/Images.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The pictures the main window shows at start: its background and each button's normal picture.
const char* const kMainWindowPictures[] = {
    "ImageForm1",  "ImageFolder1", "ImageSetting1", "ImageHelp1",   "ImageInfo1",  "ImageMin1",
    "ImageClose1", "ImageBoost1",  "ImageControl1", "ImageRecord1", "ImagePause1", "ImageStop1",
    "ImagePlay1",  "ImageShow1",   "ImageHandle1",  "ImageWav",
};

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    double t = cpuMs();
    for (const char* name : kMainWindowPictures)
        (void)Form4().pixmap(QString::fromLatin1(name));
    double next = cpuMs();
    std::printf("store_and_main_pictures_ms %.2f\n", next - t);
    t = next;
    (void)programIcon(); // the main window's icon
    next = cpuMs();
    std::printf("program_icon_ms %.2f\n", next - t);
    t = next;
    {
        TFormAbout about; // created with the other windows at start, shown later
        next = cpuMs();
        std::printf("about_box_ms %.2f\n", next - t);
    }
    return 0;
}
