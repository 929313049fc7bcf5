#pragma once
// In this file: `TFormBoost`.
// The sound boost dialog: a fixed gain of 0 to 20 dB in steps of 2, applied at once.
#include "config/AppSettings.h"

#include <QDialog>
#include <QKeyEvent>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

class TFormBoost : public QDialog {
public:
    explicit TFormBoost(AppSettingsData& settings, QWidget* parent = nullptr);

    QLabel* LabSoundBoost;
    QSlider* TrackBar1;
    QLineEdit* EditBoost;
    QPushButton* BtnOK;

protected:
    void showEvent(QShowEvent* event) override;
    // Esc does not close the dialog: it closes by its OK button or its close box only, so that a
    // key press is never taken for a cancel that keeps the choices anyway.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() != Qt::Key_Escape) QDialog::keyPressEvent(event);
    }

private:
    void FormShow();
    void TrackBar1Change(int position);

    AppSettingsData& m_settings;
};
