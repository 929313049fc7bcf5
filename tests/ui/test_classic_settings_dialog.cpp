// The earlier edition's format dialog, driven offscreen over a settings record: the radio group
// chooses the format and its tab, "单声道" in any channel list stores one channel, an unsupported
// 96 or 48 kHz format falls back to 44100 with a message, and no WMA rate ends the program.
#include "classic/ClassicEdition.h"
#include "classic/ClassicRecSettings.h"
#include "classic/ClassicTexts.h"
#include "engine/OutputFormats.h"
#include "tests/support/RecordingUserPort.h"
#include "tests/support/TestApplication.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include <string>
#include <vector>

namespace {

struct Shown {
    QString caption, text;
};

class ClassicSettingsDialogTest : public testing::Test {
protected:
    void SetUp() override {
        settings = ClassicSettingsLayout().defaults;
        user.onMessage = [this](const std::string& text, const std::string& caption) {
            messages.push_back({QString::fromStdString(caption), QString::fromStdString(text)});
        };
        dialog.endProgram = [this] { ++programEnds; };
    }

    // Opens the dialog as the main window does, lets the test choose, and closes it by OK.
    void openAndClose(const std::function<void()>& choose) {
        dialog.show();
        if (dialog.isVisible()) {
            choose();
            dialog.BitBtnOK->click();
        }
    }

    QApplication& app = testApplication("ui_test_classic_settings_dialog"); // before any widget
    AppSettingsData settings;
    uint32_t formatMask = 0xFFFFF;
    std::vector<int> wmaRatesBps{32000, 64000, 128000};
    RecordingUserPort user;
    TFormClassicSettings dialog{settings, user, [this] { return formatMask; },
                                [this](int) { return wmaRatesBps; }};
    std::vector<Shown> messages;
    int programEnds = 0;
};

// VBR on: the range and the quality are offered and the constant bit rate is not; VBR off: the
// reverse, as the dialog opens and at each click of the box.
TEST_F(ClassicSettingsDialogTest, VbrBoxEnablesEitherTheBitRateOrTheRangeAndQuality) {
    const auto expectEnabledFor = [this](bool vbr) {
        SCOPED_TRACE(vbr ? "VBR on" : "VBR off");
        EXPECT_EQ(dialog.ChBoxMP3VBR->isChecked(), vbr);
        EXPECT_EQ(dialog.CBoxMP3BitRate->isEnabled(), !vbr);
        EXPECT_EQ(dialog.CBoxMP3MinBRate->isEnabled(), vbr);
        EXPECT_EQ(dialog.CBoxMP3MaxBRate->isEnabled(), vbr);
        EXPECT_EQ(dialog.TBarMP3_VBR_Quality->isEnabled(), vbr);
        EXPECT_TRUE(dialog.CBoxMP3Mode->isEnabled());
        EXPECT_TRUE(dialog.ChBoxMP3VBR->isEnabled());
    };
    for (const bool stored : {false, true}) {
        settings.Mp3Vbr = stored;
        dialog.show();
        expectEnabledFor(stored);
        dialog.ChBoxMP3VBR->click();
        expectEnabledFor(!stored);
        dialog.ChBoxMP3VBR->click();
        expectEnabledFor(stored);
        dialog.BitBtnOK->click();
    }
}

TEST_F(ClassicSettingsDialogTest, RadioGroupChoosesTheFormatAndShowsItsTab) {
    struct Case {
        QRadioButton* TFormClassicSettings::*radio;
        QWidget* TFormClassicSettings::*tab;
        OutputFormat format;
    };
    const Case cases[] = {
        {&TFormClassicSettings::RBtnWav, &TFormClassicSettings::TSheetWav, OutputFormat::Wav},
        {&TFormClassicSettings::RBtnWma, &TFormClassicSettings::TSheetWma, OutputFormat::Wma},
        {&TFormClassicSettings::RBtnMP3, &TFormClassicSettings::TSheetMP3, OutputFormat::Mp3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(FormatExtension(c.format));
        openAndClose([&] {
            (dialog.*c.radio)->click();
            EXPECT_EQ(dialog.PControlFormat->currentWidget(), dialog.*c.tab);
        });
        EXPECT_EQ(settings.Format, c.format);
        // Shown again, the dialog opens on the chosen format.
        dialog.show();
        EXPECT_TRUE((dialog.*c.radio)->isChecked());
        EXPECT_EQ(dialog.PControlFormat->currentWidget(), dialog.*c.tab);
        dialog.BitBtnOK->click();
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(ClassicSettingsDialogTest, MonoInAnyChannelListStoresOneChannel) {
    struct Case {
        const char* name;
        QComboBox* TFormClassicSettings::*box;
        QRadioButton* TFormClassicSettings::*radio;
        int (*stored)(const AppSettingsData&);
        int expected;
    };
    const Case cases[] = {
        {"MP3 mode", &TFormClassicSettings::CBoxMP3Mode, &TFormClassicSettings::RBtnMP3,
         [](const AppSettingsData& s) { return int(s.Mp3Mode); }, 3},
        {"WAV channels", &TFormClassicSettings::CBoxWavChannel, &TFormClassicSettings::RBtnWav,
         [](const AppSettingsData& s) { return int(s.Channels); }, 1},
        {"WMA channels", &TFormClassicSettings::CBoxWmaChannels, &TFormClassicSettings::RBtnWma,
         [](const AppSettingsData& s) { return int(s.WmaChannels); }, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings = ClassicSettingsLayout().defaults;
        openAndClose([&] {
            (dialog.*c.radio)->click();
            QComboBox* box = dialog.*c.box;
            box->setCurrentIndex(box->findText("单声道"));
            ASSERT_GE(box->currentIndex(), 0);
        });
        EXPECT_EQ(c.stored(settings), c.expected);
        // What the main window then shows.
        EXPECT_EQ(DescribeClassicFormat(settings).stereoText, "单音");
    }
}

TEST_F(ClassicSettingsDialogTest, UnsupportedHighRateFallsBackTo44100) {
    formatMask = 0x800 | 0x1000; // 48 kHz 8-bit mono only
    struct Case {
        int rateItem, bitsItem, channelsItem;
        int storedRate;
        bool refused;
    };
    // Items: rates 96000, 48000, 44100, 22050, 11025; bits 16, 8; channels stereo, mono.
    const Case cases[] = {
        {0, 0, 0, 44100, true}, {1, 0, 0, 44100, true}, {1, 1, 1, 48000, false}, {3, 0, 0, 22050, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate item " << c.rateItem);
        messages.clear();
        openAndClose([&] {
            dialog.RBtnWav->click();
            dialog.CBoxSpsWav->setCurrentIndex(c.rateItem);
            dialog.CBoxWavBits->setCurrentIndex(c.bitsItem);
            dialog.CBoxWavChannel->setCurrentIndex(c.channelsItem);
        });
        EXPECT_EQ(settings.SampleRate, c.storedRate);
        const std::vector<QString> texts = [&] {
            std::vector<QString> t;
            for (const Shown& m : messages)
                t.push_back(m.text);
            return t;
        }();
        EXPECT_EQ(texts, c.refused ? std::vector<QString>{"不支持的格式!"} : std::vector<QString>{});
    }
}

TEST_F(ClassicSettingsDialogTest, WmaRatesFollowTheChannelsAndNoneEndsTheProgram) {
    settings.WmaBitRate = 64;
    dialog.show();
    ASSERT_EQ(dialog.CBoxWmaRate->count(), 3);
    EXPECT_EQ(dialog.CBoxWmaRate->currentText(), "64");
    wmaRatesBps = {48000, 64000};
    dialog.CBoxWmaChannels->setCurrentIndex(1);
    emit dialog.CBoxWmaChannels->activated(1);
    EXPECT_EQ(dialog.CBoxWmaRate->count(), 2);
    EXPECT_EQ(dialog.CBoxWmaRate->currentText(), "64"); // the rate chosen so far stays
    EXPECT_EQ(programEnds, 0);

    const AppSettingsData before = settings;
    wmaRatesBps.clear();
    emit dialog.CBoxWmaChannels->activated(1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "错误");
    EXPECT_EQ(messages[0].text, "找不到编码器");
    EXPECT_EQ(programEnds, 1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(settings.WmaChannels, before.WmaChannels); // nothing written back

    // Opening the dialog without any WMA rate ends the program the same way.
    messages.clear();
    dialog.show();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "找不到编码器");
    EXPECT_EQ(programEnds, 2);
}

} // namespace
