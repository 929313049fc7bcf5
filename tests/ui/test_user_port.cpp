// The program's user port over Qt: each look of message, errors as text plus reason, questions
// over their window or on their own, the folder chooser; and no other place of the program opens
// a box or a chooser of its own.
#include "app/QtUserPort.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Each test gets an owner widget, a port parented to it and an answerer that stands in for every
// box the port opens, keeping its icon, text, caption, details and owner in lists the tests read
// from the back.
class UserPortTest : public testing::Test {
protected:
    // The answerer is started before any test body runs and stopped after it, so the port's boxes
    // are recorded and answered from m_boxes.answer or m_boxes.folder.
    void SetUp() override { m_boxes.start(); }
    void TearDown() override { m_boxes.stop(); }

    // Members initialise in declaration order, so the application exists before the widget is
    // built and m_owner exists before m_port takes its address.
    QApplication& m_app = testApplication("ui_test_user_port");
    QWidget m_owner;
    QtUserPort m_port{&m_owner};
    MessageBoxAnswerer m_boxes;
};

TEST_F(UserPortTest, MessagesKeepTheirLookCaptionAndLines) {
    const struct {
        MessageLook look;
        QMessageBox::Icon icon;
    } cases[] = {{MessageLook::Plain, QMessageBox::NoIcon},
                 {MessageLook::Information, QMessageBox::Information},
                 {MessageLook::Critical, QMessageBox::Critical}};
    for (const auto& c : cases) {
        // The "\r" in the text comes out as "\n" in the box, as the expected messages below show.
        m_port.showMessage("第一行\r第二行", "错误", c.look);
        EXPECT_EQ(m_boxes.icons.back(), c.icon);
    }
    // Three looks, three boxes, each with the same converted text, the same caption and m_owner as
    // owner.
    EXPECT_EQ(m_boxes.messages, QStringList(3, "第一行\n第二行"));
    EXPECT_EQ(m_boxes.captions, QStringList(3, "错误"));
    EXPECT_EQ(m_boxes.owners, QList<const QWidget*>(3, &m_owner));

    // With no caption given, the box takes the application's name as its caption.
    m_port.showMessage("没有标题");
    EXPECT_EQ(m_boxes.captions.back(), QApplication::applicationName());
}

TEST_F(UserPortTest, ErrorsShowTheirReason) {
    // A free-text reason is joined to the message with ": " and leaves the details empty.
    m_port.showError("Cannot open /x/a.wav", "No such file or directory");
    EXPECT_EQ(m_boxes.messages.back(), "Cannot open /x/a.wav: No such file or directory");
    EXPECT_EQ(m_boxes.details.back(), "");
    // A failed Result shows its own text alone, here with the critical icon.
    m_port.showError(Result::failure("Cannot open /x/a.wav"), MessageLook::Critical);
    EXPECT_EQ(m_boxes.messages.back(), "Cannot open /x/a.wav");
    EXPECT_EQ(m_boxes.icons.back(), QMessageBox::Critical);

    // A fixed text keeps its words; the reason goes under the box's details.
    m_port.showMessage("Could not start encoding", {}, MessageLook::Information, "lame was not found");
    EXPECT_EQ(m_boxes.messages.back(), "Could not start encoding");
    EXPECT_EQ(m_boxes.details.back(), "lame was not found");
}

TEST_F(UserPortTest, QuestionsAnswerYesOrNoOverTheirWindowOrAlone) {
    // Each answer is checked twice: once over m_owner and once with QuestionOwner::None, where the
    // box has a null owner; confirm is true only for Yes.
    for (const QMessageBox::StandardButton answer : {QMessageBox::Yes, QMessageBox::No}) {
        m_boxes.answer = answer;
        EXPECT_EQ(m_port.confirm("删除?"), answer == QMessageBox::Yes);
        EXPECT_EQ(m_boxes.owners.back(), &m_owner);
        EXPECT_EQ(m_port.confirm("删除?", "删除文件", QuestionOwner::None), answer == QMessageBox::Yes);
        EXPECT_EQ(m_boxes.owners.back(), nullptr);
        EXPECT_EQ(m_boxes.captions.back(), "删除文件");
    }
    // A question shows the question mark unless it asks to be plain.
    const struct {
        QuestionLook look;
        QMessageBox::Icon icon;
    } looks[] = {{QuestionLook::QuestionMark, QMessageBox::Question},
                 {QuestionLook::Plain, QMessageBox::NoIcon}};
    for (const auto& c : looks) {
        m_port.confirm("删除?", "删除文件", QuestionOwner::None, c.look);
        EXPECT_EQ(m_boxes.icons.back(), c.icon);
    }
}

// The chooser returns the answerer's folder as a path string, and an empty string when no folder
// is chosen.
TEST_F(UserPortTest, FolderChooserGivesTheChosenFolderOrNothing) {
    TempDir dir("tessivox-user-port");
    const fs::path chosen = fs::path(dir.path()) / "chosen";
    fs::create_directories(chosen);
    m_boxes.folder = QString::fromStdString(chosen.string());
    EXPECT_EQ(m_port.chooseFolder("选择文件夹", dir.path()), chosen.string());
    m_boxes.folder.clear();
    EXPECT_EQ(m_port.chooseFolder("选择文件夹", dir.path()), "");
}

// Every message box, input box and file chooser of the program goes through the port.
TEST(UserPortSources, NoOtherPlaceOpensABoxOrChooser) {
    const char* root = std::getenv("TESSIVOX_SOURCE");
    ASSERT_TRUE(root);
    // QtUserPort.cpp is the one file allowed to name the Qt box and dialog classes, so it is
    // skipped below.
    const std::string port = (fs::path(root) / "app" / "QtUserPort.cpp").string();
    std::vector<std::string> offenders;
    for (const char* folder :
         {"app", "classic", "config", "engine", "files", "player", "platform", "session", "ui"}) {
        // Every .cpp and .h under each listed folder is read whole and searched for plain
        // substrings, so a mention in a comment or include counts as well.
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(root) / folder)) {
            const std::string path = entry.path().string();
            if (path == port || (entry.path().extension() != ".cpp" && entry.path().extension() != ".h"))
                continue;
            std::stringstream text;
            text << std::ifstream(path).rdbuf();
            for (const char* name : {"QMessageBox", "QInputDialog", "QFileDialog"})
                if (text.str().find(name) != std::string::npos) offenders.push_back(path + ": " + name);
        }
    }
    // On failure the message prints each offending path with the class name it contains.
    EXPECT_TRUE(offenders.empty()) << testing::PrintToString(offenders);
}

} // namespace
