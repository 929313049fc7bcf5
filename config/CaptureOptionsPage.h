#pragma once
// In this file: `CaptureOptionsPage`.
// The recording options' page for how much sound a recording takes in and how it is cut into
// files: the pre-roll (0 to 10 seconds in half seconds) and a split every N minutes or every N
// MB (or none). It shows what a settings record holds and writes the choices back only when
// asked, so the dialog that holds it decides whether they are kept.
#include "config/AppSettings.h"

#include <QWidget>

class QDoubleSpinBox;
class QRadioButton;
class QSpinBox;

class CaptureOptionsPage : public QWidget {
public:
    explicit CaptureOptionsPage(QWidget* parent = nullptr);

    // Shows the record's values (a split of both kinds, which only a hand-edited file holds,
    // shows the minutes).
    void load(const AppSettingsData& settings);
    // Writes the page's choices into the record; the kind of split not chosen is set to 0.
    void store(AppSettingsData& settings) const;

    QDoubleSpinBox* PreRoll;
    QRadioButton* SplitOff;
    QRadioButton* SplitByMinutes;
    QRadioButton* SplitBySize;
    QSpinBox* SplitMinutes;
    QSpinBox* SplitMegabytes;

private:
    void showSplitChoice();
};
