/*
 * Builds the modal format-settings dialog with one tab per output format, driven by the kPages
 * table. Each row supplies a page's build step and its optional show, shown and close steps, all
 * static members of FormatPages that reach into the dialog's members. Every opening runs every
 * page's show step and then TabShow for the current tab, and switching tabs makes that tab's
 * format the setting and runs its shown step. Several control handlers write the settings record
 * at once, while closing runs FormClose, which reads back only the current page and keeps the
 * dialog open with a message when a list's text is not a number. The WAV and FLAC pages share one
 * sample-rate builder that offers 48000 and 96000 only when the device format mask has the
 * matching bit.
 */
#include "config/RecSettings.h"

#include "engine/OutputFormats.h"
#include "platform/WaveFormatBits.h"

#include "ui/NamedWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kClientWidth = 345;
constexpr int kClientHeight = 271;

// Bit rates in kbps, stored as the text each list shows and parsed back by integerOf.
const QStringList kMp3Rates{"32",  "40",  "48",  "56",  "64",  "80",  "96",
                            "112", "128", "160", "192", "224", "256", "320"};
const QStringList kOggRates{"48", "56", "64", "80", "96", "112", "128", "160", "192", "224", "256", "320"};
// The WMA list shows these until the first rebuildWmaRates call replaces them with the rates the
// encoder reports.
const QStringList kWmaDesignedRates{"32", "48", "64", "80", "96", "128", "160", "192", "256", "320"};
// Encoder rates are kept only when their kbps value is in this list, so a reported 20 kbps appears
// even though the initial list lacks it.
constexpr std::array<int, 10> kWmaListedKbps{20, 32, 48, 64, 96, 128, 160, 192, 256, 320};
// The channel lists compare their shown texts, so both sides use the translated words.
QString stereoText() {
    return QCoreApplication::translate("TFormRecSettings", "立体声");
}
QString monoText() {
    return QCoreApplication::translate("TFormRecSettings", "单声道");
}

QComboBox* comboBox(const char* name, const QStringList& items) {
    auto* box = named(new QComboBox, name);
    box->addItems(items);
    return box;
}

// A page step of 1 makes each click beside the handle move one tick.
QSlider* trackBar(const char* name, int maximum) {
    auto* bar = named(new QSlider(Qt::Horizontal), name);
    bar->setRange(0, maximum);
    bar->setPageStep(1);
    bar->setTickPosition(QSlider::TicksBelow);
    return bar;
}

// Selects the item with this text; returns false (selection unchanged) when there is none.
bool selectText(QComboBox* box, const QString& text) {
    // findText returns -1 when no item matches, so the current selection stays.
    const int index = box->findText(text);
    if (index >= 0) box->setCurrentIndex(index);
    return index >= 0;
}

int channelsOf(const QComboBox* box) {
    // Any text other than the mono word, including an empty one, counts as stereo.
    return box->currentText() == monoText() ? 1 : 2;
}

void selectChannels(QComboBox* box, int channels) {
    // Any count other than 1 selects stereo.
    selectText(box, channels == 1 ? monoText() : stereoText());
}

// The integer in a list's text, as closing reads it; false when the text is no number.
bool integerOf(const QComboBox* box, int32_t& value, QString& error) {
    bool ok = false;
    const int number = box->currentText().toInt(&ok);
    if (!ok) {
        // value is left untouched on failure, so the setting keeps its earlier number.
        error = QStringLiteral("'%1' is not a valid integer value").arg(box->currentText());
        return false;
    }
    value = number;
    return true;
}

// Narrower tab padding, so that the five tabs with their markers fit the dialog's width in one row.
class CompactTabStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        // Only the horizontal tab padding is changed; every other metric comes from the base
        // style.
        if (metric == PM_TabBarTabHSpace) return 10;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// The grid of a tab page, with margins small enough for the page's height.
QGridLayout* sheetGrid(QWidget* sheet) {
    auto* grid = new QGridLayout(sheet);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setVerticalSpacing(4);
    return grid;
}

// The slider spans both columns, with the two end labels below it, one at each side.
QWidget* sliderWithEnds(QSlider* bar, QLabel* left, QLabel* right) {
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(bar, 0, 0, 1, 2);
    grid->addWidget(left, 1, 0, Qt::AlignLeft);
    grid->addWidget(right, 1, 1, Qt::AlignRight);
    return box;
}

} // namespace

// The pages' building, showing and closing steps, with the handlers of their controls.
struct FormatPages {
    static void buildMp3(TFormRecSettings& d, QWidget* sheet);
    static void showMp3(TFormRecSettings& d);
    static bool closeMp3(TFormRecSettings& d, QString& error);
    static void ChBoxMP3VBRClick(TFormRecSettings& d);
    static void enableMp3Controls(TFormRecSettings& d);

    static void buildOgg(TFormRecSettings& d, QWidget* sheet);
    static void showOgg(TFormRecSettings& d);
    static bool closeOgg(TFormRecSettings& d, QString& error);
    static void ChBoxOggQualityClick(TFormRecSettings& d);
    static void TBarOGG_QualityChange(TFormRecSettings& d, int position);
    static void enableOggControls(TFormRecSettings& d);

    static void buildWma(TFormRecSettings& d, QWidget* sheet);
    static void showWma(TFormRecSettings& d);
    static bool closeWma(TFormRecSettings& d, QString& error);
    static void CBoxWmaChannelsChange(TFormRecSettings& d);
    static void rebuildWmaRates(TFormRecSettings& d);

    static void buildWav(TFormRecSettings& d, QWidget* sheet);
    static void shownWav(TFormRecSettings& d);
    static bool closeWav(TFormRecSettings& d, QString& error);
    static void CBoxWavBitsChange(TFormRecSettings& d);

    static void buildFlac(TFormRecSettings& d, QWidget* sheet);
    static void showFlac(TFormRecSettings& d);
    static void shownFlac(TFormRecSettings& d);
    static bool closeFlac(TFormRecSettings& d, QString& error);
    static void TBarFlac_LevelChange(TFormRecSettings& d, int position);

    // Shared by the WAV and FLAC pages.
    static void rebuildSampleRates(TFormRecSettings& d);
    static void CBoxChannelChange(TFormRecSettings& d, QComboBox* box);
    static void CBoxSpsChange(TFormRecSettings& d, QComboBox* box);
};

namespace {

// One output format's page: its tab, and the steps that build it, show the settings in it and
// read them back. The format's name and icon come from its row in engine/OutputFormats.cpp.
struct FormatPage {
    OutputFormat format;
    const char* objectName;    // the sheet's
    const char* caption;       // the tab's text
    const char* dialogCaption; // the dialog's caption while the tab shows
    // build is always called; a show, shown or close step left at nullptr is skipped.
    void (*build)(TFormRecSettings&, QWidget* sheet);
    void (*show)(TFormRecSettings&) = nullptr;  // each opening: the settings into the controls
    void (*shown)(TFormRecSettings&) = nullptr; // its tab shows, which makes it the format
    // Closing on its tab: the controls into the settings; false with the error when a value
    // cannot be read.
    bool (*close)(TFormRecSettings&, QString& error) = nullptr;
};

// In tab order.
const std::array<FormatPage, 5> kPages{{
    {.format = OutputFormat::Mp3,
     .objectName = "TSheetMP3",
     .caption = "MP3   ",
     .dialogCaption = QT_TRANSLATE_NOOP("TFormRecSettings", "格式设置 : MP3"),
     .build = FormatPages::buildMp3,
     .show = FormatPages::showMp3,
     .close = FormatPages::closeMp3},
    {.format = OutputFormat::Ogg,
     .objectName = "TSheetOGG",
     .caption = "OGG",
     .dialogCaption = QT_TRANSLATE_NOOP("TFormRecSettings", "格式设置 : OGG"),
     .build = FormatPages::buildOgg,
     .show = FormatPages::showOgg,
     .close = FormatPages::closeOgg},
    {.format = OutputFormat::Wma,
     .objectName = "TSheetWma",
     .caption = "WMA   ",
     .dialogCaption = QT_TRANSLATE_NOOP("TFormRecSettings", "格式设置 : WMA"),
     .build = FormatPages::buildWma,
     .show = FormatPages::showWma,
     .close = FormatPages::closeWma},
    {.format = OutputFormat::Wav,
     .objectName = "TSheetWav",
     .caption = "WAV   ",
     .dialogCaption = QT_TRANSLATE_NOOP("TFormRecSettings", "格式设置 : WAV"),
     .build = FormatPages::buildWav,
     .show = FormatPages::rebuildSampleRates,
     .shown = FormatPages::shownWav,
     .close = FormatPages::closeWav},
    {.format = OutputFormat::Flac,
     .objectName = "TSheetFLAC",
     .caption = "FLAC",
     .dialogCaption = QT_TRANSLATE_NOOP("TFormRecSettings", "格式设置 : FLAC"),
     .build = FormatPages::buildFlac,
     .show = FormatPages::showFlac,
     .shown = FormatPages::shownFlac,
     .close = FormatPages::closeFlac},
}};

// Returns -1 when the format has no page, and each caller checks for it.
int pageOf(OutputFormat format) {
    for (size_t i = 0; i < kPages.size(); ++i)
        if (kPages[i].format == format) return int(i);
    return -1;
}

} // namespace

// deviceFormatMask and wmaRates may be empty; every use checks them before calling.
TFormRecSettings::TFormRecSettings(AppSettingsData& settings, UserPort& user,
                                   std::function<uint32_t()> deviceFormatMask,
                                   std::function<std::vector<int>(int channels)> wmaRates, IconProvider icons,
                                   QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_settings(settings), m_deviceFormatMask(std::move(deviceFormatMask)), m_wmaRates(std::move(wmaRates)),
      m_icons(std::move(icons)), m_user(user) {
    setObjectName("TFormRecSettings");
    setWindowTitle(QCoreApplication::translate("TFormRecSettings", "格式设置"));
    setFixedSize(kClientWidth, kClientHeight);
    setModal(true);

    PControlFormat = named(new QTabWidget(this), "PControlFormat");
    PControlFormat->setGeometry(4, 4, kClientWidth - 8, 226);
    // The style is given the dialog as its parent so that it is deleted with the dialog, since
    // setStyle does not take ownership.
    auto* tabStyle = new CompactTabStyle;
    tabStyle->setParent(this);
    PControlFormat->tabBar()->setStyle(tabStyle);
    BitBtnOK =
        named(new QPushButton(QCoreApplication::translate("TFormRecSettings", "确定"), this), "BitBtnOK");
    BitBtnOK->setGeometry(kClientWidth - 87, 237, 80, 27);
    // As the default button, OK answers the Enter key.
    BitBtnOK->setDefault(true);

    // Tabs are added in kPages order, so a tab's index is also its index in kPages, which TabShow
    // and FormClose rely on.
    for (const FormatPage& page : kPages) {
        const OutputFormatRow& row = FormatRow(page.format);
        auto* sheet = named(new QWidget, page.objectName);
        auto* icon = new QLabel(sheet);
        icon->setObjectName(QString::fromLatin1(row.icon));
        icon->setPixmap(iconFor(m_icons, row.icon));
        icon->setGeometry(kClientWidth - 60, 4, 40, 40);
        PControlFormat->addTab(sheet, QString::fromUtf8(page.caption));
        // build runs after addTab, so the sheet already belongs to the tab widget.
        page.build(*this, sheet);
    }
    connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);

    // FormCreate runs before currentChanged is connected, so selecting the saved format's tab here
    // does not run TabShow while the settings are not yet loaded into the controls.
    FormCreate();
    connect(PControlFormat, &QTabWidget::currentChanged, this, [this](int index) { TabShow(index); });
}

void TFormRecSettings::FormCreate() {
    for (int tab = 0; tab < PControlFormat->count(); ++tab)
        PControlFormat->setTabIcon(tab, iconFor(m_icons, "ImageListMenu0"));
    // An unknown format leaves the first tab current and no tab marked.
    const int active = pageOf(m_settings.Format);
    if (active >= 0) {
        PControlFormat->setCurrentIndex(active);
        markTab(active);
    }
}

void TFormRecSettings::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormRecSettings::FormShow() {
    // Every page's show step runs, not just the current one, so switching tabs later finds values
    // already loaded.
    for (const FormatPage& page : kPages)
        if (page.show) page.show(*this);
    // Runs even when the tab has not changed, so the current tab's format becomes the setting and
    // its shown step runs on each opening.
    TabShow(PControlFormat->currentIndex());
}

void TFormRecSettings::markTab(int index) {
    // Exactly one tab gets the marked icon and all others the plain one.
    for (int tab = 0; tab < PControlFormat->count(); ++tab)
        PControlFormat->setTabIcon(tab, iconFor(m_icons, tab == index ? "ImageListMenu1" : "ImageListMenu0"));
}

void TFormRecSettings::TabShow(int index) {
    // Guards against -1, which currentChanged sends when no tab is left.
    if (index < 0 || index >= int(kPages.size())) return;
    const FormatPage& page = kPages[size_t(index)];
    setWindowTitle(QCoreApplication::translate("TFormRecSettings", page.dialogCaption));
    markTab(index);
    // Just bringing a tab to the front changes the format setting.
    m_settings.Format = page.format;
    if (page.shown) page.shown(*this);
}

bool TFormRecSettings::FormClose() {
    if (m_deviceFormatMask) (void)m_deviceFormatMask();
    // Reset before the page's close step, which sets it again from that page's own channel choice.
    m_settings.Channels = 2;
    const int index = pageOf(m_settings.Format);
    QString error;
    // A format without a page or without a close step always closes; otherwise the close step
    // decides, and it fills error when it fails.
    const bool ok = index < 0 || !kPages[size_t(index)].close || kPages[size_t(index)].close(*this, error);
    if (!ok) m_user.showMessage(error.toStdString(), windowTitle().toStdString(), MessageLook::Plain);
    return ok;
}

void TFormRecSettings::done(int result) {
    // done covers OK, Esc and the close box alike, so every way of closing goes through FormClose,
    // and a failure keeps the dialog open.
    if (FormClose()) QDialog::done(result);
}

// MP3

void FormatPages::buildMp3(TFormRecSettings& d, QWidget* sheet) {
    // Lays out the bit-rate and channel-mode lists above the VBR group box, and sets defaults that
    // showMp3 overrides when the saved values are found.
    d.TSheetMP3 = sheet;
    d.CBoxMP3BitRate = comboBox("CBoxMP3BitRate", kMp3Rates);
    // The order matters: closeMp3 stores the index, and index 3 counts as mono.
    d.CBoxMP3Mode = comboBox("CBoxMP3Mode", {QCoreApplication::translate("TFormRecSettings", "立体声"),
                                             QCoreApplication::translate("TFormRecSettings", "联合立体声"),
                                             QCoreApplication::translate("TFormRecSettings", "双声道"),
                                             QCoreApplication::translate("TFormRecSettings", "单声道")});
    d.CBoxMP3MinBRate = comboBox("CBoxMP3MinBRate", kMp3Rates);
    d.CBoxMP3MaxBRate = comboBox("CBoxMP3MaxBRate", kMp3Rates);
    d.ChBoxMP3VBR =
        named(new QCheckBox(QCoreApplication::translate("TFormRecSettings", "启用 VBR")), "ChBoxMP3VBR");
    d.TBarMP3_VBR_Quality = trackBar("TBarMP3_VBR_Quality", 8);
    d.GrBoxMP3VBR = named(new QGroupBox(QCoreApplication::translate("TFormRecSettings", "VBR - 可变比特率")),
                          "GrBoxMP3VBR");
    auto* vbr = new QGridLayout(d.GrBoxMP3VBR);
    vbr->addWidget(d.ChBoxMP3VBR, 0, 0, 1, 2);
    vbr->addWidget(new QLabel(QCoreApplication::translate("TFormRecSettings", "最小比特率")), 1, 0);
    vbr->addWidget(d.CBoxMP3MinBRate, 2, 0);
    vbr->addWidget(new QLabel(QCoreApplication::translate("TFormRecSettings", "最大比特率")), 1, 1);
    vbr->addWidget(d.CBoxMP3MaxBRate, 2, 1);
    vbr->addWidget(new QLabel(QCoreApplication::translate("TFormRecSettings", "VBR 质量")), 1, 2);
    vbr->addWidget(sliderWithEnds(d.TBarMP3_VBR_Quality,
                                  new QLabel(QCoreApplication::translate("TFormRecSettings", "更好")),
                                  new QLabel(QCoreApplication::translate("TFormRecSettings", "更快"))),
                   2, 2);
    auto* grid = sheetGrid(sheet);
    grid->addWidget(new QLabel(QCoreApplication::translate("TFormRecSettings", "比特率, kbps")), 0, 0);
    grid->addWidget(d.CBoxMP3BitRate, 1, 0);
    grid->addWidget(new QLabel(QCoreApplication::translate("TFormRecSettings", "通道模式")), 0, 1);
    grid->addWidget(d.CBoxMP3Mode, 1, 1);
    grid->addWidget(d.GrBoxMP3VBR, 2, 0, 1, 3);
    grid->setColumnStretch(2, 1);

    // Index 8 of kMp3Rates is "128" and index 13 is "320".
    d.CBoxMP3BitRate->setCurrentIndex(8);
    d.CBoxMP3MaxBRate->setCurrentIndex(13);
    // clicked fires only for the user's clicks, not for setChecked in showMp3.
    QObject::connect(d.ChBoxMP3VBR, &QCheckBox::clicked, &d, [&d] { ChBoxMP3VBRClick(d); });
}

void FormatPages::showMp3(TFormRecSettings& d) {
    const AppSettingsData& s = d.m_settings;
    // A saved rate that is not in the list leaves the previous selection in place.
    selectText(d.CBoxMP3BitRate, QString::number(s.Mp3BitRate));
    // A mode outside 0..3 also leaves the list as it was.
    if (s.Mp3Mode >= 0 && s.Mp3Mode <= 3) d.CBoxMP3Mode->setCurrentIndex(s.Mp3Mode);
    // An unknown minimum falls back to "32" and an unknown maximum to "320", the ends of the list.
    if (!selectText(d.CBoxMP3MinBRate, QString::number(s.Mp3MinBitRate))) selectText(d.CBoxMP3MinBRate, "32");
    if (!selectText(d.CBoxMP3MaxBRate, QString::number(s.Mp3MaxBitRate)))
        selectText(d.CBoxMP3MaxBRate, "320");
    // QSlider limits the value to its 0..8 range.
    d.TBarMP3_VBR_Quality->setValue(s.Mp3Quality);
    d.ChBoxMP3VBR->setChecked(s.Mp3Vbr);
    enableMp3Controls(d);
}

bool FormatPages::closeMp3(TFormRecSettings& d, QString& error) {
    AppSettingsData& s = d.m_settings;
    // A bad bit rate still lets mode, VBR and quality be stored, but the && chain below then skips
    // the minimum and maximum, so error keeps the first failure.
    bool ok = integerOf(d.CBoxMP3BitRate, s.Mp3BitRate, error);
    s.Mp3Mode = d.CBoxMP3Mode->currentIndex();
    s.Mp3Vbr = d.ChBoxMP3VBR->isChecked();
    ok = ok && integerOf(d.CBoxMP3MinBRate, s.Mp3MinBitRate, error) &&
         integerOf(d.CBoxMP3MaxBRate, s.Mp3MaxBitRate, error);
    s.Mp3Quality = d.TBarMP3_VBR_Quality->value();
    // Mode index 3 is the mono entry; every other mode means two channels.
    s.Channels = s.Mp3Mode == 3 ? 1 : 2;
    return ok;
}

void FormatPages::ChBoxMP3VBRClick(TFormRecSettings& d) {
    d.m_settings.Mp3Vbr = d.ChBoxMP3VBR->isChecked();
    enableMp3Controls(d);
}

void FormatPages::enableMp3Controls(TFormRecSettings& d) {
    // Fixed bit rate and VBR settings exclude each other: only one side is enabled at a time.
    const bool vbr = d.ChBoxMP3VBR->isChecked();
    d.CBoxMP3BitRate->setEnabled(!vbr);
    for (QWidget* w :
         std::initializer_list<QWidget*>{d.CBoxMP3MinBRate, d.CBoxMP3MaxBRate, d.TBarMP3_VBR_Quality})
        w->setEnabled(vbr);
}

// OGG

void FormatPages::buildOgg(TFormRecSettings& d, QWidget* sheet) {
    // Lays out the nominal bit-rate and channel lists above the quality group box.
    d.TSheetOGG = sheet;
    d.CBoxOggRate = comboBox("CBoxOggRate", kOggRates);
    d.CBoxOggChannels = comboBox("CBoxOggChannels", {stereoText(), monoText()});
    d.ChBoxOggQuality =
        named(new QCheckBox(QCoreApplication::translate("TFormRecSettings", "启用")), "ChBoxOggQuality");
    d.TBarOGG_Quality = trackBar("TBarOGG_Quality", 10);
    d.LabOggQuality =
        named(new QLabel(QCoreApplication::translate("TFormRecSettings", "质量")), "LabOggQuality");
    d.LabOggLow = named(new QLabel(QCoreApplication::translate("TFormRecSettings", "低")), "LabOggLow");
    d.LabOggHigh = named(new QLabel(QCoreApplication::translate("TFormRecSettings", "高")), "LabOggHigh");
    d.GrBoxOggQuality =
        named(new QGroupBox(QCoreApplication::translate("TFormRecSettings", "质量模式 ")), "GrBoxOggQuality");
    auto* quality = new QGridLayout(d.GrBoxOggQuality);
    quality->addWidget(d.ChBoxOggQuality, 0, 0);
    quality->addWidget(d.LabOggQuality, 1, 0);
    quality->addWidget(sliderWithEnds(d.TBarOGG_Quality, d.LabOggLow, d.LabOggHigh), 2, 0);
    auto* grid = sheetGrid(sheet);
    grid->addWidget(new QLabel(QCoreApplication::translate("TFormRecSettings", "标称比特率, kbps")), 0, 0);
    grid->addWidget(d.CBoxOggRate, 1, 0);
    grid->addWidget(new QLabel(QCoreApplication::translate("TFormRecSettings", "声道")), 0, 1);
    grid->addWidget(d.CBoxOggChannels, 1, 1);
    grid->addWidget(d.GrBoxOggQuality, 2, 0, 1, 3);
    grid->setColumnStretch(2, 1);

    // Track bars react to every change of position, including those made here.
    QObject::connect(d.ChBoxOggQuality, &QCheckBox::clicked, &d, [&d] { ChBoxOggQualityClick(d); });
    // Because valueChanged also fires for setValue in showOgg, loading a changed position also
    // rewrites OggQuality as that whole number.
    QObject::connect(d.TBarOGG_Quality, &QSlider::valueChanged, &d,
                     [&d](int p) { TBarOGG_QualityChange(d, p); });
}

void FormatPages::showOgg(TFormRecSettings& d) {
    const AppSettingsData& s = d.m_settings;
    selectText(d.CBoxOggRate, QString::number(s.OggBitRate));
    // Shows the shared Channels setting, so whatever the last page chose appears here too.
    selectChannels(d.CBoxOggChannels, s.Channels);
    d.ChBoxOggQuality->setChecked(s.OggQualityMode);
    // A value that is not finite becomes 0; others are rounded, so 6.6 becomes 7, and then kept
    // within the slider's 0..10 range.
    const double quality = std::isfinite(s.OggQuality) ? std::nearbyint(s.OggQuality) : 0.0;
    d.TBarOGG_Quality->setValue(int(std::clamp(quality, 0.0, 10.0)));
    d.LabOggQuality->setText(
        QCoreApplication::translate("TFormRecSettings", "质量 - %1").arg(double(d.m_settings.OggQuality)));
    enableOggControls(d);
}

bool FormatPages::closeOgg(TFormRecSettings& d, QString& error) {
    AppSettingsData& s = d.m_settings;
    // A bad rate still lets the channels and the quality mode and level be stored before false is
    // returned.
    const bool ok = integerOf(d.CBoxOggRate, s.OggBitRate, error);
    s.Channels = channelsOf(d.CBoxOggChannels);
    s.OggQualityMode = d.ChBoxOggQuality->isChecked();
    s.OggQuality = float(d.TBarOGG_Quality->value());
    return ok;
}

void FormatPages::ChBoxOggQualityClick(TFormRecSettings& d) {
    d.m_settings.OggQualityMode = d.ChBoxOggQuality->isChecked();
    enableOggControls(d);
}

void FormatPages::TBarOGG_QualityChange(TFormRecSettings& d, int position) {
    // Writes at once, so the new level holds even if the dialog closes from another tab.
    d.m_settings.OggQuality = float(position);
    d.LabOggQuality->setText(QCoreApplication::translate("TFormRecSettings", "质量 - %1").arg(position));
}

void FormatPages::enableOggControls(TFormRecSettings& d) {
    // Quality mode and nominal bit rate exclude each other, like VBR on the MP3 page.
    const bool quality = d.ChBoxOggQuality->isChecked();
    d.CBoxOggRate->setEnabled(!quality);
    for (QWidget* w :
         std::initializer_list<QWidget*>{d.TBarOGG_Quality, d.LabOggQuality, d.LabOggLow, d.LabOggHigh})
        w->setEnabled(quality);
}

// WMA

void FormatPages::buildWma(TFormRecSettings& d, QWidget* sheet) {
    // Lays out the bit-rate and channel lists; the rate list's contents come from rebuildWmaRates
    // on each showing.
    d.TSheetWma = sheet;
    d.CBoxWmaRate = comboBox("CBoxWmaRate", kWmaDesignedRates);
    d.CBoxWmaChannels = comboBox("CBoxWmaChannels", {stereoText(), monoText()});
    auto* grid = sheetGrid(sheet);
    grid->addWidget(new QLabel(QCoreApplication::translate("TFormRecSettings", "比特率, kbps")), 0, 0);
    grid->addWidget(d.CBoxWmaRate, 1, 0);
    grid->addWidget(new QLabel(QCoreApplication::translate("TFormRecSettings", "声道")), 0, 1);
    grid->addWidget(d.CBoxWmaChannels, 1, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(2, 1);

    // Index 5 of the initial list is "128".
    d.CBoxWmaRate->setCurrentIndex(5);
    // Combo boxes react to the user's choice only (activated), as list changes made here do not
    // count as changes.
    QObject::connect(d.CBoxWmaChannels, &QComboBox::activated, &d, [&d] { CBoxWmaChannelsChange(d); });
}

void FormatPages::showWma(TFormRecSettings& d) {
    // The channels are selected before the rebuild because the available rates depend on them.
    selectChannels(d.CBoxWmaChannels, d.m_settings.Channels);
    // The rebuild may switch Channels from 1 to 2 when mono offers no rates.
    rebuildWmaRates(d);
    // A mono choice the encoder cannot serve has fallen back to stereo: show that.
    if (d.m_settings.Channels == 2) selectChannels(d.CBoxWmaChannels, 2);
}

bool FormatPages::closeWma(TFormRecSettings& d, QString& error) {
    // Fails when the rate list is empty or has no selection, since empty text is not a number.
    const bool ok = integerOf(d.CBoxWmaRate, d.m_settings.WmaBitRate, error);
    d.m_settings.Channels = channelsOf(d.CBoxWmaChannels);
    return ok;
}

void FormatPages::CBoxWmaChannelsChange(TFormRecSettings& d) {
    // The user's choice is stored first so the rebuild asks for that count's rates.
    d.m_settings.Channels = channelsOf(d.CBoxWmaChannels);
    rebuildWmaRates(d);
    // Shows stereo again when the rebuild has fallen back to it.
    if (d.m_settings.Channels == 2) selectChannels(d.CBoxWmaChannels, 2);
}

void FormatPages::rebuildWmaRates(TFormRecSettings& d) {
    AppSettingsData& s = d.m_settings;
    // No callback means no rates, which takes the unavailable path below.
    std::vector<int> rates = d.m_wmaRates ? d.m_wmaRates(s.Channels) : std::vector<int>{};
    // The message shows each time no rates come back. For stereo the old list stays; for mono the
    // stereo rates are tried instead.
    if (rates.empty()) {
        d.m_user.showMessage("Unavailable Format Settings!", "Error", MessageLook::Plain);
        if (s.Channels != 1) return;
        s.Channels = 2;
        rates = d.m_wmaRates ? d.m_wmaRates(s.Channels) : std::vector<int>{};
    }
    // The list is emptied before refilling, so an empty second answer leaves it empty.
    d.CBoxWmaRate->clear();
    for (int rate : rates) {
        // Rates are converted to kbps by integer division: 128000 gives 128 and is listed, while
        // 40000 gives 40, which is not in kWmaListedKbps and is dropped.
        const int kbps = rate / 1000;
        if (std::find(kWmaListedKbps.begin(), kWmaListedKbps.end(), kbps) != kWmaListedKbps.end())
            d.CBoxWmaRate->addItem(QString::number(kbps));
    }
    // The first rate is the default, and the saved rate replaces it below when listed.
    d.CBoxWmaRate->setCurrentIndex(d.CBoxWmaRate->count() > 0 ? 0 : -1);
    selectText(d.CBoxWmaRate, QString::number(s.WmaBitRate));
}

// WAV

void FormatPages::buildWav(TFormRecSettings& d, QWidget* sheet) {
    // The sample-rate list starts empty; rebuildSampleRates fills it when the tab shows.
    d.TSheetWav = sheet;
    d.CBoxSpsWav = comboBox("CBoxSpsWav", {});
    d.CBoxWavChannel = comboBox("CBoxWavChannel", {stereoText(), monoText()});
    // Index 0 is 16 bits and index 1 is 8 bits, as shownWav and closeWav read them.
    d.CBoxWavBits = comboBox("CBoxWavBits", {QCoreApplication::translate("TFormRecSettings", "16 位"),
                                             QCoreApplication::translate("TFormRecSettings", "8  位")});
    auto* grid = sheetGrid(sheet);
    grid->addWidget(new QLabel(QCoreApplication::translate("TFormRecSettings", "采样率, Hz")), 0, 0);
    grid->addWidget(d.CBoxSpsWav, 1, 0);
    grid->addWidget(new QLabel(QCoreApplication::translate("TFormRecSettings", "声道")), 0, 1);
    grid->addWidget(d.CBoxWavChannel, 1, 1);
    grid->addWidget(new QLabel(QCoreApplication::translate("TFormRecSettings", "位每样")), 2, 0);
    grid->addWidget(d.CBoxWavBits, 3, 0);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(4, 1);

    QObject::connect(d.CBoxWavChannel, &QComboBox::activated, &d,
                     [&d] { CBoxChannelChange(d, d.CBoxWavChannel); });
    QObject::connect(d.CBoxWavBits, &QComboBox::activated, &d, [&d] { CBoxWavBitsChange(d); });
    QObject::connect(d.CBoxSpsWav, &QComboBox::activated, &d, [&d] { CBoxSpsChange(d, d.CBoxSpsWav); });
}

void FormatPages::shownWav(TFormRecSettings& d) {
    // Channels and bits are loaded before the rebuild because they pick which mask bits are
    // tested.
    selectChannels(d.CBoxWavChannel, d.m_settings.Channels);
    d.CBoxWavBits->setCurrentIndex(d.m_settings.BitsPerSample == 8 ? 1 : 0);
    rebuildSampleRates(d);
}

bool FormatPages::closeWav(TFormRecSettings& d, QString& error) {
    AppSettingsData& s = d.m_settings;
    s.Channels = channelsOf(d.CBoxWavChannel);
    // The sample rate is read last, and only its parse can fail.
    s.BitsPerSample = d.CBoxWavBits->currentIndex() == 1 ? 8 : 16;
    return integerOf(d.CBoxSpsWav, s.SampleRate, error);
}

void FormatPages::CBoxWavBitsChange(TFormRecSettings& d) {
    d.m_settings.BitsPerSample = d.CBoxWavBits->currentIndex() == 1 ? 8 : 16;
}

// FLAC

void FormatPages::buildFlac(TFormRecSettings& d, QWidget* sheet) {
    // Lays out the sample-rate and channel lists above the compression slider.
    d.TSheetFLAC = sheet;
    d.CBoxSpsFlac = comboBox("CBoxSpsFlac", {});
    d.CBoxFlacChannel = comboBox("CBoxFlacChannel", {stereoText(), monoText()});
    // Compression levels run from 0 to 8, and showFlac limits the saved value to that range.
    d.TBarFlac_Level = trackBar("TBarFlac_Level", 8);
    d.LabFlacLevel =
        named(new QLabel(QCoreApplication::translate("TFormRecSettings", "压缩级别")), "LabFlacLevel");
    auto* grid = sheetGrid(sheet);
    grid->addWidget(new QLabel(QCoreApplication::translate("TFormRecSettings", "采样率, Hz")), 0, 0);
    grid->addWidget(d.CBoxSpsFlac, 1, 0);
    grid->addWidget(new QLabel(QCoreApplication::translate("TFormRecSettings", "声道")), 0, 1);
    grid->addWidget(d.CBoxFlacChannel, 1, 1);
    grid->addWidget(d.LabFlacLevel, 2, 0, 1, 2);
    grid->addWidget(sliderWithEnds(d.TBarFlac_Level,
                                   new QLabel(QCoreApplication::translate("TFormRecSettings", "快速")),
                                   new QLabel(QCoreApplication::translate("TFormRecSettings", "最好"))),
                    3, 0, 1, 2);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(4, 1);

    // valueChanged also fires for setValue in showFlac, so a changed level is written back while
    // loading.
    QObject::connect(d.TBarFlac_Level, &QSlider::valueChanged, &d,
                     [&d](int p) { TBarFlac_LevelChange(d, p); });
    QObject::connect(d.CBoxFlacChannel, &QComboBox::activated, &d,
                     [&d] { CBoxChannelChange(d, d.CBoxFlacChannel); });
    QObject::connect(d.CBoxSpsFlac, &QComboBox::activated, &d, [&d] { CBoxSpsChange(d, d.CBoxSpsFlac); });
}

void FormatPages::showFlac(TFormRecSettings& d) {
    // A saved level outside 0..8 is shown at the nearest end.
    d.TBarFlac_Level->setValue(std::clamp(d.m_settings.FlacCompression, 0, 8));
    d.LabFlacLevel->setText(
        QCoreApplication::translate("TFormRecSettings", "压缩级别 - %1").arg(d.TBarFlac_Level->value()));
}

void FormatPages::shownFlac(TFormRecSettings& d) {
    selectChannels(d.CBoxFlacChannel, d.m_settings.Channels);
    // FLAC always uses 16 bits here, so the rate list tests the 16-bit mask bits; the setting
    // stays 16 afterwards, so the WAV tab then shows 16 bits as well.
    d.m_settings.BitsPerSample = 16;
    rebuildSampleRates(d);
}

bool FormatPages::closeFlac(TFormRecSettings& d, QString& error) {
    d.m_settings.Channels = channelsOf(d.CBoxFlacChannel);
    // Fails when no sample rate is selected, since empty text is not a number.
    return integerOf(d.CBoxSpsFlac, d.m_settings.SampleRate, error);
}

void FormatPages::TBarFlac_LevelChange(TFormRecSettings& d, int position) {
    // Written at once, like the other slider handlers.
    d.m_settings.FlacCompression = position;
    d.LabFlacLevel->setText(QCoreApplication::translate("TFormRecSettings", "压缩级别 - %1").arg(position));
}

// WAV and FLAC

void FormatPages::rebuildSampleRates(TFormRecSettings& d) {
    // Rebuilds both sample-rate lists from the current channels and sample size, whichever page
    // asked.
    const AppSettingsData& s = d.m_settings;
    const bool stereo = s.Channels == 2;
    const bool eightBit = s.BitsPerSample == 8;
    using namespace WaveFormatBits;
    // Picks the device bit for each rate that matches the current channel count and sample size.
    const uint32_t bit48 = eightBit ? (stereo ? k48S08 : k48M08) : (stereo ? k48S16 : k48M16);
    const uint32_t bit96 = eightBit ? (stereo ? k96S08 : k96M08) : (stereo ? k96S16 : k96M16);
    // Without a callback the mask is 0, so only the three base rates are offered.
    const uint32_t mask = d.m_deviceFormatMask ? d.m_deviceFormatMask() : 0;
    for (QComboBox* box : {d.CBoxSpsWav, d.CBoxSpsFlac}) {
        box->clear();
        // 11025, 22050 and 44100 are always offered; the higher rates depend on the device.
        box->addItems({"11025", "22050", "44100"});
        if (mask & bit48) box->addItem("48000");
        if (mask & bit96) box->addItem("96000");
        // A saved rate not in the list, such as 48000 when the device lacks it, leaves no
        // selection, and closing on that page then fails until the user picks a rate.
        box->setCurrentIndex(box->findText(QString::number(s.SampleRate)));
    }
}

void FormatPages::CBoxChannelChange(TFormRecSettings& d, QComboBox* box) {
    // Only the shared channel count is stored; the rate lists are not rebuilt here.
    d.m_settings.Channels = channelsOf(box);
}

void FormatPages::CBoxSpsChange(TFormRecSettings& d, QComboBox* box) {
    bool ok = false;
    const int rate = box->currentText().toInt(&ok);
    // A text that is not a number leaves the saved rate as it was.
    if (ok) d.m_settings.SampleRate = rate;
}
