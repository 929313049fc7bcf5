/*
 * The recording options dialog's body. The constructor builds three tabs (the capture options page
 * loaded from the settings, the name page and the schedule page) and an OK and cancel row. OK
 * copies the name template and the capture page back into the settings before accepting, while
 * cancel drops both. Each edit of the template is checked, and the check also enables or disables
 * OK, so a template with a problem cannot be stored. The schedule page works on the scheduler
 * directly: its buttons act at once, and the scheduler's changed signal redraws the schedule
 * label.
 */
#include "config/RecordingOptionsDialog.h"

#include "app/NameTemplate.h"
#include "app/RecordingSchedule.h"
#include "config/CaptureOptionsPage.h"
#include "engine/OutputFormats.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {
// Translates in the dialog's own context, the same context every QT_TRANSLATE_NOOP marker in this
// file names, so the marked strings are found at run time.
QString dialogText(const char* text) {
    return QCoreApplication::translate("RecordingOptionsDialog", text);
}

// The start day's entries: now, today, then Monday (1) to Sunday (7).
constexpr int kStartNow = 0, kStartToday = 1;
// The stop's entries.
constexpr int kStopNever = 0, kStopAfter = 1, kStopAt = 2;
} // namespace

RecordingOptionsDialog::RecordingOptionsDialog(AppSettingsData& settings, RecordingScheduler& scheduler,
                                               std::string sourceName, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_scheduler(scheduler), m_sourceName(std::move(sourceName)) {
    setObjectName("RecordingOptionsDialog");
    setWindowTitle(dialogText(QT_TRANSLATE_NOOP("RecordingOptionsDialog", "录制选项")));
    auto* layout = new QVBoxLayout(this);
    Tabs = new QTabWidget(this);
    layout->addWidget(Tabs);
    CaptureOptions = new CaptureOptionsPage;
    CaptureOptions->load(m_settings);
    addPage(CaptureOptions, dialogText(QT_TRANSLATE_NOOP("RecordingOptionsDialog", "预录与分割")));
    addPage(namePage(), dialogText(QT_TRANSLATE_NOOP("RecordingOptionsDialog", "文件名")));
    addPage(schedulePage(), dialogText(QT_TRANSLATE_NOOP("RecordingOptionsDialog", "定时录制")));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnOK = new QPushButton(dialogText(QT_TRANSLATE_NOOP("RecordingOptionsDialog", "确定")), this);
    BtnOK->setObjectName("BtnOK");
    BtnOK->setDefault(true);
    auto* cancel = new QPushButton(dialogText(QT_TRANSLATE_NOOP("RecordingOptionsDialog", "取消")), this);
    cancel->setObjectName("BtnCancel");
    buttons->addWidget(BtnOK);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // OK is enabled only while templateEdited finds no problem, so the text read here is always a
    // template that passed the check.
    connect(BtnOK, &QPushButton::clicked, this, [this] {
        m_settings.NameTemplate = EditTemplate->text().toStdString();
        CaptureOptions->store(m_settings);
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Redraws the label and the cancel button whenever the scheduler reports a change, including
    // changes made by this page's own buttons.
    connect(&m_scheduler, &RecordingScheduler::changed, this, [this] { showSchedule(); });
    // These run last because they touch BtnOK, the template edit and the schedule widgets, which
    // all exist only now; if the stored template already has a problem, OK starts disabled.
    templateEdited();
    showSchedule();
}

void RecordingOptionsDialog::addPage(QWidget* page, const QString& title) {
    Tabs->addTab(page, title);
}

QWidget* RecordingOptionsDialog::namePage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(
        new QLabel(dialogText(QT_TRANSLATE_NOOP(
                       "RecordingOptionsDialog",
                       "新录音的文件名。字段: {date} 日期, {time} 时间, {n} 编号, {source} 录音来源。\n"
                       "留空则使用编号的文件名 (record001)。")),
                   page));
    // Starts from the stored template; the placeholder shows only while the edit is empty.
    EditTemplate = new QLineEdit(QString::fromStdString(m_settings.NameTemplate), page);
    EditTemplate->setObjectName("EditTemplate");
    EditTemplate->setPlaceholderText("{date}_{time}");
    layout->addWidget(EditTemplate);
    LabExample = new QLabel(page);
    LabExample->setObjectName("LabExample");
    layout->addWidget(LabExample);
    layout->addStretch();
    connect(EditTemplate, &QLineEdit::textChanged, this, [this] { templateEdited(); });
    return page;
}

QWidget* RecordingOptionsDialog::schedulePage() {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    ComboStartDay = new QComboBox(page);
    ComboStartDay->setObjectName("ComboStartDay");
    ComboStartDay->addItem(dialogText(QT_TRANSLATE_NOOP("RecordingOptionsDialog", "现在")));
    ComboStartDay->addItem(dialogText(QT_TRANSLATE_NOOP("RecordingOptionsDialog", "今天 (已过则明天)")));
    for (const char* day : {QT_TRANSLATE_NOOP("RecordingOptionsDialog", "星期一"),
                            QT_TRANSLATE_NOOP("RecordingOptionsDialog", "星期二"),
                            QT_TRANSLATE_NOOP("RecordingOptionsDialog", "星期三"),
                            QT_TRANSLATE_NOOP("RecordingOptionsDialog", "星期四"),
                            QT_TRANSLATE_NOOP("RecordingOptionsDialog", "星期五"),
                            QT_TRANSLATE_NOOP("RecordingOptionsDialog", "星期六"),
                            QT_TRANSLATE_NOOP("RecordingOptionsDialog", "星期日")})
        ComboStartDay->addItem(dialogText(day));
    EditStartTime = new QTimeEdit(QTime(20, 0), page);
    EditStartTime->setObjectName("EditStartTime");
    EditStartTime->setDisplayFormat("HH:mm");
    auto* startRow = new QHBoxLayout;
    startRow->addWidget(ComboStartDay);
    startRow->addWidget(EditStartTime);
    form->addRow(dialogText(QT_TRANSLATE_NOOP("RecordingOptionsDialog", "开始:")), startRow);

    ComboStop = new QComboBox(page);
    ComboStop->setObjectName("ComboStop");
    ComboStop->addItem(dialogText(QT_TRANSLATE_NOOP("RecordingOptionsDialog", "手动停止")));
    ComboStop->addItem(dialogText(QT_TRANSLATE_NOOP("RecordingOptionsDialog", "录制时长 (时:分)")));
    ComboStop->addItem(dialogText(QT_TRANSLATE_NOOP("RecordingOptionsDialog", "停止时间")));
    EditStopLength = new QTimeEdit(QTime(1, 0), page);
    EditStopLength->setObjectName("EditStopLength");
    EditStopLength->setDisplayFormat("H:mm");
    // A length of at least one minute keeps a stop after a length from ever being zero seconds.
    EditStopLength->setMinimumTime(QTime(0, 1));
    EditStopTime = new QTimeEdit(QTime(21, 0), page);
    EditStopTime->setObjectName("EditStopTime");
    EditStopTime->setDisplayFormat("HH:mm");
    auto* stopRow = new QHBoxLayout;
    stopRow->addWidget(ComboStop);
    stopRow->addWidget(EditStopLength);
    stopRow->addWidget(EditStopTime);
    form->addRow(dialogText(QT_TRANSLATE_NOOP("RecordingOptionsDialog", "停止:")), stopRow);

    BtnSchedule = new QPushButton(dialogText(QT_TRANSLATE_NOOP("RecordingOptionsDialog", "设定")), page);
    BtnSchedule->setObjectName("BtnSchedule");
    BtnCancelSchedule =
        new QPushButton(dialogText(QT_TRANSLATE_NOOP("RecordingOptionsDialog", "取消定时")), page);
    BtnCancelSchedule->setObjectName("BtnCancelSchedule");
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(BtnSchedule);
    buttonRow->addWidget(BtnCancelSchedule);
    buttonRow->addStretch();
    form->addRow(buttonRow);
    LabSchedule = new QLabel(page);
    LabSchedule->setObjectName("LabSchedule");
    LabSchedule->setWordWrap(true);
    form->addRow(LabSchedule);

    // The start time means nothing when starting now, so it is disabled then; of the two stop
    // editors only the one matching the stop choice shows, and neither shows for a manual stop.
    const auto enableRows = [this] {
        EditStartTime->setEnabled(ComboStartDay->currentIndex() != kStartNow);
        EditStopLength->setVisible(ComboStop->currentIndex() == kStopAfter);
        EditStopTime->setVisible(ComboStop->currentIndex() == kStopAt);
    };
    connect(ComboStartDay, &QComboBox::currentIndexChanged, this, enableRows);
    connect(ComboStop, &QComboBox::currentIndexChanged, this, enableRows);
    // Defaults to today with a stop after a length; the explicit enableRows call covers an index
    // that does not change and so emits no signal.
    ComboStartDay->setCurrentIndex(kStartToday);
    ComboStop->setCurrentIndex(kStopAfter);
    enableRows();
    connect(BtnSchedule, &QPushButton::clicked, this, [this] { setSchedule(); });
    connect(BtnCancelSchedule, &QPushButton::clicked, this, [this] { m_scheduler.cancel(); });
    return page;
}

void RecordingOptionsDialog::templateEdited() {
    const std::string text = EditTemplate->text().toStdString();
    // A problem string is translated in the NameTemplate context; the label turns red and OK stays
    // disabled until the text passes.
    if (const char* problem = nameTemplateProblem(text)) {
        LabExample->setText(QCoreApplication::translate("NameTemplate", problem));
        LabExample->setStyleSheet("color: #c00000");
        BtnOK->setEnabled(false);
        return;
    }
    // An empty template shows the numbered stem; otherwise the template is expanded with the
    // current date and time, the source name and number 1, and the current output format's
    // extension is appended.
    const std::string stem =
        text.empty() ? "record001"
                     : expandNameTemplate(text, nameFieldsAt(QDateTime::currentDateTime(), m_sourceName), 1);
    LabExample->setText(dialogText(QT_TRANSLATE_NOOP("RecordingOptionsDialog", "例如: %1"))
                            .arg(QString::fromStdString(stem + FormatExtension(m_settings.Format))));
    LabExample->setStyleSheet({});
    BtnOK->setEnabled(true);
}

void RecordingOptionsDialog::setSchedule() {
    RecordCommand command;
    const int day = ComboStartDay->currentIndex();
    if (day != kStartNow) {
        const QTime t = EditStartTime->time();
        // ClockTime's day is 0 for today, otherwise the combo index less one, so Monday at index 2
        // gives 1 and Sunday at index 8 gives 7.
        command.at = ClockTime{day == kStartToday ? 0 : day - 1, t.hour(), t.minute()};
    }
    if (ComboStop->currentIndex() == kStopAfter) {
        const QTime length = EditStopLength->time();
        // The length editor's hours and minutes become seconds: 1:30 gives 1*3600 + 30*60 = 5400.
        command.forSeconds = length.hour() * 3600 + length.minute() * 60;
    } else if (ComboStop->currentIndex() == kStopAt) {
        const QTime t = EditStopTime->time();
        // The stop carries day 0 and only its hour and minute; the combo's start day is not passed
        // with it.
        command.until = ClockTime{0, t.hour(), t.minute()};
    }
    std::string why;
    // The command is resolved against the scheduler's clock, so the times agree with the clock the
    // scheduler arms against.
    const auto times = resolveRecordCommand(command, m_scheduler.now());
    if (!times) {
        // Start now without a stop: an ordinary recording.
        m_scheduler.arm({}, why);
    } else if (!m_scheduler.arm(*times, why)) {
        // A recording that could not start has been explained by the window already.
        if (why.rfind("the stop", 0) == 0)
            LabSchedule->setText(
                dialogText(QT_TRANSLATE_NOOP("RecordingOptionsDialog", "无法设定: 停止时间不在开始之后。")));
        // Returning skips showSchedule, which would otherwise overwrite the message just set.
        return;
    }
    showSchedule();
}

void RecordingOptionsDialog::showSchedule() {
    // An empty text from the scheduler shows the no-schedule line; cancel is enabled only while
    // the scheduler is armed.
    const QString text = m_scheduler.text();
    LabSchedule->setText(
        text.isEmpty() ? dialogText(QT_TRANSLATE_NOOP("RecordingOptionsDialog", "没有定时录制。")) : text);
    BtnCancelSchedule->setEnabled(m_scheduler.armed());
}
