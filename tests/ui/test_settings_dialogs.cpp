// The format, recording mode and sound boost dialogs, driven offscreen over a settings record.
#include "config/Mode.h"
#include "config/RecSettings.h"
#include "config/boosting.h"
#include "engine/OutputFormats.h"
#include "platform/SoundServer.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/RecordingUserPort.h"
#include "ui/Images.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

#include <QTimer>

#include <memory>
#include <utility>
#include <vector>

namespace {

// Creates the one QApplication all three suites share, only if none exists yet; the static pointer
// keeps the creation to the first call, and the application is never deleted.
void ensureApplication() {
    // argc and argv are static because QApplication keeps references to them for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "ui_test_settings_dialogs";
    static char* argv[] = {name, nullptr};
    // Twice the pixel density, as on the screens the skin is drawn for; sizes stay logical.
    if (!QApplication::instance()) qputenv("QT_SCALE_FACTOR", "2");
    // The scale factor must be in the environment before the QApplication is constructed, because
    // Qt reads it at start-up; a later setting would have no effect.
    static QApplication* app = QApplication::instance() ? nullptr : new QApplication(argc, argv);
    (void)app;
}

// The skin store's pictures, as the program hands them to the dialogs.
QPixmap storePicture(const std::string& name) {
    // Form4() is the shared store; an unknown name yields a null pixmap, as the skin tests check.
    return Form4().pixmap(QString::fromStdString(name));
}

// The folder beside the build's programs, where the previews go for people to look at.
QString previewFolder() {
    // With TESSIVOX_BIN set to the programs' folder, previews land in its parent folder; without
    // it they go to the system temp folder.
    const QByteArray bin = qgetenv("TESSIVOX_BIN");
    return bin.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(bin) + "/..";
}

// grab() renders the window as it currently looks; a failed save is a non-fatal expectation, so
// the test goes on and reports the path.
void savePreview(QWidget* window, const QString& name) {
    const QString file = previewFolder() + "/" + name + ".png";
    // The file name is streamed into the failure message so a missing folder is easy to spot.
    EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
}

// layoutFaults returns one line per problem found under root; all of them are joined into a single
// failure message.
void expectTidyLayout(QWidget* root) {
    const QStringList faults = layoutFaults(root);
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

// Collects every item text in order, so a whole list can be compared at once, including its order
// and count.
QStringList items(const QComboBox* box) {
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// A choice made by the user: select the item and report it as the user's activation.
void choose(QComboBox* box, const QString& text) {
    // ASSERT inside a void helper returns from choose only; the calling test keeps running with
    // the selection unchanged.
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    // setCurrentIndex alone does not emit activated, which Qt emits only on user interaction, so
    // the signal is emitted by hand to reach the dialog's handlers.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// WMA rates in bits per second, offered for any channel count by default; the dialog lists them in
// thousands, and the WMA test expects 80000 to be left out of its list.
const std::vector<int> kStereoWmaRates{20000,  32000,  48000,  64000,  80000, 96000,
                                       128000, 160000, 192000, 256000, 320000};

// One message from the user port, with caption and text in the order a test compares them.
struct Message {
    QString caption, text;
};

class FormatDialog : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the QApplication exists before any widget
    // is built.
    static void SetUpTestSuite() { ensureApplication(); }

    // Builds the dialog over m_settings as the program does once at start-up.
    void create(uint32_t mask = WaveFormatBits::k44S16 | WaveFormatBits::k44M16,
                std::function<std::vector<int>(int)> wma = {}) {
        // An empty provider is replaced by one that returns the stereo list whatever channel count
        // is asked for.
        if (!wma) wma = [](int) { return kStereoWmaRates; };
        // The dialog works on m_settings and m_user directly, which is why the tests read results
        // from m_settings; m_dialog is declared after both, so it is destroyed before them.
        m_dialog = std::make_unique<TFormRecSettings>(
            m_settings, m_user, [mask] { return mask; }, std::move(wma));
    }
    // Showing the dialog fills its controls from m_settings, so changes to the record take effect
    // only at the next open.
    void open() { m_dialog->show(); }
    // Switching tabs is enough to change the chosen format; no OK is needed for that.
    void showTab(QWidget* sheet) { m_dialog->PControlFormat->setCurrentWidget(sheet); }

    void SetUp() override {
        // The port delivers text before caption; they are stored swapped into Message.
        m_user.onMessage = [this](const std::string& text, const std::string& caption) {
            m_messages.push_back({QString::fromStdString(caption), QString::fromStdString(text)});
        };
    }

    AppSettingsData m_settings;
    RecordingUserPort m_user;
    std::unique_ptr<TFormRecSettings> m_dialog;
    // Every message the dialog shows, in order; the tests expect it empty unless they provoke an
    // error.
    std::vector<Message> m_messages;
};

TEST_F(FormatDialog, OpeningAndClosingWithMp3ChangesOnlyTheChannels) {
    // MP3 modes 0 to 2 give two channels and mode 3 gives one.
    const std::pair<int, int> modeToChannels[] = {{0, 2}, {1, 2}, {2, 2}, {3, 1}};
    for (const auto& [mode, channels] : modeToChannels) {
        SCOPED_TRACE(mode);
        // A fresh record each round, since the previous dialog wrote into it.
        m_settings = AppSettingsData{};
        m_settings.Mp3Mode = mode;
        // 3 - channels swaps 2 and 1, so the stored count is always the wrong one and the OK path
        // must set it.
        m_settings.Channels = 3 - channels; // the other count, which closing must correct
        m_settings.Mp3Vbr = true, m_settings.Mp3MinBitRate = 64, m_settings.Mp3MaxBitRate = 192;
        m_settings.Mp3Quality = 2, m_settings.SampleRate = 22050, m_settings.BitsPerSample = 8;
        // Assigning a new dialog destroys the one from the previous round.
        create(WaveFormatBits::k44S16 | WaveFormatBits::k44M16, [](int) { return kStereoWmaRates; });
        // Only Channels of the expected record is compared; every other field is checked one by
        // one below.
        AppSettingsData expected = m_settings;
        expected.Channels = channels;
        open();
        m_dialog->BitBtnOK->click();
        EXPECT_FALSE(m_dialog->isVisible());
        EXPECT_EQ(m_settings.Channels, expected.Channels);
        EXPECT_EQ(m_settings.Format, OutputFormat::Mp3);
        // 128 comes from the fresh record, since this test never sets Mp3BitRate.
        EXPECT_EQ(m_settings.Mp3BitRate, 128);
        EXPECT_EQ(m_settings.Mp3Mode, mode);
        EXPECT_TRUE(m_settings.Mp3Vbr);
        EXPECT_EQ(m_settings.Mp3MinBitRate, 64);
        EXPECT_EQ(m_settings.Mp3MaxBitRate, 192);
        EXPECT_EQ(m_settings.Mp3Quality, 2);
        EXPECT_EQ(m_settings.SampleRate, 22050);
        EXPECT_EQ(m_settings.BitsPerSample, 8);
        // The title ends with the name of the current format.
        EXPECT_EQ(m_dialog->windowTitle(), QStringLiteral("格式设置 : MP3"));
        EXPECT_TRUE(m_messages.empty());
    }
}

TEST_F(FormatDialog, WavTabBecomesTheFormat) {
    create();
    open();
    showTab(m_dialog->TSheetWav);
    // The format changes as soon as the WAV tab shows, before the dialog is closed.
    EXPECT_EQ(m_settings.Format, OutputFormat::Wav);
    EXPECT_EQ(m_dialog->windowTitle(), QStringLiteral("格式设置 : WAV"));
    // Closing by the close box keeps the format the tab set.
    m_dialog->close();
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(m_settings.Format, OutputFormat::Wav);
    // A fresh record describes as 44100 Hz, 16 bit, stereo.
    EXPECT_EQ(DescribeFormat(m_settings).text, "WAV 44100Hz 16bit stereo");
}

TEST_F(FormatDialog, WavChoicesAreTakenAtClose) {
    // The device only offers mono 8-bit at 44.1 and 48 kHz.
    create(WaveFormatBits::k44M08 | WaveFormatBits::k48M08);
    open();
    showTab(m_dialog->TSheetWav);
    choose(m_dialog->CBoxWavChannel, QStringLiteral("单声道"));
    choose(m_dialog->CBoxWavBits, QStringLiteral("8  位"));
    // The combo choices are written into the record at once.
    EXPECT_EQ(m_settings.Channels, 1);
    EXPECT_EQ(m_settings.BitsPerSample, 8);
    // The rate list was built for stereo 16-bit; reopening the tab rebuilds it for mono 8-bit.
    showTab(m_dialog->TSheetMP3);
    showTab(m_dialog->TSheetWav);
    // The three lower rates are always listed; 48000 appears because the mask has the mono 8-bit
    // 48 kHz bit.
    EXPECT_EQ(items(m_dialog->CBoxSpsWav), (QStringList{"11025", "22050", "44100", "48000"}));
    choose(m_dialog->CBoxSpsWav, "48000");
    EXPECT_EQ(m_settings.SampleRate, 48000);
    m_dialog->BitBtnOK->click();
    EXPECT_EQ(DescribeFormat(m_settings).text, "WAV 48000Hz 8bit mono");
}

// A higher rate is listed only when the mask has the bit for exactly the current channels and
// bits; bits for other channel counts or sample sizes add nothing.
TEST_F(FormatDialog, SampleRatesFollowTheDeviceCapabilities) {
    using namespace WaveFormatBits;
    struct Case {
        uint32_t mask;
        int channels, bits;
        QStringList rates;
    };
    const QStringList base{"11025", "22050", "44100"};
    // For example k44S16 | k48M16 | k96M16 with stereo 16-bit lists only the base rates, because
    // the 48 and 96 kHz bits are mono.
    const Case cases[] = {
        {k44S16, 2, 16, base},
        {k44S16 | k48M16 | k96M16, 2, 16, base},
        {k44S16 | k48S16, 2, 16, base + QStringList{"48000"}},
        {k44S16 | k48S16 | k96S16, 2, 16, base + QStringList{"48000", "96000"}},
        {k96S16, 2, 16, base + QStringList{"96000"}},
        {k48M16 | k96M16, 1, 16, base + QStringList{"48000", "96000"}},
        {k48S16, 2, 8, base},
        {k48S08, 2, 8, base + QStringList{"48000"}},
        {k96M08, 1, 8, base + QStringList{"96000"}},
    };
    for (const Case& c : cases) {
        // The trace names the expected list and the mask as a number.
        SCOPED_TRACE(c.rates.join(",").toStdString() + " mask " + std::to_string(c.mask));
        m_settings = AppSettingsData{};
        m_settings.Format = OutputFormat::Wav;
        m_settings.Channels = c.channels, m_settings.BitsPerSample = uint16_t(c.bits);
        create(c.mask, [](int) { return kStereoWmaRates; });
        open();
        EXPECT_EQ(items(m_dialog->CBoxSpsWav), c.rates);
        // The FLAC rate list is built by the same rule as the WAV one.
        EXPECT_EQ(items(m_dialog->CBoxSpsFlac), c.rates);
        // In every case a fresh record selects 44100.
        EXPECT_EQ(m_dialog->CBoxSpsWav->currentText(), "44100");
        // Hidden before the next round replaces the dialog.
        m_dialog->hide();
    }
}

// 500 is in neither list: the minimum falls back to the first entry, 32, and the maximum to the
// last, 320.
TEST_F(FormatDialog, UnlistedMp3RatesFallBackToTheEnds) {
    m_settings.Mp3MinBitRate = 500, m_settings.Mp3MaxBitRate = 500;
    create();
    open();
    EXPECT_EQ(m_dialog->CBoxMP3MinBRate->currentText(), "32");
    EXPECT_EQ(m_dialog->CBoxMP3MaxBRate->currentText(), "320");
    // OK writes the fallback values back into the record.
    m_dialog->BitBtnOK->click();
    EXPECT_EQ(m_settings.Mp3MinBitRate, 32);
    EXPECT_EQ(m_settings.Mp3MaxBitRate, 320);
}

TEST_F(FormatDialog, FlacTabSetsSixteenBits) {
    m_settings.BitsPerSample = 8;
    create();
    open();
    // Showing the FLAC tab forces 16 bits at once, here replacing the stored 8.
    showTab(m_dialog->TSheetFLAC);
    EXPECT_EQ(m_settings.BitsPerSample, 16);
    EXPECT_EQ(m_settings.Format, OutputFormat::Flac);
    m_dialog->BitBtnOK->click();
    EXPECT_EQ(DescribeFormat(m_settings).text, "FLAC 44100Hz 16bit stereo");
}

// A stored level above the slider's range is cut to 8 on opening and written back; slider moves
// update the record and the label at once.
TEST_F(FormatDialog, CompressionIsLimitedOnTheFirstOpening) {
    m_settings.FlacCompression = 12;
    create();
    open();
    EXPECT_EQ(m_dialog->TBarFlac_Level->value(), 8);
    EXPECT_EQ(m_settings.FlacCompression, 8);
    EXPECT_EQ(m_dialog->LabFlacLevel->text(), QStringLiteral("压缩级别 - 8"));
    m_dialog->TBarFlac_Level->setValue(3);
    EXPECT_EQ(m_settings.FlacCompression, 3);
    EXPECT_EQ(m_dialog->LabFlacLevel->text(), QStringLiteral("压缩级别 - 3"));
}

TEST_F(FormatDialog, WmaWithoutMonoRatesFallsBackToStereo) {
    // With the WMA format stored, the dialog opens on the WMA tab with 96 selected.
    m_settings.Format = OutputFormat::Wma, m_settings.WmaBitRate = 96;
    std::vector<int> askedFor;
    // The provider records each channel count asked for and has no mono rates.
    create(WaveFormatBits::k44S16, [&askedFor](int channels) {
        askedFor.push_back(channels);
        return channels == 2 ? kStereoWmaRates : std::vector<int>{};
    });
    open();
    EXPECT_EQ(m_dialog->PControlFormat->currentWidget(), m_dialog->TSheetWma);
    // 20 is listed, 80 is not one of the listed rates.
    EXPECT_EQ(items(m_dialog->CBoxWmaRate),
              (QStringList{"20", "32", "48", "64", "96", "128", "160", "192", "256", "320"}));
    EXPECT_EQ(m_dialog->CBoxWmaRate->currentText(), "96");
    // Cleared so only the requests made by the channel choice are checked.
    askedFor.clear();

    // Mono is asked for first; its empty list brings the error, then stereo is asked for again and
    // restored.
    choose(m_dialog->CBoxWmaChannels, QStringLiteral("单声道"));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].caption, "Error");
    EXPECT_EQ(m_messages[0].text, "Unavailable Format Settings!");
    EXPECT_EQ(askedFor, (std::vector<int>{1, 2}));
    // The channel combo, the record and the ten-entry rate list all go back to stereo, and the
    // rate stays at 96 through OK.
    EXPECT_EQ(m_dialog->CBoxWmaChannels->currentText(), QStringLiteral("立体声"));
    EXPECT_EQ(m_settings.Channels, 2);
    EXPECT_EQ(m_dialog->CBoxWmaRate->count(), 10);
    m_dialog->BitBtnOK->click();
    EXPECT_EQ(m_settings.Channels, 2);
    EXPECT_EQ(m_settings.WmaBitRate, 96);
}

TEST_F(FormatDialog, RateListWithoutSelectionKeepsTheDialogOpen) {
    // 48000 is stored but the mask offers no 48 kHz rate.
    m_settings.Format = OutputFormat::Wav, m_settings.SampleRate = 48000;
    create(WaveFormatBits::k44S16); // no 48 kHz
    open();
    // With the stored rate not in the list, nothing is selected.
    EXPECT_EQ(m_dialog->CBoxSpsWav->currentIndex(), -1);
    // OK reads the empty combo text as an integer, fails, shows the message and keeps the dialog
    // open with the record unchanged.
    m_dialog->BitBtnOK->click();
    EXPECT_TRUE(m_dialog->isVisible());
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text, "'' is not a valid integer value");
    EXPECT_EQ(m_settings.SampleRate, 48000);

    // After a listed rate is chosen, OK succeeds and closes.
    choose(m_dialog->CBoxSpsWav, "22050");
    m_dialog->BitBtnOK->click();
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(m_settings.SampleRate, 22050);
}

TEST_F(FormatDialog, OggControlsAndQuality) {
    // A quality of 14 is above the slider's range; opening cuts it to 10 and writes it back.
    m_settings.Format = OutputFormat::Ogg, m_settings.OggQuality = 14;
    m_settings.OggBitRate = 160;
    create();
    open();
    EXPECT_EQ(m_dialog->windowTitle(), QStringLiteral("格式设置 : OGG"));
    EXPECT_EQ(m_dialog->TBarOGG_Quality->value(), 10);
    EXPECT_FLOAT_EQ(m_settings.OggQuality, 10);
    // Without quality mode the rate combo is in use and the quality slider is not.
    EXPECT_TRUE(m_dialog->CBoxOggRate->isEnabled());
    EXPECT_FALSE(m_dialog->TBarOGG_Quality->isEnabled());
    // The check box turns quality mode on and swaps which of the two controls is enabled.
    m_dialog->ChBoxOggQuality->click();
    EXPECT_TRUE(m_settings.OggQualityMode);
    EXPECT_FALSE(m_dialog->CBoxOggRate->isEnabled());
    EXPECT_TRUE(m_dialog->TBarOGG_Quality->isEnabled());
    m_dialog->TBarOGG_Quality->setValue(6);
    EXPECT_EQ(m_dialog->LabOggQuality->text(), QStringLiteral("质量 - 6"));
    // In quality mode the description shows the quality instead of a rate; the stored bit rate is
    // kept.
    m_dialog->BitBtnOK->click();
    EXPECT_EQ(DescribeFormat(m_settings).text, "OGG Quality - 6 stereo");
    EXPECT_EQ(m_settings.OggBitRate, 160);
}

// Checks the fixed size, the exact tab texts with their trailing spaces, and that each control is
// reachable by its object name.
TEST_F(FormatDialog, ControlsCarryTheirNamesAndTheDialogItsSize) {
    create();
    EXPECT_EQ(m_dialog->size(), QSize(345, 271));
    const QStringList tabs{"MP3   ", "OGG", "WMA   ", "WAV   ", "FLAC"};
    for (int i = 0; i < tabs.size(); ++i)
        EXPECT_EQ(m_dialog->PControlFormat->tabText(i), tabs[i]);
    for (const char* name :
         {"CBoxMP3BitRate", "CBoxMP3Mode", "ChBoxMP3VBR", "CBoxMP3MinBRate", "CBoxMP3MaxBRate",
          "TBarMP3_VBR_Quality", "CBoxOggRate", "CBoxOggChannels", "ChBoxOggQuality", "TBarOGG_Quality",
          "CBoxWmaRate", "CBoxWmaChannels", "CBoxSpsWav", "CBoxWavChannel", "CBoxWavBits", "CBoxSpsFlac",
          "CBoxFlacChannel", "TBarFlac_Level", "BitBtnOK"})
        EXPECT_NE(m_dialog->findChild<QWidget*>(name), nullptr) << name;
    // 14 MP3 rates and 12 OGG rates.
    EXPECT_EQ(m_dialog->CBoxMP3BitRate->count(), 14);
    EXPECT_EQ(m_dialog->CBoxOggRate->count(), 12);
}

TEST_F(FormatDialog, ShowingTabCarriesTheLitMarkerAndTheLayoutFits) {
    // The fifth argument gives the dialog the store's pictures; the mask is the one for a 96 kHz
    // native rate.
    m_dialog = std::make_unique<TFormRecSettings>(
        m_settings, m_user, [] { return formatMaskForNativeRate(96000); },
        [](int) { return kStereoWmaRates; }, storePicture);
    open();
    const QImage lit = storePicture("ImageListMenu1").toImage();
    const QImage dim = storePicture("ImageListMenu0").toImage();
    const char* previews[] = {"dialog-format-mp3", "dialog-format-ogg", "dialog-format-wma",
                              "dialog-format-wav", "dialog-format-flac"};
    // For each selected tab, exactly that tab's icon must equal the lit marker and every other
    // tab's the dim one.
    for (int tab = 0; tab < m_dialog->PControlFormat->count(); ++tab) {
        SCOPED_TRACE(tab);
        m_dialog->PControlFormat->setCurrentIndex(tab);
        for (int i = 0; i < m_dialog->PControlFormat->count(); ++i) {
            // Taken at 16x16 logical size and ratio 2.0, then brought to the lit picture's format
            // so the comparison is of pixels alone.
            const QImage icon = m_dialog->PControlFormat->tabIcon(i).pixmap(QSize(16, 16), 2.0).toImage();
            EXPECT_EQ(icon.convertToFormat(lit.format()), i == tab ? lit : dim) << "tab " << i;
        }
        // The layout is checked and a preview is saved once per tab.
        expectTidyLayout(m_dialog.get());
        savePreview(m_dialog.get(), QString::fromLatin1(previews[tab]));
    }
}

class ModeDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureApplication(); }
    AppSettingsData m_settings;
};

TEST_F(ModeDialog, ReleaseTimeIsLimitedAndWrittenBack) {
    const std::pair<float, int> cases[] = {{25, 10}, {0, 1}, {-4, 1}, {3, 3}, {2.5f, 2}, {10, 10}};
    // One dialog serves every round; each show reads the record afresh.
    TFormMode dialog(m_settings);
    // The release time is limited to 1..10 on showing and written back; 2.5 shows as 2.
    for (const auto& [stored, shown] : cases) {
        m_settings.ReleaseTime = stored;
        dialog.show();
        EXPECT_EQ(dialog.SEditRelease->value(), shown) << stored;
        EXPECT_FLOAT_EQ(m_settings.ReleaseTime, float(shown)) << stored;
        dialog.hide();
    }
    // The last round stored 10, so one step down stores 9 at once.
    dialog.show();
    dialog.SEditRelease->stepBy(-1);
    EXPECT_FLOAT_EQ(m_settings.ReleaseTime, 9);
}

TEST_F(ModeDialog, ActionsFollowTheStoredMode) {
    struct Case {
        int action;
        const char* selected; // nullptr: none
    };
    const Case cases[] = {
        {1, "RBtnThreshPause"}, {2, "RBtnThreshSplit"}, {3, "RBtnThreshStop"}, {0, nullptr}};
    // Action 0 leaves all three buttons unchecked, and showing never changes the stored action.
    TFormMode dialog(m_settings);
    for (const Case& c : cases) {
        m_settings.ThresholdAction = c.action;
        dialog.show();
        for (QRadioButton* b : {dialog.RBtnThreshPause, dialog.RBtnThreshSplit, dialog.RBtnThreshStop})
            EXPECT_EQ(b->isChecked(), c.selected && b->objectName() == c.selected) << c.action;
        EXPECT_EQ(m_settings.ThresholdAction, c.action);
        dialog.hide();
    }
    // ThresholdAction still holds 0 from the last round; clicking a button writes its number at
    // once.
    m_settings.ThresholdOn = true;
    dialog.show();
    EXPECT_EQ(m_settings.ThresholdAction, 0);
    dialog.RBtnThreshSplit->click();
    EXPECT_EQ(m_settings.ThresholdAction, 2);
    dialog.RBtnThreshStop->click();
    EXPECT_EQ(m_settings.ThresholdAction, 3);
}

TEST_F(ModeDialog, ThresholdModeSlidesThePictureOpenAndShut) {
    TFormMode dialog(m_settings);
    EXPECT_EQ(dialog.size(), QSize(398, 215));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("录制模式"));
    // A fresh record opens in normal mode with the threshold group disabled and the picture shut.
    dialog.show();
    EXPECT_TRUE(dialog.RBtnNormal->isChecked());
    EXPECT_FALSE(dialog.GrBoxThreshold->isEnabled());
    EXPECT_EQ(dialog.ImageDo->height(), 0);

    // Choosing threshold mode enables the whole group and sets ThresholdOn.
    dialog.RBtnThreshhold->click();
    EXPECT_TRUE(m_settings.ThresholdOn);
    for (QWidget* w : std::initializer_list<QWidget*>{
             dialog.GrBoxThreshold, dialog.LabDo, dialog.LabReleaseTime, dialog.SEditRelease,
             dialog.LabActions, dialog.RBtnThreshPause, dialog.RBtnThreshSplit, dialog.RBtnThreshStop})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    // Each tick is called directly instead of waiting for the timer; each adds 2 to the height,
    // reaching 42 after 21 ticks.
    for (int step = 1; step <= 21; ++step) {
        dialog.Timer1Timer();
        ASSERT_EQ(dialog.ImageDo->height(), 2 * step);
    }
    // A further tick stays at the full 42 by 86.
    dialog.Timer1Timer();
    EXPECT_EQ(dialog.ImageDo->height(), 42);
    EXPECT_EQ(dialog.ImageDo->width(), 86);

    // Back in normal mode the group is disabled, and 21 ticks shrink the picture to 0.
    dialog.RBtnNormal->click();
    EXPECT_FALSE(m_settings.ThresholdOn);
    EXPECT_FALSE(dialog.SEditRelease->isEnabled());
    for (int step = 0; step < 21; ++step)
        dialog.Timer1Timer();
    EXPECT_EQ(dialog.ImageDo->height(), 0);
}

TEST_F(ModeDialog, OpensOpenWhenThresholdIsOn) {
    m_settings.ThresholdOn = true;
    TFormMode dialog(m_settings);
    // With threshold mode stored, the picture is fully open at the first show, with no sliding.
    dialog.show();
    EXPECT_TRUE(dialog.RBtnThreshhold->isChecked());
    EXPECT_TRUE(dialog.GrBoxThreshold->isEnabled());
    EXPECT_EQ(dialog.ImageDo->height(), 42);
}

TEST_F(ModeDialog, IllustrationIsUncoveredFromItsTopWhileSliding) {
    // With the store's pictures so the shown art can be compared.
    TFormMode dialog(m_settings, storePicture);
    dialog.show();
    expectTidyLayout(&dialog);
    savePreview(&dialog, "dialog-mode-normal");
    dialog.RBtnThreshhold->click();
    const QImage art = storePicture("ImageDo").toImage().convertToFormat(QImage::Format_ARGB32);
    // Device pixels per logical pixel of the art.
    const int scale = art.width() / TFormMode::kImageDoWidth;
    for (int step = 1; step <= 21; ++step) {
        dialog.Timer1Timer();
        const int height = dialog.ImageDo->height();
        // What shows is the picture's top rows, as far as the current height reaches.
        const QImage shown = dialog.ImageDo->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // The grab is always the art's full width and the current height in device pixels.
        ASSERT_EQ(shown.size(), QSize(art.width(), height * scale));
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (qAlpha(art.pixel(x, y)) == 255 && art.pixel(x, y) != shown.pixel(x, y)) ++differing;
        EXPECT_EQ(differing, 0) << "height " << height;
        // Height 20 is reached at the tenth tick.
        if (height == 20) savePreview(&dialog, "dialog-mode-sliding");
    }
    expectTidyLayout(&dialog);
    savePreview(&dialog, "dialog-mode-threshold");
}

class BoostDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureApplication(); }
    AppSettingsData m_settings;
};

// The slider position is half the stored dB, rounded to even and limited to 0..10; dB is then
// position × 2 and the factor 10^(dB/20) to two decimals.
TEST_F(BoostDialog, OpeningRoundsTheStoredDecibels) {
    struct Case {
        int stored;
        int position;
        int db;
        float factor;
        const char* text;
    };
    const Case cases[] = {
        {7, 4, 8, 2.51f, "8 dB"},     // 3.5 rounds to even
        {5, 2, 4, 1.58f, "4 dB"},     // 2.5 rounds to even
        {0, 0, 0, 3.0f, "0 dB"},      // no move: the factor stays as loaded
        {25, 10, 20, 10.0f, "20 dB"}, // limited to the last position
        {-6, 0, -6, 3.0f, "-6 dB"},   // position 0 is no move: nothing is stored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each round builds its own dialog; BoostFactor is preset to 3.0 to show when nothing is
        // stored.
        m_settings.BoostDb = c.stored;
        m_settings.BoostFactor = 3.0f;
        TFormBoost dialog(m_settings);
        dialog.show();
        EXPECT_EQ(dialog.TrackBar1->value(), c.position);
        EXPECT_EQ(m_settings.BoostDb, c.db);
        EXPECT_FLOAT_EQ(m_settings.BoostFactor, c.factor);
        EXPECT_EQ(dialog.EditBoost->text(), c.text);
    }
}

// Position 5 gives 10 dB and 10^0.5 = 3.162, stored as 3.16.
TEST_F(BoostDialog, MovingStoresDecibelsAndFactor) {
    m_settings.BoostDb = 7;
    TFormBoost dialog(m_settings);
    EXPECT_EQ(dialog.size(), QSize(257, 133));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("声音加速"));
    dialog.show();
    dialog.TrackBar1->setValue(5);
    EXPECT_EQ(m_settings.BoostDb, 10);
    EXPECT_FLOAT_EQ(m_settings.BoostFactor, 3.16f);
    EXPECT_EQ(dialog.EditBoost->text(), "10 dB");
    expectTidyLayout(&dialog);
    savePreview(&dialog, "dialog-boost");
    // OK hides the dialog.
    dialog.BtnOK->click();
    EXPECT_FALSE(dialog.isVisible());
}

// Esc is no way out of the three settings dialogs: each stays open until OK or its close box.
TEST(SettingsDialogs, EscapeLeavesEachDialogOpen) {
    ensureApplication();
    AppSettingsData settings;
    RecordingUserPort user;
    TFormRecSettings format(
        settings, user, [] { return WaveFormatBits::k44S16; }, [](int) { return kStereoWmaRates; });
    TFormMode mode(settings);
    TFormBoost boost(settings);
    for (QDialog* dialog : std::initializer_list<QDialog*>{&format, &mode, &boost}) {
        SCOPED_TRACE(dialog->metaObject()->className());
        dialog->show();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(dialog, &esc);
        EXPECT_TRUE(dialog->isVisible());
        // Rejected is also a dialog's result before anything is decided, so this only shows that
        // Esc accepted nothing.
        EXPECT_EQ(dialog->result(), QDialog::Rejected) << "nothing was decided";
        dialog->hide();
    }
}

} // namespace
