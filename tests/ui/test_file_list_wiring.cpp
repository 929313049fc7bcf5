// The file list inside the real program, offscreen over a private PulseAudio daemon: it lists
// the output folder at start, and after a recording stops it shows the new file selected with
// its properties; a double click plays through the main window's play seam.
#include "app/Main.h"
#include "app/Windows.h"
#include "files/Filelist.h"
#include "player/Player.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

TEST(FileListInTheProgram, ShowsTheNewRecordingSelectedAfterStop) {
    testApplication("ui_test_file_list_wiring");
    PrivatePulse pulse;
    ASSERT_TRUE(pulse.started()) << pulse.error();
    TempDir dir("tessivox-list-wiring");
    const std::string folder = dir.file("out");
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(writeToneWav(folder + "/earlier.wav", 8000, 1, 8, 8000));
    const std::string ini = dir.file("velqoron.ini");
    std::ofstream(ini) << "[Folder]\nName=" << folder
                       << "\n[WAV Settings]\nWav=1\n[MP3 Settings]\nMP3=0\n[Settings]\nFileList=1\n";

    MessageBoxAnswerer boxes;
    boxes.start();
    const QStringList& messages = boxes.messages;
    static char name[] = "velqoron";
    static char* argv[] = {name, nullptr};
    auto windows = std::make_unique<Windows>(1, argv);
    windows->context.settingsLocation = {ini, ini};
    windows->createAll();
    TForm2& list = *windows->Form2;
    auto& state = windows->context.RecorderState;
    ASSERT_TRUE(list.isVisible());
    ASSERT_EQ(list.model().ListCount(), 1);
    ASSERT_TRUE(state.CaptureOpen) << messages.join("; ").toStdString();

    windows->Form1->StartRecording();
    ASSERT_TRUE(state.Recording);
    const std::string recorded = state.CurrentFile;
    std::vector<int16_t> frames(2 * 44100, 3000);
    std::thread writer([&] { pulse.writeFrames(frames.data(), frames.size() / 2); });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (state.ElapsedSeconds < 0.8f && std::chrono::steady_clock::now() < giveUp) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    writer.join();
    windows->Form1->StopCommand();
    ASSERT_FALSE(state.Recording);
    EXPECT_EQ(state.CurrentFile, recorded);

    // The list was scanned again and the new file's row selected, with its labels.
    ASSERT_EQ(list.model().ListCount(), 2);
    const int row = list.SGridFiles->currentRow() + 1;
    EXPECT_EQ(list.model().RowPath(row), recorded);
    EXPECT_EQ(list.LabFile->text().toStdString(), FileNamePart(recorded));
    EXPECT_TRUE(list.LabProp->text().contains("44100 Hz, 16 bit stereo"))
        << list.LabProp->text().toStdString();

    QWidget* viewport = list.SGridFiles->viewport();
    const QPoint at = list.SGridFiles->visualRect(list.SGridFiles->model()->index(row - 1, 0)).center();
    for (QEvent::Type type :
         {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick}) {
        QMouseEvent e(type, QPointF(at), QPointF(viewport->mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &e);
    }
    // A double click opens the player on the selected file.
    EXPECT_TRUE(state.PlayerOpen);
    EXPECT_TRUE(windows->FormPlayer->isVisible());
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    windows.reset();
}

} // namespace
