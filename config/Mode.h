#pragma once
// In this file: `TFormMode`.
// The recording mode window: normal or threshold (voice-activated) recording, with the release
// time and the action of threshold mode. Every change goes to the settings record at once.
#include "config/AppSettings.h"
#include "config/DialogHooks.h"

#include <QDialog>
#include <QKeyEvent>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;

class TFormMode : public QDialog {
public:
    static constexpr int kImageDoWidth = 86;
    static constexpr int kImageDoFullHeight = 42;

    explicit TFormMode(AppSettingsData& settings, IconProvider icons = {}, QWidget* parent = nullptr);

    // Shows the window without blocking, at the main window's left edge, 300 pixels below its top,
    // and brings it to the front when it is already shown.
    void showBeside(const QRect& mainFrame);

    // One step of the sliding picture; Timer1 runs it every 50 ms while the window is shown.
    void Timer1Timer();

    QGroupBox* GrBoxMode;
    QRadioButton *RBtnNormal, *RBtnThreshhold;
    QLabel* LabDo;
    QLabel* ImageDo;
    QGroupBox* GrBoxThreshold;
    QLabel* LabReleaseTime;
    QSpinBox* SEditRelease;
    QLabel* LabActions;
    QRadioButton *RBtnThreshPause, *RBtnThreshSplit, *RBtnThreshStop;
    QPushButton* BtnClose;
    QTimer* Timer1;

protected:
    void showEvent(QShowEvent* event) override;
    // Esc does not close the dialog: it closes by its OK button or its close box only, so that a
    // key press is never taken for a cancel that keeps the choices anyway.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() != Qt::Key_Escape) QDialog::keyPressEvent(event);
    }
    void hideEvent(QHideEvent* event) override;

private:
    void FormShow();
    void enableThresholdOptions(bool enabled);
    void setImageDoHeight(int height);

    AppSettingsData& m_settings;
};
