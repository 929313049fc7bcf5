#pragma once
// In this file: `TFormClassicSettings`.
// The earlier edition's format dialog: tabs for MP3, WAV and WMA, and a radio group below them
// that chooses the format and shows its tab. The lists, what they show for the settings and what
// they give back are ClassicFormatModel's; the window maps them to its controls.
#include "classic/ClassicFormatModel.h"
#include "config/AppSettings.h"
#include "session/UserPort.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QWidget;

class TFormClassicSettings : public QDialog {
public:
    // deviceFormatMask: the recording device's capability bits; wmaRates: the bit rates (bit/s)
    // the WMA encoder offers at 44100 Hz for a channel count.
    TFormClassicSettings(AppSettingsData& settings, UserPort& user,
                         std::function<uint32_t()> deviceFormatMask,
                         std::function<std::vector<int>(int channels)> wmaRates, QWidget* parent = nullptr);

    // Called after "找不到编码器" was shown: the WMA encoder offers no rate, the program ends.
    std::function<void()> endProgram;

    // Closing writes the chosen items into the settings.
    void done(int result) override;

    QTabWidget* PControlFormat;
    QWidget *TSheetMP3, *TSheetWav, *TSheetWma;
    QRadioButton *RBtnMP3, *RBtnWav, *RBtnWma;
    QPushButton* BitBtnOK;
    QComboBox *CBoxMP3BitRate, *CBoxMP3Mode, *CBoxMP3MinBRate, *CBoxMP3MaxBRate;
    QCheckBox *ChBoxMP3VBR, *ChBoxCopyright, *ChBoxOriginal, *ChBoxPrivate;
    QSlider* TBarMP3_VBR_Quality;
    QComboBox *CBoxSpsWav, *CBoxWavChannel, *CBoxWavBits;
    QComboBox *CBoxWmaChannels, *CBoxWmaRate;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void chooseFormat(OutputFormat choice);
    void enableMp3Controls();
    void CBoxWmaChannelsChange();
    void fillWmaRates(const std::vector<int>& kbps, int selected);
    // "找不到编码器" under "错误", then the program ends.
    void noEncoder();
    ClassicFormatSelection selection() const;

    AppSettingsData& m_settings;
    std::function<uint32_t()> m_deviceFormatMask;
    std::function<std::vector<int>(int channels)> m_wmaRates;
    UserPort& m_user;
    OutputFormat m_format = OutputFormat::Mp3;
    std::vector<int> m_wmaKbps; // the WMA rate list as filled
};
