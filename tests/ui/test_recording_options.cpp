// The recording options dialog: the template page checks as it is typed and keeps the template
// only on OK; the schedule page arms and cancels the scheduler at once; another page joins as a
// tab.
#include "app/RecordingSchedule.h"
#include "config/CaptureOptionsPage.h"
#include "config/RecordingOptionsDialog.h"
#include "tests/support/TestApplication.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>

namespace {

const QDateTime kMonday(QDate(2026, 12, 14), QTime(19, 0, 0));

class OptionsDialog : public ::testing::Test {
protected:
    OptionsDialog() {
        scheduler.now = [] { return kMonday; };
        QObject::connect(&scheduler, &RecordingScheduler::startDue, [this] { state.Recording = true; });
    }
    QApplication& app = testApplication("test_recording_options"); // before any widget
    AppSettingsData settings = [] {
        AppSettingsData s;
        s.Format = OutputFormat::Flac;
        s.NameTemplate = "old-{n}";
        return s;
    }();
    RecorderStateData state;
    RecordingScheduler scheduler{settings, state};
    RecordingOptionsDialog dialog{settings, scheduler, "USB Mic"};
};

TEST_F(OptionsDialog, TemplateIsCheckedAsTypedAndKeptOnOk) {
    EXPECT_EQ(dialog.EditTemplate->text(), "old-{n}");
    struct Case {
        const char* typed;
        bool ok;
        QString shown; // the example, or the start of the problem
    };
    const QString today = QDate::currentDate().toString("yyyy-MM-dd"); // the example is of now
    const Case cases[] = {
        {"lecture-{n}", true, "例如: lecture-001.flac"},
        {"{source} {n}", true, "例如: USB Mic 001.flac"},
        {"", true, "例如: record001.flac"},
        {"a/b", false, "名称中不能有 /"},
        {"{day}", false, "只能使用字段"},
        {"{n", false, "花括号不成对"},
        {"x.", false, "名称不能以空格或点结尾"},
        {"{date}", true, "例如: " + today + ".flac"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialog.EditTemplate->clear();
        dialog.EditTemplate->insert(c.typed);
        EXPECT_EQ(dialog.BtnOK->isEnabled(), c.ok);
        EXPECT_TRUE(dialog.LabExample->text().startsWith(c.shown)) << dialog.LabExample->text().toStdString();
    }
    EXPECT_EQ(settings.NameTemplate, "old-{n}"); // nothing is kept before OK
    dialog.EditTemplate->setText("talk {n}");
    dialog.BtnOK->click();
    EXPECT_EQ(settings.NameTemplate, "talk {n}");
}

TEST_F(OptionsDialog, SchedulePageArmsAndCancels) {
    struct Case {
        int day; // 0 now, 1 today, 2.. Monday..
        QTime start;
        int stop; // 0 by hand, 1 length, 2 at a time
        QTime stopValue;
        QString expectedStart, expectedStop;
    };
    const Case cases[] = {
        {1, QTime(20, 0), 1, QTime(1, 30), "2026-12-14 20:00:00", "2026-12-14 21:30:00"},
        {1, QTime(18, 0), 2, QTime(19, 0), "2026-12-15 18:00:00", "2026-12-15 19:00:00"},
        {6, QTime(20, 0), 0, {}, "2026-12-18 20:00:00", ""}, // Friday
        {0, {}, 1, QTime(0, 45), "", "2026-12-14 19:45:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedStart.toStdString() + " " + c.expectedStop.toStdString());
        dialog.ComboStartDay->setCurrentIndex(c.day);
        if (c.start.isValid()) dialog.EditStartTime->setTime(c.start);
        dialog.ComboStop->setCurrentIndex(c.stop);
        if (c.stop == 1) dialog.EditStopLength->setTime(c.stopValue);
        if (c.stop == 2) dialog.EditStopTime->setTime(c.stopValue);
        dialog.BtnSchedule->click();
        EXPECT_EQ(QString::fromStdString(settings.ScheduleStart), c.expectedStart);
        EXPECT_EQ(QString::fromStdString(settings.ScheduleStop), c.expectedStop);
        EXPECT_EQ(dialog.LabSchedule->text(), scheduler.text());
        EXPECT_TRUE(dialog.BtnCancelSchedule->isEnabled());
        dialog.BtnCancelSchedule->click();
        EXPECT_FALSE(scheduler.armed());
        EXPECT_EQ(dialog.LabSchedule->text(), "没有定时录制。");
        state.Recording = false;
    }
}

// The pre-roll and split page is the first tab, shows the settings and is kept by OK; another
// page joins as the next tab.
TEST_F(OptionsDialog, ThePreRollAndSplitPageIsKeptByOkAndAnotherPageJoinsAsATab) {
    ASSERT_EQ(dialog.Tabs->count(), 3);
    EXPECT_EQ(dialog.Tabs->widget(0), dialog.CaptureOptions);
    EXPECT_EQ(dialog.CaptureOptions->PreRoll->value(), 0.0);
    EXPECT_TRUE(dialog.CaptureOptions->SplitOff->isChecked());
    dialog.CaptureOptions->PreRoll->setValue(1.5);
    dialog.CaptureOptions->SplitByMinutes->setChecked(true);
    dialog.CaptureOptions->SplitMinutes->setValue(30);
    dialog.BtnOK->click();
    EXPECT_FLOAT_EQ(settings.PreRollSeconds, 1.5f);
    EXPECT_FLOAT_EQ(settings.SplitMinutes, 30.0f);
    EXPECT_FLOAT_EQ(settings.SplitMegabytes, 0.0f);

    auto* page = new QWidget;
    dialog.addPage(page, "Capture");
    ASSERT_EQ(dialog.Tabs->count(), 4);
    EXPECT_EQ(dialog.Tabs->widget(3), page);
    EXPECT_EQ(dialog.Tabs->tabText(3), "Capture");
}

} // namespace
