// Every window and dialog of the program, offscreen over a private PulseAudio daemon, in Chinese
// (the texts of the sources) and in English (the translation): no text is cut, the dialogs'
// controls do not cover each other, and in English no Chinese is left in a text, hint, caption,
// list item or menu entry.
#include "app/Language.h"
#include "app/Main.h"
#include "app/QtText.h"
#include "app/TimeText.h"
#include "app/Windows.h"
#include "config/Mode.h"
#include "config/RecSettings.h"
#include "config/boosting.h"
#include "files/Filelist.h"
#include "files/convert.h"
#include "player/Player.h"
#include "player/Tags.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"
#include "ui/About.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QFontMetrics>
#include <QMenu>
#include <QMessageBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTranslator>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

bool hasChinese(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return (c.unicode() >= 0x3000 && c.unicode() <= 0x9fff) ||
               (c.unicode() >= 0xff00 && c.unicode() <= 0xffef);
    });
}

// Every text a reader can meet in root: captions, texts, hints, list items, tabs, menu entries,
// and the names and descriptions a screen reader reads out.
QStringList readableTexts(QWidget* root) {
    QStringList texts{root->windowTitle(), root->toolTip()};
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        texts << shownText(w) << w->toolTip();
        // What a screen reader reads out.
        if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w))
            texts << a->text(QAccessible::Name) << a->text(QAccessible::Description);
        if (auto* box = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < box->count(); ++i)
                texts << box->itemText(i);
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i);
        if (auto* menu = qobject_cast<QMenu*>(w))
            for (QAction* a : menu->actions())
                texts << a->text();
    }
    texts.removeAll(QString());
    return texts;
}

QStringList chineseTexts(QWidget* root) {
    QStringList found;
    for (const QString& t : readableTexts(root))
        if (hasChinese(t)) found << t;
    return found;
}

std::string languageName(const ::testing::TestParamInfo<UiLanguage>& info) {
    return info.param == UiLanguage::English ? "English" : "Chinese";
}

class WindowsInLanguage : public ::testing::TestWithParam<UiLanguage> {
protected:
    void SetUp() override {
        QApplication& app = testApplication("ui_test_languages");
        ASSERT_TRUE(m_pulse.started()) << m_pulse.error();
        if (GetParam() == UiLanguage::English) {
            ASSERT_TRUE(InstallTranslation(app, UiLanguage::English,
                                           qEnvironmentVariable("TESSIVOX_BIN").toStdString()));
        }
        m_boxes.start();
        std::filesystem::create_directory(m_dir.file("recordings"));
        std::ofstream(m_dir.file("velqoron.ini"))
            << "[Folder]\nName=" << m_dir.file("recordings") << "\n[Settings]\nFileList=1\n";
        static char name[] = "velqoron";
        static char* argv[] = {name, nullptr};
        m_windows = std::make_unique<Windows>(1, argv);
        m_windows->context.settingsLocation = {m_dir.file("velqoron.ini"), m_dir.file("velqoron.ini")};
        m_windows->createAll();
    }
    void TearDown() override {
        m_windows.reset();
        m_boxes.stop();
        // Back to the source texts for the next case.
        for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }

    // Shows window, checks it and hides it again. Controls may only overlap in dialogs that
    // place them side by side; the skinned windows layer pictures and shadows on purpose and
    // give their labels the design's heights.
    void check(QWidget* window, const char* what, bool controlsSideBySide) {
        SCOPED_TRACE(what);
        window->show();
        QApplication::processEvents();
        const QStringList cut = cutTexts(window, controlsSideBySide);
        EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
        if (controlsSideBySide) {
            const QStringList overlaps = overlappingControls(window);
            EXPECT_TRUE(overlaps.isEmpty()) << overlaps.join('\n').toStdString();
        }
        expectLanguage(window);
        window->hide();
    }
    void expectLanguage(QWidget* window) {
        const QStringList chinese = chineseTexts(window);
        if (GetParam() == UiLanguage::English)
            EXPECT_TRUE(chinese.isEmpty()) << chinese.join('\n').toStdString();
        else
            EXPECT_FALSE(chinese.isEmpty()) << "the source texts are Chinese";
    }

    PrivatePulse m_pulse;
    TempDir m_dir{"tessivox-languages"};
    MessageBoxAnswerer m_boxes;
    std::unique_ptr<Windows> m_windows;
};

TEST_P(WindowsInLanguage, MainWindowAndItsMenu) {
    TForm1& form = *m_windows->Form1;
    check(&form, "main window", false);
    form.show();
    expectLanguage(form.ui.PMenu);
    // The threshold badge is shown in threshold mode, and the time shows hours to tenths once the
    // first tick has run; both must fit then.
    form.ui.LabSAR->show();
    for (QLabel* time : {form.ui.LabTime, form.ui.LabTime0})
        time->setText(qs(TimeText(9 * 3600 + 59 * 60 + 59.9f)));
    const QStringList cut = cutTexts(&form, false);
    EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
}

TEST_P(WindowsInLanguage, FileListPlayerAndTags) {
    check(m_windows->Form2.get(), "file list", false);
    expectLanguage(m_windows->Form2->PMenu);
    check(m_windows->FormPlayer.get(), "player", false);
    check(m_windows->FormTag.get(), "tag editor", false);
}

// The list's column titles are painted, not widgets: each must fit its column after the room
// the sort arrow keeps at the column's left.
TEST_P(WindowsInLanguage, FileListColumnTitlesFitTheirColumns) {
    TForm2& list = *m_windows->Form2;
    const QFontMetrics metrics(list.font());
    struct Title {
        int column, left;
        const char* text;
    };
    const Title titles[] = {{0, 36, " 名称"}, {1, 16, "持续时间"}, {2, 20, "日期          时间"}};
    for (const Title& t : titles) {
        const QString shown = QCoreApplication::translate("TForm2", t.text);
        EXPECT_LE(t.left + metrics.horizontalAdvance(shown), list.SGridFiles->columnWidth(t.column))
            << shown.toStdString();
    }
}

TEST_P(WindowsInLanguage, Dialogs) {
    check(m_windows->FormAbout.get(), "about", false);
    check(m_windows->FormConvert.get(), "conversion", true);
    check(m_windows->FormBoost.get(), "sound boost", true);
    TFormRecSettings& format = dynamic_cast<TFormRecSettings&>(*m_windows->formatDialog());
    for (int tab = 0; tab < 5; ++tab) {
        format.PControlFormat->setCurrentIndex(tab);
        check(&format, format.PControlFormat->tabText(tab).toUtf8().constData(), true);
    }
    AppSettingsData& settings = m_windows->context.AppSettings;
    for (const bool threshold : {false, true}) {
        settings.ThresholdOn = threshold;
        check(m_windows->FormMode.get(), threshold ? "mode, threshold" : "mode, normal", true);
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, WindowsInLanguage,
                         ::testing::Values(UiLanguage::Chinese, UiLanguage::English), languageName);

} // namespace
