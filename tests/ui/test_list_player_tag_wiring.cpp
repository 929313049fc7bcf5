// The file list, the player and the tag editor inside the real program, offscreen over a private
// PulseAudio daemon: selecting a tagged MP3 fills the tag editor, the play item opens the player
// on it with its properties, the player's Delete key deletes through the list, and the tag
// button docks the editor at the list's right edge, where the main window's timer keeps it.
#include "app/Main.h"
#include "app/Windows.h"
#include "files/Filelist.h"
#include "player/Player.h"
#include "player/Tags.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"
#include "ui/SkinButton.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

void click(QWidget* target) {
    const QPoint at(5, 5);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    }
}

TEST(ListPlayerTagInTheProgram, SelectionPlayDeleteAndTagButtonReachTheirWindows) {
    testApplication("ui_test_list_player_tag_wiring");
    PrivatePulse pulse;
    ASSERT_TRUE(pulse.started()) << pulse.error();
    TempDir dir("tessivox-list-player-tag");
    const std::string folder = dir.file("out");
    std::filesystem::create_directories(folder);
    const std::string wav = folder + "/plain.wav", mp3 = folder + "/tagged.mp3";
    ASSERT_TRUE(writeToneWav(wav, 44100, 2, 16, 44100));
    ASSERT_TRUE(encode({"lame", "--quiet", "-b", "128", "--id3v1-only", "--tt", "Wired Title", "--ta",
                        "Someone", wav, mp3}));
    const std::string ini = dir.file("velqoron.ini");
    std::ofstream(ini) << "[Folder]\nName=" << folder
                       << "\n[WAV Settings]\nWav=1\n[MP3 Settings]\nMP3=0\n[Settings]\nFileList=1\n";

    static char name[] = "velqoron";
    static char* argv[] = {name, nullptr};
    auto windows = std::make_unique<Windows>(1, argv);
    windows->context.settingsLocation = {ini, ini};
    windows->createAll();
    TForm2& list = *windows->Form2;
    TFormTag& tag = *windows->FormTag;
    TFormPlayer& player = *windows->FormPlayer;
    auto& state = windows->context.RecorderState;
    MessageBoxAnswerer boxes; // the delete question is answered Yes
    boxes.answer = QMessageBox::Yes;
    boxes.start();
    const QStringList& asked = boxes.messages;
    ASSERT_EQ(list.model().ListCount(), 2);
    int mp3Row = 0, wavRow = 0;
    for (int r = 1; r < list.model().rowCount(); ++r)
        (list.model().RowPath(r) == mp3 ? mp3Row : wavRow) = r;
    ASSERT_GT(mp3Row, 0);

    // Selecting the MP3 fills the tag editor from the file's tag; the WAV empties it again.
    list.SGridFiles->setCurrentCell(mp3Row - 1, 0);
    ASSERT_EQ(state.CurrentFile, mp3);
    EXPECT_EQ(tag.EditTitle->text(), "Wired Title");
    EXPECT_EQ(tag.EditArtist->text(), "Someone");
    EXPECT_TRUE(tag.EditTitle->isEnabled());
    list.SGridFiles->setCurrentCell(wavRow - 1, 0);
    EXPECT_TRUE(tag.EditTitle->text().isEmpty());
    EXPECT_FALSE(tag.EditTitle->isEnabled());
    list.SGridFiles->setCurrentCell(mp3Row - 1, 0);
    EXPECT_EQ(tag.EditTitle->text(), "Wired Title");

    // The tag button shows the editor against the list's right edge; when the main window moves,
    // its timer brings the list below it and the editor along.
    click(reinterpret_cast<QWidget*>(list.ImageTag));
    EXPECT_TRUE(state.TagEditorDocked);
    EXPECT_TRUE(tag.isVisible());
    EXPECT_EQ(tag.pos(), QPoint(list.x() + list.width(), list.y()));
    windows->Form1->move(windows->Form1->pos() + QPoint(40, 30));
    const auto docked = [&] {
        return list.pos() == windows->Form1->pos() + QPoint(0, windows->Form1->height()) &&
               tag.pos() == QPoint(list.x() + list.width(), list.y());
    };
    EXPECT_TRUE(runEventsUntil(docked));

    // The play item opens the player on the selected file with the list's properties text.
    list.PMenuPopup();
    ASSERT_TRUE(list.pmPlay->isEnabled());
    list.pmPlay->trigger();
    EXPECT_TRUE(state.PlayerOpen);
    EXPECT_TRUE(player.isVisible());
    ASSERT_NE(player.stream(), nullptr);
    EXPECT_EQ(player.LabFile->text(), "tagged.mp3");
    EXPECT_TRUE(player.LabProp->text().contains("128 kbps")) << player.LabProp->text().toStdString();

    // Selecting another file frees the player's stream; the window stays.
    list.SGridFiles->setCurrentCell(wavRow - 1, 0);
    EXPECT_EQ(player.stream(), nullptr);
    EXPECT_TRUE(player.isVisible());
    list.SGridFiles->setCurrentCell(mp3Row - 1, 0);
    list.pmPlay->trigger();
    ASSERT_NE(player.stream(), nullptr);

    // Delete in the player closes it and deletes the selected file through the list's question.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(&player, &del);
    EXPECT_FALSE(state.PlayerOpen);
    EXPECT_FALSE(player.isVisible());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.front().contains("tagged.mp3")) << asked.front().toStdString();
    EXPECT_FALSE(std::filesystem::exists(mp3));
    EXPECT_EQ(list.model().ListCount(), 1);
    EXPECT_TRUE(state.CurrentFile.empty());
    windows.reset();
}

} // namespace
