#pragma once
// In this file: `TFormRecSettings`.
// The format settings dialog: one tab per output format, each an options page (FormatPages in
// RecSettings.cpp); the tab showing is the output format. Some controls change the settings
// record at once, the rest are read back when it closes.
#include "config/AppSettings.h"
#include "config/DialogHooks.h"
#include "session/UserPort.h"

#include <QDialog>
#include <QKeyEvent>

#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QTabWidget;
class QWidget;

class TFormRecSettings : public QDialog {
public:
    // deviceFormatMask: the recording device's wave-format capability bits (WaveFormatBits).
    // wmaRates: the bit rates (bit/s) the WMA encoder offers at 44100 Hz for a channel count.
    TFormRecSettings(AppSettingsData& settings, UserPort& user, std::function<uint32_t()> deviceFormatMask,
                     std::function<std::vector<int>(int channels)> wmaRates, IconProvider icons = {},
                     QWidget* parent = nullptr);

    // Closing runs the closing steps first; when a value cannot be read the error is shown and
    // the dialog stays open.
    void done(int result) override;

    QTabWidget* PControlFormat;
    QWidget *TSheetMP3, *TSheetOGG, *TSheetWma, *TSheetWav, *TSheetFLAC;
    QPushButton* BitBtnOK;

    QComboBox *CBoxMP3BitRate, *CBoxMP3Mode, *CBoxMP3MinBRate, *CBoxMP3MaxBRate;
    QGroupBox* GrBoxMP3VBR;
    QCheckBox* ChBoxMP3VBR;
    QSlider* TBarMP3_VBR_Quality;

    QComboBox *CBoxOggRate, *CBoxOggChannels;
    QGroupBox* GrBoxOggQuality;
    QCheckBox* ChBoxOggQuality;
    QSlider* TBarOGG_Quality;
    QLabel *LabOggQuality, *LabOggLow, *LabOggHigh;

    QComboBox *CBoxWmaRate, *CBoxWmaChannels;

    QComboBox *CBoxSpsWav, *CBoxWavChannel, *CBoxWavBits;

    QComboBox *CBoxSpsFlac, *CBoxFlacChannel;
    QSlider* TBarFlac_Level;
    QLabel* LabFlacLevel;

protected:
    void showEvent(QShowEvent* event) override;
    // Esc does not close the dialog: it closes by its OK button or its close box only, so that a
    // key press is never taken for a cancel that keeps the choices anyway.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() != Qt::Key_Escape) QDialog::keyPressEvent(event);
    }

private:
    // Each format's page: its controls' building, showing, reading back and handlers
    // (RecSettings.cpp, one page per output format).
    friend struct FormatPages;

    void FormCreate();
    void FormShow();
    void TabShow(int index);
    bool FormClose();
    void markTab(int index);

    AppSettingsData& m_settings;
    std::function<uint32_t()> m_deviceFormatMask;
    std::function<std::vector<int>(int)> m_wmaRates;
    IconProvider m_icons;
    UserPort& m_user;
};
