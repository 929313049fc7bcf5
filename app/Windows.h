#pragma once
// In this file: `ProgramContext` and `Windows`.
// The program's single instances: settings, run-time state, the audio layer and engine, and
// the eleven windows, created once in their fixed order and kept until the program ends.
#include "app/Language.h"
#include "app/QtUserPort.h"
#include "app/RecordingDevice.h"
#include "app/RecordingPath.h"
#include "app/StandardWindows.h"
#include "app/Transport.h"
#include "config/AppSettings.h"
#include "config/Edition.h"
#include "config/SettingsLocation.h"
#include "engine/Capture.h"
#include "engine/WavRecord.h"
#include "platform/Hotkeys.h"
#include "platform/MediaInfo.h"
#include "platform/PcmFileReader.h"
#include "platform/Playback.h"
#include "platform/Result.h"
#include "platform/ShellServices.h"
#include "platform/SoundServer.h"
#include "platform/WaveIn.h"
#include "session/RecorderState.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TForm1;
class WindowDock;
class TForm2;
class TFormAbout;
class TFormConvert;
class QDialog;
class TFormTag;
class TForm4;
class TFormMode;
class TFormHint;
class TFormPlayer;
class TFormBoost;
class FileManagerLink;
class RecorderTray;
class DesktopNotifier;
class ContrastPreference;
class QWidget;

struct ProgramContext {
    explicit ProgramContext(const Edition& edition = StandardProgramEdition());
    ~ProgramContext();

    // Completes the recording, closes the capture and saves the settings (session/Session.h).
    Result endSession();

    const Edition& edition;
    std::string programPath;                   // this executable
    std::string programFolder;                 // its folder, where the help page lies
    UiLanguage language = UiLanguage::English; // of the windows and the help page
    std::vector<std::string> arguments;
    SettingsLocation settingsLocation; // the settings file read at the start and the one saved
    AppSettingsData AppSettings;
    RecorderStateData RecorderState;
    QtUserPort user;
    std::unique_ptr<ShellServices> shell;
    // The platform's services are made here and nowhere else: the one media reader (lengths and
    // stream parameters for the file list), and the ones opened as they are needed.
    std::unique_ptr<MediaInfo> media;
    std::function<std::unique_ptr<GlobalHotkeys>()> openHotkeys;
    std::function<std::unique_ptr<PcmFileReader>()> openPcmReader;
    std::function<std::unique_ptr<PlaybackStream>(const std::string& path, Result& error)> openPlayback;
    std::unique_ptr<SoundServer> server;
    std::unique_ptr<WaveIn> waveIn;
    std::unique_ptr<CaptureEngine> capture;
    std::unique_ptr<Sinks> sinks;
    // The edition's path from the capture (or an input of its own) to the recording's file.
    std::unique_ptr<RecordingPath> recordingPath;
    std::unique_ptr<Transport> transport;
    std::unique_ptr<RecordingDevice> device;
};

class Windows {
public:
    Windows(int argc, char** argv, const Edition& edition = StandardProgramEdition());
    ~Windows();
    // Everything at once: the main window and the file list, then the dialogs and the player.
    void createAll();
    // The program shows the main window first and makes the rest after its first paint (or when
    // one of them is first needed, if that comes sooner), so the window appears sooner.
    void createMainWindows();
    void createDialogs();
    TFormAbout& about();
    TFormBoost& boost();
    TFormMode& mode();
    TFormPlayer& player();
    TFormTag& tagEditor();
    WindowDock& dock() { return *Dock; }
    // The file list's neighbours: playback, the tag editor, the conversion dialog, and the
    // refresh and selection after a recording stops.
    void connectFileList();
    // A WAV-to-MP3 conversion is running, and its cancel (the dialog's Cancel).
    bool converting() const;
    void cancelConversion();
    // The tray icon and the desktop's notifications, as the desktop settings ask; nothing of
    // them when none is set.
    void createDesktopLinks();
    // Closing or minimising while recording hides the windows into the tray when the settings
    // ask for it and the icon is in a tray; false when the window is to close or minimise as usual.
    bool hideToTray();
    // Brings back the windows hidden into the tray, the main window in front.
    void showFromTray();
    // The user has one of the program's windows in front.
    bool windowInFront() const;

    ProgramContext context;
    // The user port of the windows that ask on their own account, over their own window; the
    // main window, the engine and the other dialogs use context.user.
    QtUserPort listUser;
    QtUserPort formatDialogUser;
    std::unique_ptr<TForm1> Form1;
    std::unique_ptr<TForm2> Form2;
    std::unique_ptr<WindowDock> Dock; // the file list and the tag editor docked to the main window
    std::unique_ptr<FileManagerLink> FileManager; // the list's output folder in the file manager
    std::unique_ptr<RecorderTray> Tray;           // when the settings ask for it
    std::unique_ptr<DesktopNotifier> Notifier;    // when the settings ask for it
    std::vector<QWidget*> hiddenToTray;           // the windows to show again
    std::unique_ptr<ContrastPreference> Contrast; // the desktop's wish for high contrast
    std::unique_ptr<TFormAbout> FormAbout;
    std::unique_ptr<TFormConvert> FormConvert;
    std::unique_ptr<QDialog> FormatDialog; // the edition's
    QDialog* formatDialog();
    std::unique_ptr<TFormTag> FormTag;
    TForm4* Form4 = nullptr; // the image store lives for the whole process
    std::unique_ptr<TFormMode> FormMode;
    std::unique_ptr<TFormHint> FormHint;
    std::unique_ptr<TFormPlayer> FormPlayer;
    std::unique_ptr<TFormBoost> FormBoost;
};
