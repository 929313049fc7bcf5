#pragma once
// The main window `TForm1`: a borderless skinned window with the transport buttons, the status
// labels, the level display and the recording level slider. It translates events into calls of
// the transport, device and capture objects, shows their state and their errors; it holds no
// audio logic. Its widgets are built in MainLayout.cpp, its mouse handling is in MainMouse.cpp; the
// keys, the command socket and the router of their command words live in RemoteControl, the
// docked file list and tag editor in WindowDock (app/Windows.h), the level display in LevelView,
// the status labels in StatusLabels, the desktop's programs in DesktopPrograms, and what the
// edition shows its own way (the format line) in its EditionWindows.
#include "app/DesktopPrograms.h"
#include "app/StatusLabels.h"
#include "platform/Result.h"
#include "ui/Graph.h"

#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class SkinButton;
class RecordingScheduler;
class RemoteControl;
class ThresholdHandle;
struct ProgramContext;
class Windows;

// The widgets of the main window, by their design names.
struct Form1Widgets {
    QLabel* LabStatus = nullptr;
    QLabel* LabStatus0 = nullptr; // the status word's shadow
    QLabel* LabSAR = nullptr;     // the threshold badge
    QLabel* LabTime = nullptr;
    QLabel* LabTime0 = nullptr;
    QLabel* LabSource_ = nullptr;
    QLabel* LabFolder = nullptr;
    QLabel* ImagePath = nullptr;
    QLabel* LabFile = nullptr;
    QLabel* LabFormat = nullptr; // the format, alone or with its values
    QLabel* LabRate = nullptr;   // the rate, sample width and channels, when shown apart
    QLabel* LabBits = nullptr;
    QLabel* LabStereo = nullptr;
    QLabel* ImageFormat = nullptr;
    QLabel* ImageVolLine = nullptr;
    QLabel* ImageVol = nullptr;
    SkinButton* ImageFolder = nullptr;
    SkinButton* ImageSetting = nullptr;
    SkinButton* ImageHelp = nullptr;
    SkinButton* ImageInfo = nullptr;
    SkinButton* ImageMin = nullptr;
    SkinButton* ImageClose = nullptr;
    SkinButton* ImageBoost = nullptr;
    SkinButton* ImageControl = nullptr;
    SkinButton* ImageRecord = nullptr;
    SkinButton* ImagePause = nullptr;
    SkinButton* ImageStop = nullptr;
    SkinButton* ImagePlay = nullptr;
    SkinButton* ImageShowHide = nullptr;
    QMenu* PMenu = nullptr;
    QMenu* PmenuSource = nullptr;  // the recording sources, also shown from LabSource_
    QLabel* LabSchedule = nullptr; // the armed recording schedule, between the panels' legends
};

class TForm1 : public QWidget {
public:
    TForm1(ProgramContext& context, Windows& windows);
    ~TForm1() override;

    // Transport commands, as buttons, hotkeys and the command socket reach them.
    void StartRecording();
    void StopCommand();
    void OpenFormatSettings();
    void RefreshStatus();
    void ShowFormatDescription();
    void ResetMainSkin();
    // The keys and the command socket, and their command router.
    RemoteControl& remote() { return *m_remote; }
    // The recording schedule, which starts and stops recordings through this window.
    RecordingScheduler& scheduler() { return *m_scheduler; }
    // The recording options dialog (name template, schedule), modal.
    void OpenRecordingOptions();
    // The session ends (SIGTERM, SIGHUP, SIGINT, the quit command): the running file is completed,
    // a running conversion is cancelled, the settings are saved and the program ends without asking.
    void Terminate();
    // While a command is answered, the messages it raises open from the event loop afterwards.
    void setAnsweringCommand(bool answering) { m_inCommand = answering; }

    // Called by the program once the main window and the file list exist.
    void windowsCreated();
    // Connects to the sound server and opens the capture, once; see Main.cpp.
    void startSound();

    Form1Widgets ui;
    QTimer TimerRec;
    QTimer TimerStatus;

    // Plays CurrentFile from its start in the player window, showing it first when needed.
    void OpenAndPlay();

    int thresholdMarkerX() const { return m_thresholdMarkerX; }

    // Asked when the window is closed or minimised: true when it hid the windows into the tray
    // instead (a recording goes on there). Unset: the window closes and minimises as usual.
    std::function<bool()> hidesToTray;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Follows whether the window can be seen (shown and not minimised): while it cannot, the
    // live display and the time label are neither computed nor drawn.
    void followVisibility();
    // Shows the threshold handle's keyboard control while the threshold mode is on.
    void followThresholdMode();
    // MainLayout.cpp: the widgets; MainMouse.cpp: the mouse handlers and the slider's drag.
    void createControls();
    void createButtons();
    void createMenu();
    // Roles, names and values for screen readers.
    void describeControls();
    // Moves the recording level slider to level (0..1) as a drag there would.
    void setLevelFromKeyboard(float level);

    void FormCreate();
    void connectEngine();
    void InitLevelDisplay();
    void TimerRecTimer();
    void TimerStatusTimer();
    void showTime();
    void BrowseOutputFolder();
    // Shows an error of the engine or the program: the fixed text, then the system's reason.
    void showError(const std::string& text, const std::string& details);
    // Shows a notice of the device (translated already), after a tick or a command as above.
    void showNotice(const std::string& text);
    void ShowHideFileList();
    void PlayButton();
    void OpenAbout();
    void OpenBoost();
    void OpenRecMode();
    void restartProgram();
    void reportUnusableSource();
    bool closeQuery();
    void stopTimers();
    void placeKnob(int knobLeft);
    void refreshSlider();
    void volMouse(QEvent::Type type, QMouseEvent* e);
    bool volKey(QKeyEvent* e);
    void updateThresholdHint(QPoint pos);
    void refreshRecordHint();
    void centreWindow();
    // The schedule: made and restored at creation; its label follows it, the settings file
    // keeps it at once.
    void createScheduler();
    void showSchedule();

    ProgramContext& m_ctx;
    Windows& m_windows;
    StatusLabels m_status{ui, m_ctx};
    bool m_created = false;       // creation ran to the end (the output folder existed)
    bool m_soundStarted = false;  // startSound() ran
    bool m_displayShown = true;   // the window can be seen: the live display and time are drawn
    bool m_inCaptureTick = false; // TimerRecTimer is draining and ticking the recording
    bool m_inCommand = false;     // a command is answered: its client gets the answer before a message
    Result m_folder;              // success, or why the output folder could not be made
    std::string m_lastFolder;
    int m_thresholdMarkerX = 187;
    ThresholdHandle* m_thresholdHandle = nullptr; // the handle for the keyboard and readers
    bool m_dragging = false;
    int m_dragStartX = 0;
    int m_dragStartMarkerX = 0;
    bool m_volDragging = false;
    int m_volStartX = 0;
    bool m_closing = false;
    RemoteControl* m_remote = nullptr;
    RecordingScheduler* m_scheduler = nullptr;
    std::vector<std::string> m_noticesAfterPaint; // told before the window was on the screen
    DesktopPrograms m_desktop{m_ctx, *this, [this](const std::string& text, const std::string& details) {
                                  showError(text, details);
                              }};
};
