#pragma once
// The recording options "录制选项...": a tab widget of pages, opened from the main window's popup
// menu. Its pages are the pre-roll and splitting of recordings (`CaptureOptionsPage`), the name
// template of new recordings (checked as it is typed, with an example name) and the recording
// schedule (set or cancel); other pages join with addPage. OK keeps the pre-roll, the splitting
// and the name template; the schedule's buttons act at once.
#include "config/AppSettings.h"

#include <QDialog>

#include <string>

class CaptureOptionsPage;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimeEdit;
class RecordingScheduler;

class RecordingOptionsDialog : public QDialog {
public:
    // sourceName fills {source} in the example name.
    RecordingOptionsDialog(AppSettingsData& settings, RecordingScheduler& scheduler, std::string sourceName,
                           QWidget* parent = nullptr);

    // Adds a page as the next tab; the dialog owns it.
    void addPage(QWidget* page, const QString& title);

    QTabWidget* Tabs;
    CaptureOptionsPage* CaptureOptions;
    QLineEdit* EditTemplate;
    QLabel* LabExample;  // the example name, or why the template cannot make names
    QLabel* LabSchedule; // the armed schedule, or why it could not be set
    QComboBox* ComboStartDay;
    QTimeEdit* EditStartTime;
    QComboBox* ComboStop;
    QTimeEdit* EditStopLength;
    QTimeEdit* EditStopTime;
    QPushButton* BtnSchedule;
    QPushButton* BtnCancelSchedule;
    QPushButton* BtnOK;

private:
    QWidget* namePage();
    QWidget* schedulePage();
    void templateEdited();
    void setSchedule();
    void showSchedule();

    AppSettingsData& m_settings;
    RecordingScheduler& m_scheduler;
    std::string m_sourceName;
};
