// The tag editor window over real files made by the encoders: following the selection, showing and
// saving tags (GB18030 Chinese included), the bytes of fields not edited, OGG, FLAC and WMA files,
// the sorted genre box, the Save button's enabling, the CD-ROM refusal, a failed write, and
// docking beside the file list.
#include "app/OutputFolder.h"
#include "classic/ClassicEdition.h"
#include "platform/UnicodeTag.h"
#include "player/Tags.h"
#include "tests/support/RecordingUserPort.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"
#include "tests/support/ToneFiles.h"
#include "ui/SkinButton.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// The control Tab moves to from w: the next in the focus chain that takes focus by Tab.
QWidget* nextTabStop(QWidget* w) {
    for (QWidget* next = w->nextInFocusChain(); next && next != w; next = next->nextInFocusChain())
        if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled()) return next;
    return nullptr;
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void click(QWidget* button) {
    for (auto [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::LeftButton},
                                 std::pair{QEvent::MouseButtonRelease, Qt::NoButton}}) {
        QMouseEvent e(type, QPointF(5, 5), QPointF(button->mapToGlobal(QPoint(5, 5))), Qt::LeftButton,
                      Qt::MouseButtons(buttons), Qt::NoModifier);
        QApplication::sendEvent(button, &e);
    }
}

// "中文标题" in the GB2312 code page, as a Windows tool writes it.
const char kChineseGb[] = "\xD6\xD0\xCE\xC4\xB1\xEA\xCC\xE2";

class TagEditorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testApplication("ui_test_tags");
        dir = new TempDir("tessivox-tags");
        ASSERT_EQ(makeToneFile(dir->file("source.mp3"), {1.0, 440, 0.5, 44100, 2}), "");
        audio = readFile(dir->file("source.mp3"));
        ASSERT_GT(audio.size(), 1000u);
    }
    static void TearDownTestSuite() { delete dir; }
    void SetUp() override { settings.Folder = dir->path(); }

    // A copy of the MP3 audio, with a tag when one is given.
    std::string mp3(const std::string& name, const Id3v1Block* tag = nullptr,
                    const std::vector<uint8_t>& body = audio) {
        std::vector<uint8_t> bytes = body;
        if (tag) bytes.insert(bytes.end(), tag->begin(), tag->end());
        writeFile(dir->file(name), bytes);
        return dir->file(name);
    }
    void select(const std::string& path) {
        state.CurrentFile = path;
        editor.FileSelected();
    }
    static Id3v1Block tagWith(const std::string& title, uint8_t genre) {
        Id3v1Block b{};
        std::memcpy(b.data(), "TAG", 3);
        std::memcpy(b.data() + 3, title.data(), title.size());
        std::memcpy(b.data() + 93, "1998", 4);
        b[127] = genre;
        return b;
    }

    static inline TempDir* dir = nullptr;
    static inline std::vector<uint8_t> audio;
    AppSettingsData settings;
    RecorderStateData state;
    RecordingUserPort user;
    TFormTag editor{settings, state, state, user};
};

} // namespace

TEST_F(TagEditorTest, FollowsTheSelectionAndShowsChineseTitles) {
    EXPECT_FALSE(editor.saveEnabled());
    EXPECT_FALSE(editor.EditTitle->isEnabled());
    const Id3v1Block tag = tagWith(kChineseGb, 8);
    const std::string tagged = mp3("tagged.mp3", &tag);
    const Id3v1Block noGenre = tagWith("Plain", 200);
    const std::vector<uint8_t> small(audio.begin(), audio.begin() + 600);
    struct Case {
        std::string path;
        bool inUse;
        QString title, year, genre;
    };
    const Case cases[] = {
        {tagged, true, "中文标题", "1998", "Jazz"},
        {mp3("none.mp3", &noGenre), true, "Plain", "1998", ""},
        {mp3("small.mp3", &tag, small), true, "", "", ""}, // under 1000 bytes: the tag is not read
        {mp3("untagged.MP3"), true, "", "", ""},
        {mp3("tagged.wav", &tag), false, "", "", ""},
    };
    for (const Case& c : cases) {
        select(c.path);
        EXPECT_EQ(editor.EditTitle->isEnabled(), c.inUse) << c.path;
        EXPECT_EQ(editor.CmbBoxGenre->isEnabled(), c.inUse) << c.path;
        EXPECT_EQ(editor.LabTitle->palette().color(QPalette::WindowText),
                  c.inUse ? QColor(0, 0, 0) : QColor(128, 128, 128))
            << c.path;
        EXPECT_EQ(editor.EditTitle->text(), c.title) << c.path;
        EXPECT_EQ(editor.EditYear->text(), c.year) << c.path;
        EXPECT_EQ(editor.CmbBoxGenre->currentText(), c.genre) << c.path;
        EXPECT_EQ(editor.CmbBoxGenre->currentIndex() >= 0, !c.genre.isEmpty()) << c.path;
    }
}

TEST_F(TagEditorTest, SavesInPlaceOnceWithTheGenreOfItsName) {
    const std::string path = mp3("save.mp3");
    EXPECT_FALSE(editor.saveEnabled());
    state.CurrentFile = path;
    editor.FileSelected();
    EXPECT_FALSE(editor.saveEnabled()); // emptying empty fields changes nothing
    editor.EditTitle->setText("中文标题 and more text beyond thirty bytes");
    EXPECT_TRUE(editor.saveEnabled());
    editor.EditArtist->setText("Artist");
    editor.EditYear->setText("98");
    // "Blues" is not first in the sorted box, yet it is stored as 0.
    const int blues = editor.CmbBoxGenre->findText("Blues");
    ASSERT_GT(blues, 0);
    EXPECT_EQ(editor.CmbBoxGenre->itemText(0), "A capella");
    editor.CmbBoxGenre->setCurrentIndex(blues);

    click(editor.ImageSave);
    click(editor.ImageSave); // the second save finds the first tag and replaces it
    EXPECT_TRUE(user.messages.empty());
    EXPECT_EQ(user.eventPasses, 2);
    const std::vector<uint8_t> after = readFile(path);
    // An ID3v2 tag first, then the audio bytes unchanged, then the ID3v1 block.
    ASSERT_GT(after.size(), audio.size() + 128);
    EXPECT_EQ(std::string(after.begin(), after.begin() + 3), "ID3");
    EXPECT_TRUE(std::equal(audio.begin(), audio.end(),
                           after.end() - 128 - static_cast<std::ptrdiff_t>(audio.size())));
    Id3v1Block block{};
    std::copy(after.end() - 128, after.end(), block.begin());
    const Id3v1Fields f = ReadId3v1Fields(block);
    EXPECT_EQ(f.title, "中文标题 and more text beyond "); // 30 bytes: 8 for the characters, 22 more
    EXPECT_EQ(f.artist, "Artist");
    EXPECT_EQ(f.year, "98  ");
    EXPECT_EQ(block[127], 0);
    EXPECT_TRUE(editor.tags().justSaved);

    // Shown again after the save: the values just written, in full (the ID3v2 tag holds them).
    const QString fullTitle = "中文标题 and more text beyond thirty bytes";
    editor.EditTitle->setText("typed, not saved");
    editor.ShowTag();
    EXPECT_EQ(editor.EditTitle->text(), fullTitle);
    // Selecting the file again reads it from disk.
    select(path);
    EXPECT_FALSE(editor.tags().justSaved);
    EXPECT_EQ(editor.EditTitle->text(), fullTitle);
    EXPECT_EQ(editor.CmbBoxGenre->currentText(), "Blues");
}

// Save writes back the bytes of every field the user did not edit, even bytes that are no text
// of the code page (a lone lead byte, invalid sequences), an unknown genre byte and a year
// without blanks; only the edited field is encoded. The earlier edition, which shows 29 bytes
// of the comment, keeps all 30 when the comment is not edited.
TEST_F(TagEditorTest, SaveKeepsTheBytesOfFieldsNotEdited) {
    struct Case {
        bool classic;
        const char* edited; // the field typed into
    };
    const Case cases[] = {{false, "artist"}, {false, "title"}, {true, "artist"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edited) + (c.classic ? " (earlier edition)" : ""));
        TFormTag tagEditor{settings, state, state, user};
        if (c.classic) tagEditor.useEdition(ClassicEdition());
        Id3v1Block tag{};
        std::memcpy(tag.data(), "TAG", 3);
        std::memcpy(tag.data() + 3, "Caf\xE9", 4);                           // title: a lone lead byte
        std::memcpy(tag.data() + 63, "\x81\x30\xFF\xFE\x80\x41\x42\xA1", 8); // album: invalid sequences
        std::memcpy(tag.data() + 93, "98\0\0", 4);                           // year without blanks
        std::memcpy(tag.data() + 97, std::string(30, 'c').data(), 30);       // a comment of 30 bytes
        tag[127] = 200;                                                      // no genre of the table
        state.CurrentFile = mp3("bytes.mp3", &tag);
        tagEditor.FileSelected();
        QLineEdit* edit = std::string(c.edited) == "title" ? tagEditor.EditTitle : tagEditor.EditArtist;
        edit->setText("Typed 文字");
        click(tagEditor.ImageSave);
        ASSERT_TRUE(user.messages.empty()) << user.messages.front();

        const std::vector<uint8_t> after = readFile(state.CurrentFile);
        Id3v1Block expected = tag;
        const size_t offset = edit == tagEditor.EditTitle ? 3 : 33;
        std::fill_n(expected.begin() + static_cast<std::ptrdiff_t>(offset), 30, uint8_t(0));
        const std::string typed = "Typed \xCE\xC4\xD7\xD6"; // GB18030
        std::copy(typed.begin(), typed.end(), expected.begin() + static_cast<std::ptrdiff_t>(offset));
        ASSERT_GE(after.size(), 128u);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), after.end() - 128));
    }
}

// OGG, FLAC and WMA files are edited like MP3 files and keep their tags in their own form; a
// genre outside the table shows as an item of its own and stays as it is unless another is chosen.
TEST_F(TagEditorTest, EditsOggFlacAndWmaFilesAndShowsGenresOutsideTheTable) {
    for (const char* name : {"take.ogg", "take.flac", "take.wma"}) {
        SCOPED_TRACE(name);
        const std::string path = dir->file(name);
        ASSERT_EQ(makeToneFile(path, {0.5, 440, 0.5, 44100, 2}), "");
        ASSERT_TRUE(WriteUnicodeTag(
            path, {"Старый", std::nullopt, std::nullopt, "2001", std::nullopt, "Lo-fi 民谣"}));
        select(path);
        EXPECT_TRUE(editor.EditTitle->isEnabled());
        EXPECT_EQ(editor.EditTitle->text(), "Старый");
        EXPECT_EQ(editor.EditYear->text(), "2001");
        EXPECT_EQ(editor.CmbBoxGenre->currentText(), "Lo-fi 民谣");
        EXPECT_EQ(editor.CmbBoxGenre->count(), kGenreCount + 1);
        editor.EditTitle->setText("新的标题 🎵");
        editor.EditComment->setText("مرحبا");
        click(editor.ImageSave);
        EXPECT_TRUE(user.messages.empty());

        UnicodeTagContents read;
        ASSERT_TRUE(ReadUnicodeTag(path, read));
        EXPECT_EQ(read.texts[0], "新的标题 🎵");
        EXPECT_EQ(read.texts[3], "2001");
        EXPECT_EQ(read.texts[4], "مرحبا");
        EXPECT_EQ(read.texts[5], "Lo-fi 民谣");
        select(mp3("after.mp3")); // the file's own genre item goes with it
        EXPECT_EQ(editor.CmbBoxGenre->count(), kGenreCount);
    }
}

TEST_F(TagEditorTest, RefusesACdRomFolderAndReportsAFailedWrite) {
    const std::string path = mp3("refused.mp3");
    select(path);
    editor.EditTitle->setText("x");
    const std::string mountinfo = "36 25 11:0 / " + dir->path() + " ro - iso9660 /dev/sr0 ro\n";
    editor.isCdRomFolder = [&](const std::string& folder) { return IsCdRomFolder(folder, mountinfo); };
    click(editor.ImageSave);
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0], "Could not save to the CDROM drive");
    EXPECT_EQ(user.shown[0].look, MessageLook::Plain); // a plain box, no mark
    EXPECT_EQ(readFile(path).size(), audio.size());
    EXPECT_FALSE(editor.tags().justSaved);

    editor.isCdRomFolder = [](const std::string&) { return false; };
    std::filesystem::remove(path); // the file went away meanwhile
    click(editor.ImageSave);
    ASSERT_EQ(user.messages.size(), 2u);
    EXPECT_NE(user.messages[1].find("No such file"), std::string::npos) << user.messages[1];
    EXPECT_FALSE(editor.tags().justSaved);
    EXPECT_FALSE(std::filesystem::exists(path));
}

// The earlier edition shows at most 29 bytes of the comment, and its selection leaves Save
// disabled although filling the fields counts as an edit in the other edition.
TEST_F(TagEditorTest, CommentWidthAndSaveAfterSelectionFollowTheEdition) {
    struct Case {
        bool classic;
        std::string stored; // the comment's bytes in the file
        QString shown;
    };
    const std::string thirty(30, 'c');
    const Case cases[] = {
        {false, thirty, QString(30, 'c')},
        {true, thirty, QString(29, 'c')},
        {true, std::string(28, 'a') + "\xD6\xD0", QString(28, 'a')}, // no half of 中 at byte 29
        {true, "short", "short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        TFormTag tagEditor{settings, state, state, user};
        if (c.classic) tagEditor.useEdition(ClassicEdition());
        Id3v1Block tag = tagWith("Title", 8);
        std::memcpy(tag.data() + 97, c.stored.data(), c.stored.size());
        state.CurrentFile = mp3("comment.mp3", &tag);
        tagEditor.FileSelected();
        EXPECT_EQ(tagEditor.EditComment->text(), c.shown);
        EXPECT_EQ(tagEditor.EditTitle->text(), "Title");
        EXPECT_EQ(tagEditor.saveEnabled(), !c.classic);
        tagEditor.EditYear->setText("2001");
        EXPECT_TRUE(tagEditor.saveEnabled());
    }
}

// The earlier edition's Save refuses a CD-ROM folder in its words, and showing the window again
// keeps what is typed in it.
TEST_F(TagEditorTest, EarlierEditionRefusesACdRomAndKeepsTheFieldsWhenShownAgain) {
    editor.useEdition(ClassicEdition());
    const Id3v1Block tag = tagWith("Old", 8);
    const std::string path = mp3("classic.mp3", &tag);
    select(path);
    EXPECT_EQ(editor.EditTitle->text(), "Old");
    editor.EditTitle->setText("typed");
    editor.isCdRomFolder = [](const std::string&) { return true; };
    click(editor.ImageSave);
    EXPECT_EQ(user.messages, std::vector<std::string>{"无法保存到CDROM设备"});
    EXPECT_EQ(readFile(path).size(), audio.size() + 128);
    EXPECT_EQ(readFile(path)[audio.size() + 3], 'O');

    editor.isCdRomFolder = [](const std::string&) { return false; };
    click(editor.ImageSave);
    EXPECT_EQ(readFile(path).end()[-125], 't'); // the ID3v1 title after the save
    editor.EditTitle->setText("typed after the save");
    editor.ShowHide(nullptr);
    ASSERT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.EditTitle->text(), "typed after the save");
    editor.ShowHide(nullptr);
}

TEST_F(TagEditorTest, WavFilesAreNeverWritten) {
    const std::string path = dir->file("take.wav");
    writeFile(path, audio);
    select(path);
    editor.EditTitle->setEnabled(true); // even with a field forced into use
    editor.EditTitle->setText("x");
    EXPECT_FALSE(editor.saveEnabled());
    editor.SaveTag();
    EXPECT_EQ(readFile(path).size(), audio.size());
}

TEST_F(TagEditorTest, GenreItemsAreDrawnInTheSkinColours) {
    QAbstractItemView* view = editor.CmbBoxGenre->view();
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 100, 13);
    option.font = editor.CmbBoxGenre->font();
    const QModelIndex index = editor.CmbBoxGenre->model()->index(0, 0);
    for (bool selected : {false, true}) {
        QImage image(100, 13, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        option.state = selected ? QStyle::State_Selected : QStyle::State_None;
        view->itemDelegate()->paint(&p, option, index);
        p.end();
        EXPECT_EQ(image.pixelColor(99, 12), selected ? QColor(133, 147, 152) : QColor(53, 67, 72));
        EXPECT_EQ(view->itemDelegate()->sizeHint(option, index).height(), 13);
    }
}

TEST_F(TagEditorTest, DocksRightOfTheFileListAndTogglesWithTheTagButton) {
    QWidget list;
    list.setGeometry(100, 400, 432, 300);
    editor.ShowHide(&list);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(state.TagEditorDocked);
    EXPECT_EQ(editor.pos(), QPoint(532, 400));
    list.move(150, 420);
    editor.DockBeside(&list);
    EXPECT_EQ(editor.pos(), QPoint(582, 420));
    editor.ShowHide(&list);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_FALSE(state.TagEditorDocked);
    editor.ShowHide(&list);
    click(editor.ImageClose);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_FALSE(state.TagEditorDocked);
}

// Without a mouse: Tab goes down the card, field by field, to Save and Close, and a screen reader
// names each field by the label above it.
TEST_F(TagEditorTest, TabGoesDownTheFieldsAndEachFieldIsNamedByItsLabel) {
    const Id3v1Block tag = tagWith("Keys", 8);
    select(mp3("keys.mp3", &tag));
    ASSERT_TRUE(editor.EditTitle->isEnabled());
    const std::vector<QWidget*> order{editor.EditTitle,  editor.EditAlbum,   editor.CmbBoxGenre,
                                      editor.EditArtist, editor.EditComment, editor.EditYear,
                                      editor.ImageSave,  editor.ImageClose};
    for (size_t i = 0; i + 1 < order.size(); ++i)
        EXPECT_EQ(nextTabStop(order[i]), order[i + 1]) << order[i]->objectName().toStdString();
    const std::pair<QWidget*, QString> names[] = {{editor.EditTitle, "标题"},   {editor.EditAlbum, "专辑"},
                                                  {editor.CmbBoxGenre, "流派"}, {editor.EditArtist, "艺术家"},
                                                  {editor.EditComment, "注释"}, {editor.EditYear, "年代"}};
    for (const auto& [field, name] : names) {
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(field);
        ASSERT_NE(access, nullptr);
        // Linux readers take a field's name from the label it is labelled by; a list box's own
        // name is its current entry.
        QString labelledBy;
        for (const auto& [other, relation] : access->relations(QAccessible::Label))
            labelledBy = other->text(QAccessible::Name);
        EXPECT_EQ(labelledBy, name) << field->objectName().toStdString();
    }
}
