/*
 * Builds the format dialog's controls and keeps them in step with the model. Each show fills the
 * controls from the settings through ClassicFormatShow, and each close reads them back through
 * selection() into ClassicFormatClose. The radio buttons set m_format and bring up the matching
 * tab, and the VBR box switches between the constant rate and the VBR controls. Changing the WMA
 * channel count asks the encoder again for its rates, and m_wmaKbps mirrors the WMA list's items
 * so selection() can hand their values to the model. When the encoder offers no rate, the dialog
 * closes without writing and endProgram runs.
 */
#include "classic/ClassicRecSettings.h"

#include "ui/NamedWidget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A list of the model's items; their words are translated where they are shown.
template <size_t N> QComboBox* listBox(const char* name, const std::array<ClassicListItem, N>& items) {
    // Item texts are translated under "ClassicFormatLists", the context the model marked them
    // with. Texts that have no translation, such as the numeric ones, show unchanged.
    auto* box = named(new QComboBox, name);
    for (const ClassicListItem& item : items)
        box->addItem(QCoreApplication::translate("ClassicFormatLists", item.text));
    return box;
}

} // namespace

TFormClassicSettings::TFormClassicSettings(AppSettingsData& settings, UserPort& user,
                                           std::function<uint32_t()> deviceFormatMask,
                                           std::function<std::vector<int>(int channels)> wmaRates,
                                           QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_settings(settings), m_deviceFormatMask(std::move(deviceFormatMask)), m_wmaRates(std::move(wmaRates)),
      m_user(user) {
    using L = ClassicFormatLists;
    setObjectName("TFormClassicSettings");
    setWindowTitle(QCoreApplication::translate("TFormClassicSettings", "录制设置"));
    setModal(true);

    PControlFormat = named(new QTabWidget, "PControlFormat");
    TSheetMP3 = named(new QWidget, "TSheetMP3");
    TSheetWav = named(new QWidget, "TSheetWav");
    TSheetWma = named(new QWidget, "TSheetWma");
    // The tab order is MP3, WAV, WMA; chooseFormat switches tabs by widget, not by index.
    PControlFormat->addTab(TSheetMP3, "MP3");
    PControlFormat->addTab(TSheetWav, "WAV");
    PControlFormat->addTab(TSheetWma, "WMA");

    CBoxMP3BitRate = listBox("CBoxMP3BitRate", L::kMp3BitRates);
    CBoxMP3Mode = listBox("CBoxMP3Mode", L::kMp3Modes);
    CBoxMP3MinBRate = listBox("CBoxMP3MinBRate", L::kMp3BitRates);
    CBoxMP3MaxBRate = listBox("CBoxMP3MaxBRate", L::kMp3BitRates);
    ChBoxMP3VBR =
        named(new QCheckBox(QCoreApplication::translate("TFormClassicSettings", "启用 VBR")), "ChBoxMP3VBR");
    TBarMP3_VBR_Quality = named(new QSlider(Qt::Horizontal), "TBarMP3_VBR_Quality");
    // The same 0..8 range that ClassicFormatShow clamps the quality to.
    TBarMP3_VBR_Quality->setRange(0, 8);
    TBarMP3_VBR_Quality->setPageStep(1);
    TBarMP3_VBR_Quality->setTickPosition(QSlider::TicksBelow);
    ChBoxCopyright =
        named(new QCheckBox(QCoreApplication::translate("TFormClassicSettings", "版权")), "ChBoxCopyright");
    ChBoxOriginal =
        named(new QCheckBox(QCoreApplication::translate("TFormClassicSettings", "原始")), "ChBoxOriginal");
    ChBoxPrivate =
        named(new QCheckBox(QCoreApplication::translate("TFormClassicSettings", "私有")), "ChBoxPrivate");
    {
        auto* grid = new QGridLayout(TSheetMP3);
        grid->addWidget(new QLabel(QCoreApplication::translate("TFormClassicSettings", "比特率")), 0, 0);
        grid->addWidget(CBoxMP3BitRate, 1, 0);
        grid->addWidget(new QLabel(QCoreApplication::translate("TFormClassicSettings", "模式")), 0, 1);
        grid->addWidget(CBoxMP3Mode, 1, 1);
        grid->addWidget(ChBoxMP3VBR, 2, 0, 1, 2);
        grid->addWidget(new QLabel(QCoreApplication::translate("TFormClassicSettings", "最小比特率")), 3, 0);
        grid->addWidget(CBoxMP3MinBRate, 4, 0);
        grid->addWidget(new QLabel(QCoreApplication::translate("TFormClassicSettings", "最大比特率")), 3, 1);
        grid->addWidget(CBoxMP3MaxBRate, 4, 1);
        grid->addWidget(new QLabel(QCoreApplication::translate("TFormClassicSettings", "VBR 质量")), 5, 0);
        grid->addWidget(TBarMP3_VBR_Quality, 5, 1);
        auto* flags = new QHBoxLayout;
        for (QCheckBox* box : {ChBoxCopyright, ChBoxOriginal, ChBoxPrivate})
            flags->addWidget(box);
        grid->addLayout(flags, 6, 0, 1, 2);
    }

    CBoxSpsWav = listBox("CBoxSpsWav", L::kWavRates);
    CBoxWavChannel = listBox("CBoxWavChannel", L::kChannels);
    CBoxWavBits = listBox("CBoxWavBits", L::kWavBits);
    {
        auto* grid = new QGridLayout(TSheetWav);
        grid->addWidget(new QLabel(QCoreApplication::translate("TFormClassicSettings", "采样率")), 0, 0);
        grid->addWidget(CBoxSpsWav, 1, 0);
        grid->addWidget(new QLabel(QCoreApplication::translate("TFormClassicSettings", "声道")), 0, 1);
        grid->addWidget(CBoxWavChannel, 1, 1);
        grid->addWidget(new QLabel(QCoreApplication::translate("TFormClassicSettings", "比特")), 2, 0);
        grid->addWidget(CBoxWavBits, 3, 0);
        grid->setRowStretch(4, 1);
    }

    CBoxWmaChannels = listBox("CBoxWmaChannels", L::kChannels);
    CBoxWmaRate = named(new QComboBox, "CBoxWmaRate");
    {
        auto* grid = new QGridLayout(TSheetWma);
        grid->addWidget(new QLabel(QCoreApplication::translate("TFormClassicSettings", "比特率")), 0, 0);
        grid->addWidget(CBoxWmaRate, 1, 0);
        grid->addWidget(new QLabel(QCoreApplication::translate("TFormClassicSettings", "声道")), 0, 1);
        grid->addWidget(CBoxWmaChannels, 1, 1);
        grid->setRowStretch(2, 1);
    }

    RBtnMP3 = named(new QRadioButton("MP3"), "RBtnMP3");
    RBtnWav = named(new QRadioButton("WAV"), "RBtnWav");
    RBtnWma = named(new QRadioButton("WMA"), "RBtnWma");
    // The group is exclusive by default, so only one radio is checked at a time.
    auto* group = new QButtonGroup(this);
    const std::pair<QRadioButton*, OutputFormat> radios[] = {
        {RBtnMP3, OutputFormat::Mp3}, {RBtnWav, OutputFormat::Wav}, {RBtnWma, OutputFormat::Wma}};
    auto* radioRow = new QHBoxLayout;
    for (const auto& [radio, choice] : radios) {
        group->addButton(radio);
        radioRow->addWidget(radio);
        // clicked fires only on user clicks, not on setChecked, so FormShow calls chooseFormat
        // itself.
        connect(radio, &QRadioButton::clicked, this, [this, format = choice] { chooseFormat(format); });
    }
    BitBtnOK =
        named(new QPushButton(QCoreApplication::translate("TFormClassicSettings", "确定")), "BitBtnOK");
    BitBtnOK->setDefault(true);
    // accept ends in the done override, which writes the settings.
    connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
    radioRow->addStretch(1);
    radioRow->addWidget(BitBtnOK);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PControlFormat);
    layout->addLayout(radioRow);

    // activated fires only when the user picks an item, so FormShow's setCurrentIndex does not
    // reload the rates.
    connect(CBoxWmaChannels, &QComboBox::activated, this, [this] { CBoxWmaChannelsChange(); });
    // toggled fires only when the state actually changes, so FormShow also calls enableMp3Controls
    // directly.
    connect(ChBoxMP3VBR, &QCheckBox::toggled, this, [this] { enableMp3Controls(); });
}

// A constant bit rate or the VBR range and quality, whichever the VBR box asks for.
void TFormClassicSettings::enableMp3Controls() {
    const bool vbr = ChBoxMP3VBR->isChecked();
    CBoxMP3BitRate->setEnabled(!vbr);
    for (QWidget* control :
         std::initializer_list<QWidget*>{CBoxMP3MinBRate, CBoxMP3MaxBRate, TBarMP3_VBR_Quality})
        control->setEnabled(vbr);
}

void TFormClassicSettings::showEvent(QShowEvent* event) {
    // Runs on every show, so a reopened dialog reflects the settings as they are at that moment.
    FormShow();
    QDialog::showEvent(event);
}

void TFormClassicSettings::FormShow() {
    // The encoder is asked for the rates of the saved WMA channel count.
    const ClassicFormatSelection sel = ClassicFormatShow(m_settings, m_wmaRates(m_settings.WmaChannels));
    CBoxMP3BitRate->setCurrentIndex(sel.mp3BitRate);
    CBoxMP3MinBRate->setCurrentIndex(sel.mp3MinBitRate);
    CBoxMP3MaxBRate->setCurrentIndex(sel.mp3MaxBitRate);
    CBoxMP3Mode->setCurrentIndex(sel.mp3Mode);
    ChBoxMP3VBR->setChecked(sel.vbr);
    // Called directly because setChecked with an unchanged state emits no toggled.
    enableMp3Controls();
    TBarMP3_VBR_Quality->setValue(sel.vbrQuality);
    ChBoxCopyright->setChecked(sel.copyright);
    ChBoxOriginal->setChecked(sel.original);
    ChBoxPrivate->setChecked(sel.privateFlag);
    CBoxSpsWav->setCurrentIndex(sel.wavRate);
    CBoxWavChannel->setCurrentIndex(sel.wavChannels);
    CBoxWavBits->setCurrentIndex(sel.wavBits);
    CBoxWmaChannels->setCurrentIndex(sel.wmaChannels);
    fillWmaRates(sel.wmaRatesKbps, sel.wmaRate);
    (sel.format == OutputFormat::Wav   ? RBtnWav
     : sel.format == OutputFormat::Wma ? RBtnWma
                                       : RBtnMP3)
        ->setChecked(true);
    // setChecked does not emit clicked, so m_format and the tab are set here.
    chooseFormat(sel.format);
    // Checked last, after every control is filled, because it closes the dialog.
    if (sel.wmaRatesKbps.empty()) noEncoder();
}

void TFormClassicSettings::chooseFormat(OutputFormat choice) {
    m_format = choice;
    PControlFormat->setCurrentWidget(choice == OutputFormat::Wav   ? TSheetWav
                                     : choice == OutputFormat::Wma ? TSheetWma
                                                                   : TSheetMP3);
}

void TFormClassicSettings::fillWmaRates(const std::vector<int>& kbps, int selected) {
    // Kept alongside the combo box so selection() can pass the values to the model without parsing
    // item text.
    m_wmaKbps = kbps;
    CBoxWmaRate->clear();
    for (const int rate : kbps)
        CBoxWmaRate->addItem(QString::number(rate));
    // An empty list leaves no current item (-1), which ClassicFormatClose skips.
    CBoxWmaRate->setCurrentIndex(kbps.empty() ? -1 : selected);
}

// Another channel count offers other rates; the rate chosen so far stays when it is offered.
void TFormClassicSettings::CBoxWmaChannelsChange() {
    ClassicFormatSelection sel = selection();
    // selection() keeps wmaChannels at 0 or above, and the box has two items, so the index stays
    // inside kChannels.
    const int channels = ClassicFormatLists::kChannels[static_cast<size_t>(sel.wmaChannels)].value;
    // This is the rate in kbit/s chosen before the refill, or 0 when none is chosen; 0 matches no
    // offered rate, so the first item is selected. For example, with 128 chosen and a mono list of
    // 64 and 48, item 0 (64) is selected.
    const int current =
        sel.wmaRate >= 0 && size_t(sel.wmaRate) < m_wmaKbps.size() ? m_wmaKbps[size_t(sel.wmaRate)] : 0;
    if (!ClassicFillWmaRates(sel, m_wmaRates(channels), current)) {
        // Empties the box and m_wmaKbps before the dialog closes.
        fillWmaRates({}, -1);
        return noEncoder();
    }
    fillWmaRates(sel.wmaRatesKbps, sel.wmaRate);
}

void TFormClassicSettings::noEncoder() {
    // Translated under "ClassicFormatModel", the context in which kClassicNoEncoderText was
    // marked.
    m_user.showMessage(QCoreApplication::translate("ClassicFormatModel", kClassicNoEncoderText).toStdString(),
                       QCoreApplication::translate("TFormClassicSettings", "错误").toStdString(),
                       MessageLook::Plain);
    QDialog::done(QDialog::Rejected); // nothing is written back
    // When endProgram is unset, only the dialog closes.
    if (endProgram) endProgram();
}

ClassicFormatSelection TFormClassicSettings::selection() const {
    ClassicFormatSelection sel;
    sel.format = m_format;
    sel.mp3BitRate = CBoxMP3BitRate->currentIndex();
    sel.mp3MinBitRate = CBoxMP3MinBRate->currentIndex();
    sel.mp3MaxBitRate = CBoxMP3MaxBRate->currentIndex();
    sel.mp3Mode = CBoxMP3Mode->currentIndex();
    sel.vbr = ChBoxMP3VBR->isChecked();
    sel.vbrQuality = TBarMP3_VBR_Quality->value();
    sel.copyright = ChBoxCopyright->isChecked();
    sel.original = ChBoxOriginal->isChecked();
    sel.privateFlag = ChBoxPrivate->isChecked();
    sel.wavRate = CBoxSpsWav->currentIndex();
    // Held at 0 or above because CBoxWmaChannelsChange indexes kChannels with the WMA index
    // directly. The other indices may be -1 and are clamped by valueAt.
    sel.wavChannels = std::max(0, CBoxWavChannel->currentIndex());
    sel.wavBits = CBoxWavBits->currentIndex();
    sel.wmaChannels = std::max(0, CBoxWmaChannels->currentIndex());
    sel.wmaRatesKbps = m_wmaKbps;
    // This is -1 when the list is empty, and ClassicFormatClose then keeps the saved rate.
    sel.wmaRate = CBoxWmaRate->currentIndex();
    return sel;
}

void TFormClassicSettings::done(int result) {
    // Runs for every result, whether from OK or the title bar's close button, so any close writes
    // the chosen items. A refusal is shown only after the settings are already written.
    if (const auto refused = ClassicFormatClose(selection(), m_deviceFormatMask(), m_settings))
        m_user.showMessage(QCoreApplication::translate("ClassicFormatModel", refused->c_str()).toStdString(),
                           windowTitle().toStdString(), MessageLook::Plain);
    QDialog::done(result);
}
