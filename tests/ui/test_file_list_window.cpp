// The file list window under offscreen: rows clicked with real mouse events, the popup's items
// triggered as a user would, and every question answered by the test through the dialog seams.
#include "app/QtText.h"
#include "files/Filelist.h"
#include "files/convert.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/RecordingUserPort.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class FileListWindowTest : public testing::Test {
protected:
    void SetUp() override {
        testApplication("test_file_list_window");
        ASSERT_FALSE(dir.path().empty());
        settings.Folder = dir.path();
        user.onProcessEvents = [] { QCoreApplication::processEvents(); };
    }

    // Makes the window over the folder as it is now and answers its questions from the test.
    TForm2& open() {
        form = std::make_unique<TForm2>(
            settings, state, state, [this](const std::string& path) { state.CurrentFile = path; }, user,
            *media);
        user.onAskText = [this](const std::string& caption, const std::string&, const std::string& text) {
            asked.push_back(qs(caption) + "|" + qs(text));
            return answerText.isNull() ? text : answerText.toStdString();
        };
        // A question under a title of its own is recorded with it.
        user.onConfirm = [this](const std::string& text, const std::string& title) {
            asked.push_back(title.empty() ? qs(text) : qs(title) + "|" + qs(text));
            return answerYes;
        };
        user.onChooseSaveFile = [this](const std::string& title, const std::string&,
                                       const std::string& name) {
            asked.push_back(qs(title) + "|" + qs(name));
            return savedName.toStdString();
        };
        user.onMessage = [this](const std::string& text, const std::string&) {
            messages.push_back(qs(text));
        };
        QObject::connect(form.get(), &TForm2::playRequested, [this] { ++plays; });
        form->show();
        return *form;
    }

    int rowOf(const std::string& name) {
        for (int r = 1; r < form->model().rowCount(); ++r)
            if (FileNamePart(form->model().RowPath(r)) == name) return r;
        return -1;
    }

    void mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QMouseEvent e(type, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, mods);
        QApplication::sendEvent(target, &e);
    }

    // Clicks the middle of a data row (1-based) like the user does.
    void clickRow(int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* viewport = form->SGridFiles->viewport();
        const QPoint at = form->SGridFiles->visualRect(form->SGridFiles->model()->index(row - 1, 0)).center();
        mouse(viewport, QEvent::MouseButtonPress, at, mods);
        mouse(viewport, QEvent::MouseButtonRelease, at, mods);
    }

    void clickHeader(int x) {
        QHeaderView* header = form->SGridFiles->horizontalHeader();
        mouse(header->viewport(), QEvent::MouseButtonPress, QPoint(x, 8));
        mouse(header->viewport(), QEvent::MouseButtonRelease, QPoint(x, 8));
    }

    void choose(const std::string& name) {
        const int row = rowOf(name);
        ASSERT_GT(row, 0) << name;
        clickRow(row);
        ASSERT_EQ(state.CurrentFile, dir.file(name));
    }

    // Opens the popup's decision and triggers an item, as a right click and a choice would.
    void menu(QAction* item) {
        form->PMenuPopup();
        ASSERT_TRUE(item->isEnabled()) << item->objectName().toStdString();
        item->trigger();
    }

    TempDir dir;
    AppSettingsData settings;
    RecorderStateData state;
    RecordingUserPort user;
    std::unique_ptr<MediaInfo> media = createFfmpegMediaInfo();
    std::unique_ptr<TForm2> form;
    std::vector<QString> asked, messages;
    QString answerText; // null: the input box is cancelled
    bool answerYes = true;
    QString savedName;
    int plays = 0;
};

TEST_F(FileListWindowTest, SelectingARowMakesItTheCurrentFileWithItsLabels) {
    ASSERT_TRUE(writeToneWav(dir.file("take.wav"), 44100, 2, 16, 44100));
    ASSERT_TRUE(writeToneWav(dir.file("other.wav"), 8000, 1, 8, 8000));
    open();
    choose("take.wav");
    EXPECT_EQ(form->LabFile->text(), "take.wav");
    EXPECT_EQ(form->LabProp->text(), "  [1412 kbps, 44100 Hz, 16 bit stereo]");
    const QFontMetrics fm(form->font());
    EXPECT_EQ(form->LabProp->x(), form->LabFile->x() + fm.horizontalAdvance("take.wav"));

    // While recording, a click moves the highlight but not the current file.
    state.Recording = true;
    clickRow(rowOf("other.wav"));
    EXPECT_EQ(state.CurrentFile, dir.file("take.wav"));
}

TEST_F(FileListWindowTest, LabelsFitIn300PixelsNameFirst) {
    const std::string medium = std::string(20, 'M') + ".wav";
    const std::string name = std::string(80, 'W') + ".wav";
    ASSERT_TRUE(writeToneWav(dir.file(medium), 8000, 1, 8, 800));
    ASSERT_TRUE(writeToneWav(dir.file(name), 8000, 1, 8, 800));
    open();
    const QFontMetrics fm(form->font());

    // A name that fits: the summary is cut at its end to the room left.
    choose(medium);
    const QString nameText = QString::fromStdString(medium);
    const QString info = form->LabProp->text();
    EXPECT_TRUE(QString("  [68 kbps, 8000 Hz, 8 bit mono]").startsWith(info)) << info.toStdString();
    EXPECT_LE(fm.horizontalAdvance(nameText) + fm.horizontalAdvance(info), 300);
    EXPECT_GT(fm.horizontalAdvance(nameText) + fm.horizontalAdvance(info + "]"), 300);

    // A name wider than 300 pixels is cut and the summary is not shown.
    choose(name);
    EXPECT_LE(fm.horizontalAdvance(form->LabFile->text()), 300);
    EXPECT_GT(fm.horizontalAdvance(form->LabFile->text() + "W"), 300);
    EXPECT_TRUE(form->LabFile->text().startsWith("WWW"));
    EXPECT_TRUE(form->LabProp->text().isEmpty());
}

TEST_F(FileListWindowTest, HeaderClicksSortExceptNearAColumnBoundary) {
    ASSERT_TRUE(writeToneWav(dir.file("b.wav"), 100, 1, 8, 1000));
    ASSERT_TRUE(writeToneWav(dir.file("a.wav"), 100, 1, 8, 2000));
    open();
    EXPECT_EQ(rowOf("a.wav"), 1);
    clickHeader(160 + 3); // 3 px right of the name/duration boundary
    EXPECT_EQ(settings.SortOrder, 1);
    clickHeader(160 + 30); // the middle of the duration header
    EXPECT_EQ(settings.SortOrder, 3);
    EXPECT_EQ(rowOf("b.wav"), 1);
    clickHeader(80);
    EXPECT_EQ(settings.SortOrder, 1);

    // A double click right after a click on the header row plays nothing; on a row it plays.
    QWidget* viewport = form->SGridFiles->viewport();
    mouse(viewport, QEvent::MouseButtonDblClick, QPoint(20, 5));
    EXPECT_EQ(plays, 0);
    clickRow(1);
    mouse(viewport, QEvent::MouseButtonDblClick, QPoint(20, 5));
    EXPECT_EQ(plays, 1);
}

// Clicks and focus changes that are not on a data row neither sort the list nor choose a file;
// a click on the top row afterwards still chooses it.
TEST_F(FileListWindowTest, OnlyTheHeaderSortsAndOnlyARowChoosesAFile) {
    ASSERT_TRUE(writeToneWav(dir.file("a.wav"), 8000, 1, 8, 800));
    ASSERT_TRUE(writeToneWav(dir.file("b.wav"), 8000, 1, 8, 1600));
    const auto focusIn = [this](Qt::FocusReason reason) {
        QFocusEvent e(QEvent::FocusIn, reason);
        QApplication::sendEvent(form->SGridFiles, &e);
    };
    const struct {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"a click below the last row",
         [this] {
             QWidget* viewport = form->SGridFiles->viewport();
             const QPoint below(40, viewport->height() - 5);
             mouse(viewport, QEvent::MouseButtonPress, below);
             mouse(viewport, QEvent::MouseButtonRelease, below);
         }},
        {"the window activated", [&] { focusIn(Qt::ActiveWindowFocusReason); }},
        {"the grid reached by Tab", [&] { focusIn(Qt::TabFocusReason); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        state.CurrentFile.clear();
        settings.SortOrder = 1;
        open();
        int selections = 0;
        QObject::connect(form.get(), &TForm2::fileSelected, [&selections] { ++selections; });
        c.act();
        EXPECT_EQ(settings.SortOrder, 1);
        EXPECT_EQ(rowOf("a.wav"), 1);
        EXPECT_TRUE(state.CurrentFile.empty());
        EXPECT_EQ(selections, 0);
        EXPECT_EQ(plays, 0);
        clickRow(1);
        EXPECT_EQ(state.CurrentFile, dir.file("a.wav"));
        plays = 0;
    }
}

// A row highlighted while a pause kept the current file is played by a double click or Enter on
// it once the pause is over: the row becomes the current file first.
TEST_F(FileListWindowTest, DoubleClickAndEnterPlayTheRowTheyAreOn) {
    ASSERT_TRUE(writeToneWav(dir.file("a.wav"), 8000, 1, 8, 800));
    ASSERT_TRUE(writeToneWav(dir.file("b.wav"), 8000, 1, 8, 800));
    const struct {
        const char* what;
        std::function<void(int row)> play;
    } cases[] = {
        {"double click",
         [this](int row) {
             QWidget* viewport = form->SGridFiles->viewport();
             const QPoint at =
                 form->SGridFiles->visualRect(form->SGridFiles->model()->index(row - 1, 0)).center();
             for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                       QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
                 mouse(viewport, type, at);
         }},
        {"Enter",
         [this](int) {
             QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
             QApplication::sendEvent(form->SGridFiles, &enter);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        state.CurrentFile.clear();
        open();
        std::vector<std::string> played;
        QObject::connect(form.get(), &TForm2::playRequested, [&] { played.push_back(state.CurrentFile); });
        choose("a.wav");
        state.Paused = true; // the player's pause
        clickRow(rowOf("b.wav"));
        ASSERT_EQ(state.CurrentFile, dir.file("a.wav"));
        state.Paused = false; // the player closed
        c.play(rowOf("b.wav"));
        EXPECT_EQ(played, std::vector<std::string>{dir.file("b.wav")});
        EXPECT_EQ(form->LabFile->text(), "b.wav");
    }
}

TEST_F(FileListWindowTest, PopupOffersConversionOnlyForSixteenBitWavAtTheThreeRates) {
    const struct {
        const char* name;
        int rate, bits;
        bool offered;
    } cases[] = {
        {"cd.wav", 44100, 16, true},   {"dat.wav", 48000, 16, true},  {"band.wav", 32000, 16, true},
        {"low.wav", 22050, 16, false}, {"byte.wav", 44100, 8, false}, {"wide.wav", 44100, 24, false},
    };
    for (const auto& c : cases)
        ASSERT_TRUE(writeToneWav(dir.file(c.name), c.rate, 1, c.bits, c.rate / 10));
    ASSERT_TRUE(encode({"lame", "--quiet", "-b", "128", dir.file("cd.wav"), dir.file("song.mp3")}));
    open();

    // No current file: every item disabled and the convert item absent.
    form->PMenuPopup();
    for (QAction* a :
         {form->pmPlay, form->pmStop, form->pmRename, form->pmWav2MP3, form->pmMove, form->pmDelete})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(form->pmWav2MP3->isVisible());

    for (const auto& c : cases) {
        choose(c.name);
        form->PMenuPopup();
        EXPECT_EQ(form->pmWav2MP3->isVisible(), c.offered) << c.name;
        EXPECT_TRUE(form->pmRename->isEnabled());
    }
    choose("song.mp3");
    form->PMenuPopup();
    EXPECT_FALSE(form->pmWav2MP3->isVisible());

    state.Recording = true;
    form->PMenuPopup();
    EXPECT_FALSE(form->pmPlay->isEnabled());
    state.Recording = false;

    settings.Mp3Vbr = true;
    settings.Mp3MinBitRate = 96;
    settings.Mp3MaxBitRate = 256;
    EXPECT_EQ(form->convertCaption(), "Convert to MP3 (96-256 kbps)");
    settings.Mp3Vbr = false;
    settings.Mp3BitRate = 128;
    EXPECT_EQ(form->convertCaption(), "Convert to MP3 (128 kbps)");
}

// One popup item drawn into an image the size of a menu row.
QImage drawnItem(TForm2& form, int itemNumber, bool selected) {
    QImage image(160, 22, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter p(&image);
    form.DrawMenuItem(p, itemNumber, image.rect(), selected, "播放");
    return image;
}

// Pixels of the picture column (x < 20) that are clearly green, and the darkest channel value
// in the text (x >= 25).
int greenPictureDots(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < 20; ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.green() > c.red() + 40 && c.green() > c.blue() + 40;
        }
    return n;
}
int darkestText(const QImage& image) {
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 25; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            darkest = std::min({darkest, c.red(), c.green(), c.blue()});
        }
    return darkest;
}

TEST_F(FileListWindowTest, MenuItemsAreSilverWithoutPicturesUntilAFileIsCurrent) {
    ASSERT_TRUE(writeToneWav(dir.file("a.wav"), 8000, 1, 8, 800));
    open();
    QImage idle = drawnItem(*form, 1, false);
    EXPECT_EQ(greenPictureDots(idle), 0);
    EXPECT_GE(darkestText(idle), 180);                         // silver text only
    EXPECT_EQ(idle.pixelColor(10, 10), QColor(225, 225, 225)); // the grey ramp: 255 - 3 x at x = 10
    EXPECT_EQ(idle.pixelColor(60, 1), QColor(235, 235, 230));

    choose("a.wav");
    QImage ready = drawnItem(*form, 1, false);
    EXPECT_GT(greenPictureDots(ready), 10);
    EXPECT_LT(darkestText(ready), 100);

    QImage selected = drawnItem(*form, 1, true);
    EXPECT_EQ(selected.pixelColor(0, 0), QColor(130, 150, 135));
    EXPECT_EQ(selected.pixelColor(80, 1), QColor(245, 255, 240));
    EXPECT_EQ(selected.pixelColor(80, 5), QColor(237, 247, 232));

    QImage separator = drawnItem(*form, 0, false);
    EXPECT_EQ(separator.pixelColor(40, 3), QColor(150, 150, 150));
    EXPECT_EQ(darkestText(separator), 150); // the line alone, no caption

    // The menu as it opens shows each separator's line.
    form->PMenuPopup();
    form->PMenu->popup(QPoint(0, 0));
    const QImage shown = form->PMenu->grab().toImage();
    for (QAction* line : {form->N1, form->N2}) {
        const QRect r = form->PMenu->actionGeometry(line);
        EXPECT_EQ(shown.pixelColor(40, r.top() + 3), QColor(150, 150, 150)) << r.height();
    }
    form->PMenu->hide();
}

TEST_F(FileListWindowTest, RenameKeepsTheExtensionAndAsksBeforeReplacing) {
    ASSERT_TRUE(writeFileOfSize(dir.file("record001.flac"), 300));
    ASSERT_TRUE(writeFileOfSize(dir.file("take.flac"), 200));
    open();
    choose("record001.flac");
    answerText = "take1";
    menu(form->pmRename);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "重命名文件|record001");
    EXPECT_TRUE(fs::exists(dir.file("take1.flac")));
    EXPECT_FALSE(fs::exists(dir.file("record001.flac")));
    EXPECT_EQ(state.CurrentFile, dir.file("take1.flac"));
    EXPECT_GT(rowOf("take1.flac"), 0);
    EXPECT_EQ(form->LabFile->text(), "take1.flac");

    // Answering No to the replace question leaves both files as they were.
    answerText = "take";
    answerYes = false;
    menu(form->pmRename);
    EXPECT_EQ(asked.back(), "take 已存在。\r你想替换它吗?");
    EXPECT_EQ(fs::file_size(dir.file("take1.flac")), 300u);
    EXPECT_EQ(fs::file_size(dir.file("take.flac")), 200u);

    // Cancelling (the default comes back) changes nothing.
    answerText = QString();
    menu(form->pmRename);
    EXPECT_TRUE(fs::exists(dir.file("take1.flac")));
}

// Replacing a file by a rename that then fails (here the file went away from outside meanwhile)
// keeps the file that would have been replaced.
TEST_F(FileListWindowTest, AFailedRenameKeepsTheFileItWouldHaveReplaced) {
    ASSERT_TRUE(writeFileOfSize(dir.file("record001.flac"), 300));
    ASSERT_TRUE(writeFileOfSize(dir.file("take.flac"), 200));
    open();
    choose("record001.flac");
    answerText = "take";
    std::vector<std::string> questions;
    user.onConfirm = [&](const std::string& text, const std::string&) {
        questions.push_back(text);
        fs::remove(dir.file("record001.flac")); // while the question is up
        return true;
    };
    messages.clear();
    menu(form->pmRename);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "take 已存在。\r你想替换它吗?");
    ASSERT_TRUE(fs::exists(dir.file("take.flac")));
    EXPECT_EQ(fs::file_size(dir.file("take.flac")), 200u);
    EXPECT_EQ(messages.size(), 1u); // the rename's failure is said
}

TEST_F(FileListWindowTest, RenameNeverLosesTheFileItRenames) {
    ASSERT_TRUE(writeToneWav(dir.file("rec.wav"), 8000, 1, 8, 800));
    const std::string content = contentOf(dir.file("rec.wav"));
    open();
    choose("rec.wav");

    // Only the letter case changes.
    answerText = "REC";
    menu(form->pmRename);
    EXPECT_EQ(contentOf(dir.file("REC.wav")), content);
    EXPECT_EQ(state.CurrentFile, dir.file("REC.wav"));

    // A second name of the same file, as a case-insensitive file system gives one: no question,
    // and the file is never deleted as if it were another one.
    ASSERT_EQ(::link(dir.file("REC.wav").c_str(), dir.file("Rec.wav").c_str()), 0);
    const size_t questions = asked.size();
    answerText = "Rec";
    menu(form->pmRename);
    EXPECT_EQ(asked.size(), questions + 1); // only the input box
    EXPECT_EQ(contentOf(dir.file("Rec.wav")), content);

    // Answers that leave the output folder or name no file are refused with a message.
    for (const char* answer : {"../escape", "sub/name", ".", "..", ""}) {
        answerText = answer;
        messages.clear();
        menu(form->pmRename);
        EXPECT_EQ(messages.size(), 1u) << answer;
    }
    EXPECT_EQ(contentOf(dir.file("Rec.wav")), content);
    EXPECT_FALSE(fs::exists(dir.path() + "/../escape.wav"));
}

TEST_F(FileListWindowTest, DeletingThreeRowsAsksWithTheCountAndTheNames) {
    for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav"})
        ASSERT_TRUE(writeFileOfSize(dir.file(name), 100));
    open();
    clickRow(1);
    clickRow(3, Qt::ShiftModifier);
    answerYes = false;
    menu(form->pmDelete);
    ASSERT_EQ(asked.size(), 1u);
    const QString names = QString::fromStdString(FileNamePart(form->model().RowPath(1)) + "\r" +
                                                 FileNamePart(form->model().RowPath(2)) + "\r" +
                                                 FileNamePart(form->model().RowPath(3)) + "\r");
    EXPECT_EQ(asked[0], "删除文件|您确定要删除 3 所选文件吗?\r\r" + names);
    EXPECT_EQ(user.questionLooks.back(), QuestionLook::Plain); // a plain Yes/No box, no question mark
    EXPECT_EQ(form->model().ListCount(), 4);

    answerYes = true;
    menu(form->pmDelete);
    EXPECT_EQ(form->model().ListCount(), 1);
    EXPECT_TRUE(fs::exists(dir.file("d.wav")));
    EXPECT_TRUE(state.CurrentFile.empty());
    EXPECT_TRUE(form->LabFile->text().isEmpty());
}

// The question lists up to 20 names and counts the rest, so that its box fits on the screen.
TEST_F(FileListWindowTest, DeleteQuestionNamesTwentyFilesAndCountsTheRest) {
    const struct {
        int files;
        int namesShown;
        const char* lastLine;
    } cases[] = {
        {20, 20, nullptr},
        {21, 20, "…… 以及另外 1 个文件"},
        {999, 20, "…… 以及另外 979 个文件"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files);
        TempDir folder;
        settings.Folder = folder.path();
        for (int i = 0; i < c.files; ++i)
            ASSERT_TRUE(writeToneWav(folder.file("f" + std::to_string(1000 + i) + ".wav"), 8000, 1, 8, 80));
        asked.clear();
        answerYes = false;
        open();
        clickRow(1);
        form->SGridFiles->selectAll();
        menu(form->pmDelete);
        ASSERT_EQ(asked.size(), 1u);
        QStringList lines = asked[0].split('\r');
        ASSERT_EQ(lines.takeLast(), ""); // every line ends with a carriage return
        EXPECT_EQ(lines[0], QString("删除文件|您确定要删除 %1 所选文件吗?").arg(c.files));
        EXPECT_EQ(lines[1], "");
        EXPECT_EQ(lines[2], "f1000.wav");
        EXPECT_EQ(lines[1 + c.namesShown], QString("f%1.wav").arg(1000 + c.namesShown - 1));
        EXPECT_EQ(lines.size(), 2 + c.namesShown + (c.lastLine ? 1 : 0));
        if (c.lastLine) {
            EXPECT_EQ(lines.last(), c.lastLine);
        }
        EXPECT_EQ(form->model().ListCount(), c.files);
    }
}

TEST_F(FileListWindowTest, DeleteKeyAsksForTheOneSelectedFileAndGoesOnPastAFailure) {
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        ASSERT_TRUE(writeFileOfSize(dir.file(name), 100));
    open();
    clickRow(1);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(form->SGridFiles, &del);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "删除文件|你确定要删除选中的文件 a.wav?");
    EXPECT_FALSE(fs::exists(dir.file("a.wav")));

    // b.wav turns into a folder after the scan: its delete fails, c.wav is still deleted.
    clickRow(1);
    clickRow(2, Qt::ShiftModifier);
    fs::remove(dir.file("b.wav"));
    fs::create_directories(dir.file("b.wav") + "/inside");
    menu(form->pmDelete);
    EXPECT_FALSE(fs::exists(dir.file("c.wav")));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains("b.wav")) << messages[0].toStdString();
}

TEST_F(FileListWindowTest, MoveToAnotherFolderAndIntoTheOutputFolderItself) {
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        ASSERT_TRUE(writeToneWav(dir.file(name), 8000, 1, 8, 800));
    const std::string content = contentOf(dir.file("a.wav"));
    open();
    clickRow(1);
    clickRow(3, Qt::ShiftModifier);

    // The output folder itself: nothing is lost.
    savedName = QString::fromStdString(dir.file("whatever.wav"));
    menu(form->pmMove);
    EXPECT_EQ(asked.back(), "移动文件|a.wav, b.wav, c.wav, ");
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        EXPECT_EQ(contentOf(dir.file(name)), content) << name;
    EXPECT_EQ(form->model().ListCount(), 3);

    // Another folder, where b.wav is taken by a folder: a and c move, b stays and is reported.
    TempDir other;
    fs::create_directories(other.file("b.wav") + "/inside");
    clickRow(1);
    clickRow(3, Qt::ShiftModifier);
    savedName = QString::fromStdString(other.file("x"));
    menu(form->pmMove);
    EXPECT_EQ(contentOf(other.file("a.wav")), content);
    EXPECT_EQ(contentOf(other.file("c.wav")), content);
    EXPECT_TRUE(fs::exists(dir.file("b.wav")));
    EXPECT_EQ(form->model().ListCount(), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains("b.wav"));
    EXPECT_TRUE(state.CurrentFile.empty());
}

// A move never deletes a file of the target folder: same-named files are asked about once, No
// skips them, and a file that is replaced goes only when its replacement is complete, across
// file systems too (the target a small disk that the copy fills).
TEST_F(FileListWindowTest, MoveAsksOnceAndNeverLosesAFileOfTheTarget) {
    struct Case {
        const char* name;
        bool answer;
        bool smallDisk;       // the target folder is a 256 KB file system
        int64_t sourceFrames; // of each moved file (8 kHz, 8 bit mono)
        bool clashesReplaced; // the target's a.wav and b.wav hold the moved data afterwards
    };
    const Case cases[] = {
        {"No skips the clashing names", false, false, 800, false},
        {"Yes replaces them", true, false, 800, true},
        {"Yes across file systems", true, true, 800, true},
        {"Yes, and the copy fills the disk", true, true, 400000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir source;
        TempDir parent;
        const std::string target = parent.file("target");
        std::optional<SmallDisk> disk;
        if (c.smallDisk) {
            disk.emplace(target, "256k");
            if (!disk->mounted()) GTEST_SKIP() << "no small disk: " << disk->error();
        }
        fs::create_directories(target);
        settings.Folder = source.path();
        for (const char* name : {"a.wav", "b.wav", "c.wav"})
            ASSERT_TRUE(writeToneWav(source.file(name), 8000, 1, 8, c.sourceFrames));
        for (const char* name : {"a.wav", "b.wav"})
            ASSERT_TRUE(writeToneWav(target + "/" + name, 8000, 1, 8, 80));
        const std::string moved = contentOf(source.file("a.wav"));
        const std::string kept = contentOf(target + "/a.wav");
        asked.clear();
        messages.clear();
        answerYes = c.answer;
        open();
        clickRow(1);
        clickRow(3, Qt::ShiftModifier);
        savedName = QString::fromStdString(target + "/x");
        menu(form->pmMove);

        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[1], "移动文件|目标文件夹中已有以下同名文件，要替换它们吗？\r\ra.wav\rb.wav\r");
        const bool copyFails = !c.clashesReplaced && c.answer;
        for (const char* name : {"a.wav", "b.wav"}) {
            EXPECT_EQ(contentOf(target + "/" + name), c.clashesReplaced ? moved : kept) << name;
            EXPECT_EQ(fs::exists(source.file(name)), !c.clashesReplaced) << name;
        }
        EXPECT_EQ(fs::exists(source.file("c.wav")), copyFails);
        EXPECT_EQ(messages.size(), copyFails ? 1u : 0u);
        for (const auto& entry : fs::directory_iterator(target))
            EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
        form.reset();
    }
}

TEST_F(FileListWindowTest, NamesThatAreNotUtf8CanBeRenamedMovedAndDeleted) {
    const std::string odd = "rec\xB2\xE2.wav"; // GB2312 bytes
    ASSERT_TRUE(writeToneWav(dir.file(odd), 8000, 1, 8, 800));
    ASSERT_TRUE(writeToneWav(dir.file("odd2\xFF.wav"), 8000, 1, 8, 800));
    open();
    choose(odd);
    EXPECT_FALSE(form->LabFile->text().isEmpty());
    answerText = "renamed";
    menu(form->pmRename);
    EXPECT_TRUE(fs::exists(dir.file("renamed.wav")));
    EXPECT_FALSE(fs::exists(dir.file(odd)));

    TempDir other;
    choose("odd2\xFF.wav");
    savedName = QString::fromStdString(other.file("x"));
    menu(form->pmMove);
    EXPECT_TRUE(fs::exists(other.file("odd2\xFF.wav")));

    ASSERT_TRUE(writeToneWav(dir.file(odd), 8000, 1, 8, 800));
    form->RefreshFileList();
    choose(odd);
    menu(form->pmDelete);
    EXPECT_FALSE(fs::exists(dir.file(odd)));
}

// A name that is not UTF-8 is offered with replacement characters: unchanged, it keeps its
// bytes; a new name that keeps those characters is refused with a word; a new name is taken.
TEST_F(FileListWindowTest, RenamingANameThatIsNotUtf8KeepsItsBytesOrSaysWhy) {
    const std::string odd = "rec\xB2\xE2";
    const QString offered = qs(odd);
    const struct {
        QString answer;
        const char* renamedTo; // nullptr: the file keeps its name
        size_t messages;
    } cases[] = {
        {offered, nullptr, 0},
        {offered + "x", nullptr, 1},
        {"x" + offered, nullptr, 1},
        {"clean", "clean.wav", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        ASSERT_TRUE(writeToneWav(dir.file(odd + ".wav"), 8000, 1, 8, 800));
        messages.clear();
        open();
        choose(odd + ".wav");
        answerText = c.answer;
        menu(form->pmRename);
        EXPECT_EQ(messages.size(), c.messages);
        if (c.messages) {
            EXPECT_TRUE(messages[0].contains(QChar::ReplacementCharacter));
        }
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{c.renamedTo ? c.renamedTo : odd + ".wav"});
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
    }
}

TEST_F(FileListWindowTest, TagButtonTogglesTheEditorOnRelease) {
    open();
    int toggles = 0;
    QObject::connect(form.get(), &TForm2::showHideTagRequested, [&toggles] { ++toggles; });
    mouse(reinterpret_cast<QWidget*>(form->ImageTag), QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_EQ(toggles, 0);
    mouse(reinterpret_cast<QWidget*>(form->ImageTag), QEvent::MouseButtonRelease, QPoint(5, 5));
    EXPECT_EQ(toggles, 1);
}

} // namespace

TEST_F(FileListWindowTest, SelectedRowsDragIntoOtherProgramsAsFiles) {
    for (const char* name : {"a.wav", "b c.wav", "d.wav"})
        ASSERT_TRUE(writeToneWav(dir.file(name), 8000, 1, 8, 800));
    open();
    const auto dragged = [this]() -> QByteArray {
        QAbstractItemView* grid = form->SGridFiles;
        std::unique_ptr<QMimeData> data(grid->model()->mimeData(grid->selectionModel()->selectedIndexes()));
        return data ? data->data("text/uri-list") : QByteArray("(none)");
    };
    EXPECT_TRUE(form->SGridFiles->model()->mimeTypes().contains("text/uri-list"));
    const QByteArray folder = QByteArray::fromStdString(FileUri(dir.path()));

    choose("a.wav");
    clickRow(rowOf("d.wav"), Qt::ShiftModifier);
    EXPECT_EQ(dragged(), folder + "/a.wav\r\n" + folder + "/b%20c.wav\r\n" + folder + "/d.wav\r\n");
    std::unique_ptr<QMimeData> data(
        form->SGridFiles->model()->mimeData(form->SGridFiles->selectionModel()->selectedIndexes()));
    ASSERT_EQ(data->urls().size(), 3);
    EXPECT_EQ(data->urls()[1].toLocalFile().toStdString(), dir.file("b c.wav"));

    // The file being recorded stays behind; alone, it gives no drag at all.
    state.Recording = true;
    state.CurrentFile = dir.file("b c.wav");
    EXPECT_EQ(dragged(), folder + "/a.wav\r\n" + folder + "/d.wav\r\n");
    clickRow(rowOf("b c.wav"));
    EXPECT_EQ(dragged(), "(none)");
    state.Recording = false;

    // A name that is not UTF-8 goes out as its bytes, each one escaped, so the receiver opens
    // that very file; the rows shown with replacement characters never reach the drag.
    ASSERT_TRUE(writeToneWav(dir.file("e\xff\xfe.wav"), 8000, 1, 8, 800));
    form->RefreshFileList();
    choose("e\xff\xfe.wav");
    EXPECT_EQ(dragged(), folder + "/e%FF%FE.wav\r\n");
}

TEST_F(FileListWindowTest, TheShownListFollowsWhatOtherProgramsDoInTheFolder) {
    ASSERT_TRUE(writeToneWav(dir.file("take.wav"), 8000, 1, 8, 800));
    open();
    const auto listed = [this](const char* name) { return rowOf(name) > 0; };
    const auto waitListed = [&](const char* name, bool shown) {
        return runEventsUntil([&] { return listed(name) == shown; });
    };

    fs::copy_file(dir.file("take.wav"), dir.file("copy.wav"));
    ASSERT_TRUE(waitListed("copy.wav", true));
    fs::rename(dir.file("copy.wav"), dir.file("renamed.wav"));
    ASSERT_TRUE(waitListed("renamed.wav", true));
    EXPECT_FALSE(listed("copy.wav"));
    fs::remove(dir.file("renamed.wav"));
    ASSERT_TRUE(waitListed("renamed.wav", false));

    // A file another program has only begun to write is neither listed nor removed.
    std::ofstream(dir.file("started.wav")) << "RIFF";
    fs::copy_file(dir.file("take.wav"), dir.file("after.wav"));
    ASSERT_TRUE(waitListed("after.wav", true));
    EXPECT_FALSE(listed("started.wav"));
    EXPECT_TRUE(fs::exists(dir.file("started.wav")));

    // While a recording is written the refresh waits for its end.
    bool waited = false;
    QObject::connect(&form->folderWatch(), &FolderWatch::deferred, [&] { waited = true; });
    state.Recording = true;
    fs::copy_file(dir.file("take.wav"), dir.file("during.wav"));
    ASSERT_TRUE(runEventsUntil([&] { return waited; }));
    EXPECT_FALSE(listed("during.wav"));
    state.Recording = false;
    ASSERT_TRUE(waitListed("during.wav", true));

    // A hidden list catches up when it is shown again.
    form->hide();
    fs::remove(dir.file("during.wav"));
    form->show();
    ASSERT_TRUE(waitListed("during.wav", false));

    // After the output folder changed, the new folder is the one followed.
    TempDir other;
    settings.Folder = other.path();
    form->RefreshFileList();
    ASSERT_TRUE(writeToneWav(other.file("elsewhere.wav"), 8000, 1, 8, 800));
    ASSERT_TRUE(waitListed("elsewhere.wav", true));
}

TEST_F(FileListWindowTest, PopupMenuOpensFromTheKeyboardAtTheCurrentRow) {
    ASSERT_TRUE(writeToneWav(dir.file("a.wav"), 8000, 1, 8, 800));
    ASSERT_TRUE(writeToneWav(dir.file("b.wav"), 8000, 1, 8, 800));
    open();
    choose("b.wav");
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool opens;
    } presses[] = {{Qt::Key_Menu, Qt::NoModifier, true},
                   {Qt::Key_F10, Qt::ShiftModifier, true},
                   {Qt::Key_F10, Qt::NoModifier, false},
                   {Qt::Key_F10, Qt::ControlModifier, false}};
    const QRect row = form->SGridFiles->visualRect(form->SGridFiles->currentIndex());
    for (const auto& p : presses) {
        SCOPED_TRACE(testing::Message() << p.key << " " << p.modifiers);
        QKeyEvent press(QEvent::KeyPress, p.key, p.modifiers);
        QApplication::sendEvent(form->SGridFiles, &press);
        EXPECT_EQ(form->PMenu->isVisible(), p.opens);
        if (p.opens) {
            EXPECT_EQ(form->PMenu->pos(), form->SGridFiles->viewport()->mapToGlobal(row.center()));
            // Its items are decided for the current file as for a right click.
            EXPECT_TRUE(form->pmRename->isEnabled());
        }
        form->PMenu->hide();
    }
}
