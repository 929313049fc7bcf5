#include "config/RecSettings.h"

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

const QStringList kMp3Rates{"32",  "40",  "48",  "56",  "64",  "80",  "96",
                            "112", "128", "160", "192", "224", "256", "320"};
const QStringList kOggRates{"48", "56", "64", "80", "96", "112", "128", "160", "192", "224", "256", "320"};
const QStringList kWmaDesignedRates{"32", "48", "64", "80", "96", "128", "160", "192", "256", "320"};
constexpr std::array<int, 10> kWmaListedKbps{20, 32, 48, 64, 96, 128, 160, 192, 256, 320};
// The channel lists compare their shown texts, so both sides use the translated words.
QString stereoText() {
    return QCoreApplication::translate("TFormRecSettings", "立体声");
}
QString monoText() {
    return QCoreApplication::translate("TFormRecSettings", "单声道");
}

struct TabInfo {
    const char* objectName;
    const char* caption;
    const char* dialogCaption;
    const char* icon;
};
// In tab order.
constexpr std::array<TabInfo, 5> kTabs{{
    {"TSheetMP3", "MP3   ", QT_TRANSLATE_NOOP("TFormRecSettings", "格式设置 : MP3"), "ImageMP3"},
    {"TSheetOGG", "OGG", QT_TRANSLATE_NOOP("TFormRecSettings", "格式设置 : OGG"), "ImageOgg"},
    {"TSheetWma", "WMA   ", QT_TRANSLATE_NOOP("TFormRecSettings", "格式设置 : WMA"), "ImageWMA"},
    {"TSheetWav", "WAV   ", QT_TRANSLATE_NOOP("TFormRecSettings", "格式设置 : WAV"), "ImageWav"},
    {"TSheetFLAC", "FLAC", QT_TRANSLATE_NOOP("TFormRecSettings", "格式设置 : FLAC"), "ImageFlac"},
}};
enum TabIndex { kMp3Tab, kOggTab, kWmaTab, kWavTab, kFlacTab };

QComboBox* comboBox(const char* name, const QStringList& items) {
    auto* box = named(new QComboBox, name);
    box->addItems(items);
    return box;
}

QSlider* trackBar(const char* name, int maximum) {
    auto* bar = named(new QSlider(Qt::Horizontal), name);
    bar->setRange(0, maximum);
    bar->setPageStep(1);
    bar->setTickPosition(QSlider::TicksBelow);
    return bar;
}

// Selects the item with this text; returns false (selection unchanged) when there is none.
bool selectText(QComboBox* box, const QString& text) {
    const int index = box->findText(text);
    if (index >= 0) box->setCurrentIndex(index);
    return index >= 0;
}

int channelsOf(const QComboBox* box) {
    return box->currentText() == monoText() ? 1 : 2;
}

void selectChannels(QComboBox* box, int channels) {
    selectText(box, channels == 1 ? monoText() : stereoText());
}

// The integer in a list's text, as closing reads it; false when the text is no number.
bool integerOf(const QComboBox* box, int32_t& value, QString& error) {
    bool ok = false;
    const int number = box->currentText().toInt(&ok);
    if (!ok) {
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
    auto* tabStyle = new CompactTabStyle;
    tabStyle->setParent(this);
    PControlFormat->tabBar()->setStyle(tabStyle);
    BitBtnOK =
        named(new QPushButton(QCoreApplication::translate("TFormRecSettings", "确定"), this), "BitBtnOK");
    BitBtnOK->setGeometry(kClientWidth - 87, 237, 80, 27);
    BitBtnOK->setDefault(true);

    std::array<QWidget*, 5> sheets{};
    for (size_t i = 0; i < kTabs.size(); ++i) {
        sheets[i] = named(new QWidget, kTabs[i].objectName);
        auto* icon = new QLabel(sheets[i]);
        icon->setObjectName(QString::fromLatin1(kTabs[i].icon));
        icon->setPixmap(iconFor(m_icons, kTabs[i].icon));
        icon->setGeometry(kClientWidth - 60, 4, 40, 40);
        PControlFormat->addTab(sheets[i], QString::fromUtf8(kTabs[i].caption));
    }
    TSheetMP3 = sheets[kMp3Tab];
    TSheetOGG = sheets[kOggTab];
    TSheetWma = sheets[kWmaTab];
    TSheetWav = sheets[kWavTab];
    TSheetFLAC = sheets[kFlacTab];

    // MP3
    CBoxMP3BitRate = comboBox("CBoxMP3BitRate", kMp3Rates);
    CBoxMP3Mode = comboBox("CBoxMP3Mode", {QCoreApplication::translate("TFormRecSettings", "立体声"),
                                           QCoreApplication::translate("TFormRecSettings", "联合立体声"),
                                           QCoreApplication::translate("TFormRecSettings", "双声道"),
                                           QCoreApplication::translate("TFormRecSettings", "单声道")});
    CBoxMP3MinBRate = comboBox("CBoxMP3MinBRate", kMp3Rates);
    CBoxMP3MaxBRate = comboBox("CBoxMP3MaxBRate", kMp3Rates);
    ChBoxMP3VBR =
        named(new QCheckBox(QCoreApplication::translate("TFormRecSettings", "启用 VBR")), "ChBoxMP3VBR");
    TBarMP3_VBR_Quality = trackBar("TBarMP3_VBR_Quality", 8);
    GrBoxMP3VBR = named(new QGroupBox(QCoreApplication::translate("TFormRecSettings", "VBR - 可变比特率")),
                        "GrBoxMP3VBR");
    {
        auto* vbr = new QGridLayout(GrBoxMP3VBR);
        vbr->addWidget(ChBoxMP3VBR, 0, 0, 1, 2);
        vbr->addWidget(new QLabel(QCoreApplication::translate("TFormRecSettings", "最小比特率")), 1, 0);
        vbr->addWidget(CBoxMP3MinBRate, 2, 0);
        vbr->addWidget(new QLabel(QCoreApplication::translate("TFormRecSettings", "最大比特率")), 1, 1);
        vbr->addWidget(CBoxMP3MaxBRate, 2, 1);
        vbr->addWidget(new QLabel(QCoreApplication::translate("TFormRecSettings", "VBR 质量")), 1, 2);
        vbr->addWidget(sliderWithEnds(TBarMP3_VBR_Quality,
                                      new QLabel(QCoreApplication::translate("TFormRecSettings", "更好")),
                                      new QLabel(QCoreApplication::translate("TFormRecSettings", "更快"))),
                       2, 2);
        auto* grid = sheetGrid(TSheetMP3);
        grid->addWidget(new QLabel(QCoreApplication::translate("TFormRecSettings", "比特率, kbps")), 0, 0);
        grid->addWidget(CBoxMP3BitRate, 1, 0);
        grid->addWidget(new QLabel(QCoreApplication::translate("TFormRecSettings", "通道模式")), 0, 1);
        grid->addWidget(CBoxMP3Mode, 1, 1);
        grid->addWidget(GrBoxMP3VBR, 2, 0, 1, 3);
        grid->setColumnStretch(2, 1);
    }

    // OGG
    CBoxOggRate = comboBox("CBoxOggRate", kOggRates);
    CBoxOggChannels = comboBox("CBoxOggChannels", {stereoText(), monoText()});
    ChBoxOggQuality =
        named(new QCheckBox(QCoreApplication::translate("TFormRecSettings", "启用")), "ChBoxOggQuality");
    TBarOGG_Quality = trackBar("TBarOGG_Quality", 10);
    LabOggQuality =
        named(new QLabel(QCoreApplication::translate("TFormRecSettings", "质量")), "LabOggQuality");
    LabOggLow = named(new QLabel(QCoreApplication::translate("TFormRecSettings", "低")), "LabOggLow");
    LabOggHigh = named(new QLabel(QCoreApplication::translate("TFormRecSettings", "高")), "LabOggHigh");
    GrBoxOggQuality =
        named(new QGroupBox(QCoreApplication::translate("TFormRecSettings", "质量模式 ")), "GrBoxOggQuality");
    {
        auto* quality = new QGridLayout(GrBoxOggQuality);
        quality->addWidget(ChBoxOggQuality, 0, 0);
        quality->addWidget(LabOggQuality, 1, 0);
        quality->addWidget(sliderWithEnds(TBarOGG_Quality, LabOggLow, LabOggHigh), 2, 0);
        auto* grid = sheetGrid(TSheetOGG);
        grid->addWidget(new QLabel(QCoreApplication::translate("TFormRecSettings", "标称比特率, kbps")), 0,
                        0);
        grid->addWidget(CBoxOggRate, 1, 0);
        grid->addWidget(new QLabel(QCoreApplication::translate("TFormRecSettings", "声道")), 0, 1);
        grid->addWidget(CBoxOggChannels, 1, 1);
        grid->addWidget(GrBoxOggQuality, 2, 0, 1, 3);
        grid->setColumnStretch(2, 1);
    }

    // WMA
    CBoxWmaRate = comboBox("CBoxWmaRate", kWmaDesignedRates);
    CBoxWmaChannels = comboBox("CBoxWmaChannels", {stereoText(), monoText()});
    {
        auto* grid = sheetGrid(TSheetWma);
        grid->addWidget(new QLabel(QCoreApplication::translate("TFormRecSettings", "比特率, kbps")), 0, 0);
        grid->addWidget(CBoxWmaRate, 1, 0);
        grid->addWidget(new QLabel(QCoreApplication::translate("TFormRecSettings", "声道")), 0, 1);
        grid->addWidget(CBoxWmaChannels, 1, 1);
        grid->setColumnStretch(2, 1);
        grid->setRowStretch(2, 1);
    }

    // WAV
    CBoxSpsWav = comboBox("CBoxSpsWav", {});
    CBoxWavChannel = comboBox("CBoxWavChannel", {stereoText(), monoText()});
    CBoxWavBits = comboBox("CBoxWavBits", {QCoreApplication::translate("TFormRecSettings", "16 位"),
                                           QCoreApplication::translate("TFormRecSettings", "8  位")});
    {
        auto* grid = sheetGrid(TSheetWav);
        grid->addWidget(new QLabel(QCoreApplication::translate("TFormRecSettings", "采样率, Hz")), 0, 0);
        grid->addWidget(CBoxSpsWav, 1, 0);
        grid->addWidget(new QLabel(QCoreApplication::translate("TFormRecSettings", "声道")), 0, 1);
        grid->addWidget(CBoxWavChannel, 1, 1);
        grid->addWidget(new QLabel(QCoreApplication::translate("TFormRecSettings", "位每样")), 2, 0);
        grid->addWidget(CBoxWavBits, 3, 0);
        grid->setColumnStretch(2, 1);
        grid->setRowStretch(4, 1);
    }

    // FLAC
    CBoxSpsFlac = comboBox("CBoxSpsFlac", {});
    CBoxFlacChannel = comboBox("CBoxFlacChannel", {stereoText(), monoText()});
    TBarFlac_Level = trackBar("TBarFlac_Level", 8);
    LabFlacLevel =
        named(new QLabel(QCoreApplication::translate("TFormRecSettings", "压缩级别")), "LabFlacLevel");
    {
        auto* grid = sheetGrid(TSheetFLAC);
        grid->addWidget(new QLabel(QCoreApplication::translate("TFormRecSettings", "采样率, Hz")), 0, 0);
        grid->addWidget(CBoxSpsFlac, 1, 0);
        grid->addWidget(new QLabel(QCoreApplication::translate("TFormRecSettings", "声道")), 0, 1);
        grid->addWidget(CBoxFlacChannel, 1, 1);
        grid->addWidget(LabFlacLevel, 2, 0, 1, 2);
        grid->addWidget(sliderWithEnds(TBarFlac_Level,
                                       new QLabel(QCoreApplication::translate("TFormRecSettings", "快速")),
                                       new QLabel(QCoreApplication::translate("TFormRecSettings", "最好"))),
                        3, 0, 1, 2);
        grid->setColumnStretch(2, 1);
        grid->setRowStretch(4, 1);
    }

    // Combo boxes react to the user's choice only (activated), as list changes made here do not
    // count as changes; track bars react to every change of position, including those made here.
    connect(ChBoxMP3VBR, &QCheckBox::clicked, this, [this] { ChBoxMP3VBRClick(); });
    connect(ChBoxOggQuality, &QCheckBox::clicked, this, [this] { ChBoxOggQualityClick(); });
    connect(TBarOGG_Quality, &QSlider::valueChanged, this, [this](int p) { TBarOGG_QualityChange(p); });
    connect(TBarFlac_Level, &QSlider::valueChanged, this, [this](int p) { TBarFlac_LevelChange(p); });
    connect(CBoxWavChannel, &QComboBox::activated, this, [this] { CBoxChannelChange(CBoxWavChannel); });
    connect(CBoxFlacChannel, &QComboBox::activated, this, [this] { CBoxChannelChange(CBoxFlacChannel); });
    connect(CBoxWavBits, &QComboBox::activated, this, [this] { CBoxWavBitsChange(); });
    connect(CBoxSpsWav, &QComboBox::activated, this, [this] { CBoxSpsChange(CBoxSpsWav); });
    connect(CBoxSpsFlac, &QComboBox::activated, this, [this] { CBoxSpsChange(CBoxSpsFlac); });
    connect(CBoxWmaChannels, &QComboBox::activated, this, [this] { CBoxWmaChannelsChange(); });
    connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);

    FormCreate();
    connect(PControlFormat, &QTabWidget::currentChanged, this, [this](int index) { TabShow(index); });
}

void TFormRecSettings::FormCreate() {
    for (QComboBox* box :
         {CBoxSpsWav, CBoxWavChannel, CBoxWavBits, CBoxMP3Mode, CBoxMP3MinBRate, CBoxWmaChannels})
        box->setCurrentIndex(box->count() > 0 ? 0 : -1);
    CBoxMP3BitRate->setCurrentIndex(8);
    CBoxMP3MaxBRate->setCurrentIndex(13);
    CBoxWmaRate->setCurrentIndex(5);

    for (int tab = 0; tab < PControlFormat->count(); ++tab)
        PControlFormat->setTabIcon(tab, iconFor(m_icons, "ImageListMenu0"));
    int active = -1;
    if (m_settings.FormatWav) active = kWavTab;
    if (m_settings.FormatMp3) active = kMp3Tab;
    if (m_settings.FormatWma) active = kWmaTab;
    if (m_settings.FormatOgg) active = kOggTab;
    if (m_settings.FormatFlac) active = kFlacTab;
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
    rebuildSampleRates();

    TBarFlac_Level->setValue(std::clamp(m_settings.FlacCompression, 0, 8));
    LabFlacLevel->setText(
        QCoreApplication::translate("TFormRecSettings", "压缩级别 - %1").arg(TBarFlac_Level->value()));

    selectText(CBoxMP3BitRate, QString::number(m_settings.Mp3BitRate));
    if (m_settings.Mp3Mode >= 0 && m_settings.Mp3Mode <= 3) CBoxMP3Mode->setCurrentIndex(m_settings.Mp3Mode);
    if (!selectText(CBoxMP3MinBRate, QString::number(m_settings.Mp3MinBitRate)))
        selectText(CBoxMP3MinBRate, "32");
    if (!selectText(CBoxMP3MaxBRate, QString::number(m_settings.Mp3MaxBitRate)))
        selectText(CBoxMP3MaxBRate, "320");
    TBarMP3_VBR_Quality->setValue(m_settings.Mp3Quality);
    ChBoxMP3VBR->setChecked(m_settings.Mp3Vbr);
    enableMp3Controls();

    selectChannels(CBoxWmaChannels, m_settings.Channels);
    rebuildWmaRates();
    // A mono choice the encoder cannot serve has fallen back to stereo: show that.
    if (m_settings.Channels == 2) selectChannels(CBoxWmaChannels, 2);

    selectText(CBoxOggRate, QString::number(m_settings.OggBitRate));
    selectChannels(CBoxOggChannels, m_settings.Channels);
    ChBoxOggQuality->setChecked(m_settings.OggQualityMode);
    const double quality = std::isfinite(m_settings.OggQuality) ? std::nearbyint(m_settings.OggQuality) : 0.0;
    TBarOGG_Quality->setValue(int(std::clamp(quality, 0.0, 10.0)));
    LabOggQuality->setText(
        QCoreApplication::translate("TFormRecSettings", "质量 - %1").arg(double(m_settings.OggQuality)));
    enableOggControls();

    TabShow(PControlFormat->currentIndex());
}

void TFormRecSettings::markTab(int index) {
    for (int tab = 0; tab < PControlFormat->count(); ++tab)
        PControlFormat->setTabIcon(tab, iconFor(m_icons, tab == index ? "ImageListMenu1" : "ImageListMenu0"));
}

void TFormRecSettings::TabShow(int index) {
    if (index < 0 || index >= int(kTabs.size())) return;
    setWindowTitle(QCoreApplication::translate("TFormRecSettings", kTabs[size_t(index)].dialogCaption));
    markTab(index);

    m_settings.FormatMp3 = index == kMp3Tab;
    m_settings.FormatOgg = index == kOggTab;
    m_settings.FormatWma = index == kWmaTab;
    m_settings.FormatWav = index == kWavTab;
    m_settings.FormatFlac = index == kFlacTab;

    if (index == kWavTab) {
        selectChannels(CBoxWavChannel, m_settings.Channels);
        CBoxWavBits->setCurrentIndex(m_settings.BitsPerSample == 8 ? 1 : 0);
        rebuildSampleRates();
    } else if (index == kFlacTab) {
        selectChannels(CBoxFlacChannel, m_settings.Channels);
        m_settings.BitsPerSample = 16;
        rebuildSampleRates();
    }
}

void TFormRecSettings::rebuildSampleRates() {
    const bool stereo = m_settings.Channels == 2;
    const bool eightBit = m_settings.BitsPerSample == 8;
    using namespace WaveFormatBits;
    const uint32_t bit48 = eightBit ? (stereo ? k48S08 : k48M08) : (stereo ? k48S16 : k48M16);
    const uint32_t bit96 = eightBit ? (stereo ? k96S08 : k96M08) : (stereo ? k96S16 : k96M16);
    const uint32_t mask = m_deviceFormatMask ? m_deviceFormatMask() : 0;
    for (QComboBox* box : {CBoxSpsWav, CBoxSpsFlac}) {
        box->clear();
        box->addItems({"11025", "22050", "44100"});
        if (mask & bit48) box->addItem("48000");
        if (mask & bit96) box->addItem("96000");
        box->setCurrentIndex(box->findText(QString::number(m_settings.SampleRate)));
    }
}

void TFormRecSettings::rebuildWmaRates() {
    std::vector<int> rates = m_wmaRates ? m_wmaRates(m_settings.Channels) : std::vector<int>{};
    if (rates.empty()) {
        m_user.showMessage("Unavailable Format Settings!", "Error", MessageLook::Plain);
        if (m_settings.Channels != 1) return;
        m_settings.Channels = 2;
        rates = m_wmaRates ? m_wmaRates(m_settings.Channels) : std::vector<int>{};
    }
    CBoxWmaRate->clear();
    for (int rate : rates) {
        const int kbps = rate / 1000;
        if (std::find(kWmaListedKbps.begin(), kWmaListedKbps.end(), kbps) != kWmaListedKbps.end())
            CBoxWmaRate->addItem(QString::number(kbps));
    }
    CBoxWmaRate->setCurrentIndex(CBoxWmaRate->count() > 0 ? 0 : -1);
    selectText(CBoxWmaRate, QString::number(m_settings.WmaBitRate));
}

void TFormRecSettings::enableMp3Controls() {
    const bool vbr = ChBoxMP3VBR->isChecked();
    CBoxMP3BitRate->setEnabled(!vbr);
    for (QWidget* w : std::initializer_list<QWidget*>{CBoxMP3MinBRate, CBoxMP3MaxBRate, TBarMP3_VBR_Quality})
        w->setEnabled(vbr);
}

void TFormRecSettings::enableOggControls() {
    const bool quality = ChBoxOggQuality->isChecked();
    CBoxOggRate->setEnabled(!quality);
    for (QWidget* w : std::initializer_list<QWidget*>{TBarOGG_Quality, LabOggQuality, LabOggLow, LabOggHigh})
        w->setEnabled(quality);
}

void TFormRecSettings::ChBoxMP3VBRClick() {
    m_settings.Mp3Vbr = ChBoxMP3VBR->isChecked();
    enableMp3Controls();
}

void TFormRecSettings::ChBoxOggQualityClick() {
    m_settings.OggQualityMode = ChBoxOggQuality->isChecked();
    enableOggControls();
}

void TFormRecSettings::TBarOGG_QualityChange(int position) {
    m_settings.OggQuality = float(position);
    LabOggQuality->setText(QCoreApplication::translate("TFormRecSettings", "质量 - %1").arg(position));
}

void TFormRecSettings::TBarFlac_LevelChange(int position) {
    m_settings.FlacCompression = position;
    LabFlacLevel->setText(QCoreApplication::translate("TFormRecSettings", "压缩级别 - %1").arg(position));
}

void TFormRecSettings::CBoxChannelChange(QComboBox* box) {
    m_settings.Channels = channelsOf(box);
}

void TFormRecSettings::CBoxWavBitsChange() {
    m_settings.BitsPerSample = CBoxWavBits->currentIndex() == 1 ? 8 : 16;
}

void TFormRecSettings::CBoxSpsChange(QComboBox* box) {
    bool ok = false;
    const int rate = box->currentText().toInt(&ok);
    if (ok) m_settings.SampleRate = rate;
}

void TFormRecSettings::CBoxWmaChannelsChange() {
    m_settings.Channels = channelsOf(CBoxWmaChannels);
    rebuildWmaRates();
    if (m_settings.Channels == 2) selectChannels(CBoxWmaChannels, 2);
}

bool TFormRecSettings::FormClose() {
    if (m_deviceFormatMask) (void)m_deviceFormatMask();
    m_settings.Channels = 2;
    QString error;
    AppSettingsData& s = m_settings;
    bool ok = true;
    if (s.FormatWav) {
        s.Channels = channelsOf(CBoxWavChannel);
        s.BitsPerSample = CBoxWavBits->currentIndex() == 1 ? 8 : 16;
        ok = integerOf(CBoxSpsWav, s.SampleRate, error);
    }
    if (ok && s.FormatFlac) {
        s.Channels = channelsOf(CBoxFlacChannel);
        ok = integerOf(CBoxSpsFlac, s.SampleRate, error);
    }
    if (ok && s.FormatMp3) {
        ok = integerOf(CBoxMP3BitRate, s.Mp3BitRate, error);
        s.Mp3Mode = CBoxMP3Mode->currentIndex();
        s.Mp3Vbr = ChBoxMP3VBR->isChecked();
        ok = ok && integerOf(CBoxMP3MinBRate, s.Mp3MinBitRate, error) &&
             integerOf(CBoxMP3MaxBRate, s.Mp3MaxBitRate, error);
        s.Mp3Quality = TBarMP3_VBR_Quality->value();
        s.Channels = s.Mp3Mode == 3 ? 1 : 2;
    }
    if (ok && s.FormatWma) {
        ok = integerOf(CBoxWmaRate, s.WmaBitRate, error);
        s.Channels = channelsOf(CBoxWmaChannels);
    }
    if (ok && s.FormatOgg) {
        ok = integerOf(CBoxOggRate, s.OggBitRate, error);
        s.Channels = channelsOf(CBoxOggChannels);
        s.OggQualityMode = ChBoxOggQuality->isChecked();
        s.OggQuality = float(TBarOGG_Quality->value());
    }
    if (!ok) m_user.showMessage(error.toStdString(), windowTitle().toStdString(), MessageLook::Plain);
    return ok;
}

void TFormRecSettings::done(int result) {
    if (FormClose()) QDialog::done(result);
}
