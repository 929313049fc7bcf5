/*
 * Builds and tears down the program. ProgramContext creates the platform services, capture engine,
 * sinks, the edition's recording path, transport and recording device, and releases them in
 * reverse. Windows owns the windows: createAll makes the main window and file list, starts sound,
 * then makes the dialogs. Every dialog accessor runs createDialogs first, so a dialog exists
 * whenever one is reached. Connections route file-list requests to the player and tag editor and
 * transport signals to the list and notifier, and the tray hides and restores whichever windows
 * were showing.
 */
#include "app/Windows.h"

#include "app/DataPaths.h"
#include "app/DesktopNotifier.h"
#include "app/Main.h"
#include "app/RecorderTray.h"
#include "app/RemoteControl.h"
#include "app/WindowDock.h"
#include "config/Mode.h"
#include "config/boosting.h"
#include "files/FileManagerLink.h"
#include "files/Filelist.h"
#include "files/convert.h"
#include "platform/EncoderProcess.h"
#include "platform/WmaWriter.h"
#include "player/Player.h"
#include "player/Tags.h"
#include "session/Session.h"
#include "ui/About.h"
#include "ui/ContrastPreference.h"
#include "ui/Hint.h"
#include "ui/Images.h"

#include <QApplication>

#include <cstdlib>

// The environment limit is read with strtoull in base 10, so a value with no leading digits passes
// 0 to the sinks.
ProgramContext::ProgramContext(const Edition& programEdition)
    : edition(programEdition), programPath(ProgramFileAt(programFile()).path),
      programFolder(ProgramFileAt(programPath).folder), shell(createLinuxShellServices()),
      media(createFfmpegMediaInfo()), openHotkeys(createX11Hotkeys), openPcmReader(createFfmpegPcmFileReader),
      openPlayback(createPulsePlayback), server(createPulseSoundServer("Tessivox")),
      waveIn(createPulseWaveIn()),
      capture(std::make_unique<CaptureEngine>(AppSettings, RecorderState, *waveIn)),
      sinks(std::make_unique<Sinks>(AppSettings, RecorderState)) {
    // End-to-end tests reach the WAV format's size limit in seconds instead of hours.
    if (const char* limit = std::getenv("VELQORON_TEST_WAV_LIMIT"); limit != nullptr && *limit != '\0')
        sinks->setWavDataLimit(std::strtoull(limit, nullptr, 10));
    // The path is built from the settings, state, capture and sinks, plus a factory for a fresh
    // PulseAudio wave input. It is therefore made after them and reset before them in the
    // destructor.
    recordingPath = edition.recording->makePath(
        {AppSettings, RecorderState, *capture, *sinks, [] { return createPulseWaveIn(); }, programFolder});
    // The transport keeps the path by reference, so the path must outlive it. Tags are enabled at
    // once, so every finished recording can go to the tagger.
    transport = std::make_unique<Transport>(AppSettings, RecorderState, *capture, *recordingPath, user);
    transport->setEdition(edition);
    transport->enableRecordingTags();
    // The device is made last and reset first, ahead of the capture and sound server it is given.
    device = std::make_unique<RecordingDevice>(AppSettings, RecorderState, *server, *capture, user);
    // The sound settings tool that this program opened closes when a recording starts.
    QObject::connect(transport.get(), &Transport::recordingStarts, transport.get(),
                     [shell = shell.get()] { shell->closeSoundSettings(); });
}

ProgramContext::~ProgramContext() {
    // The engine goes before the audio layer it uses.
    device.reset();
    // The transport goes before the path it refers to, and the path before the sinks and capture
    // it was built from.
    transport.reset();
    recordingPath.reset();
    sinks.reset();
    capture.reset();
    waveIn.reset();
    server.reset();
}

// Hands the transport, capture, settings, settings location and user port to the shared session
// end.
Result ProgramContext::endSession() {
    return ::endSession(*transport, *capture, AppSettings, settingsLocation, user, *edition.settings);
}

// Every argument is copied into context.arguments, the program name at index 0 included.
Windows::Windows(int argc, char** argv, const Edition& edition) : context(edition) {
    for (int i = 0; i < argc; ++i)
        context.arguments.emplace_back(argv[i]);
    // A renamed copy of the first edition goes by its own name: its settings file follows its
    // file. The earlier edition keeps its one settings file name.
    context.settingsLocation = edition.settingsFollowProgramName
                                   ? SettingsLocationOf(ProgramFileAt(context.programPath))
                                   : EditionSettingsLocation(edition, context.programFolder,
                                                             IsInstalledProgram(context.programFolder));
}

Windows::~Windows() {
    // Destruction in reverse order of creation; the main window goes last.
    FormBoost.reset();
    Contrast.reset();
    FormPlayer.reset();
    FormHint.reset();
    FormMode.reset();
    FormTag.reset();
    FormatDialog.reset();
    FormConvert.reset();
    FormAbout.reset();
    Notifier.reset();
    Tray.reset();
    Dock.reset();
    FileManager.reset();
    Form2.reset();
    // The main window goes last: the dock and tray were connected to its timers, and dialogs were
    // given it as parent.
    Form1.reset();
}

// The file list, dock and tray exist before sound starts. createDialogs then only does work if no
// lazy accessor has already made the dialogs.
void Windows::createAll() {
    createMainWindows();
    Form1->startSound();
    createDialogs();
}

void Windows::createMainWindows() {
    auto& settings = context.AppSettings;
    Form1 = std::make_unique<TForm1>(context, *this);
    // The main window owns the context's user port from the moment it exists, before any other
    // window is made.
    context.user.setOwner(Form1.get());
    // The list's selection, rename, delete and move name the current file.
    Form2 = std::make_unique<TForm2>(
        settings, context.RecorderState, context.RecorderState,
        [this](const std::string& path) { context.transport->SetCurrentFile(path); }, listUser,
        *context.media, context.edition);
    listUser.setOwner(Form2.get());
    // The tag editor is looked up through this lambda on each tick, so it gives nullptr until
    // createDialogs makes FormTag. The dock follows Form1's recording timer.
    Dock = std::make_unique<WindowDock>(
        *Form1, *Form2, [this] { return FormTag.get(); }, context.RecorderState, Form1->TimerRec);
    Form4 = &::Form4();
    FormHint = std::make_unique<TFormHint>();
    connectFileList();
    createDesktopLinks();
    Form1->windowsCreated();
    Form1->show();
}

void Windows::createDialogs() {
    // A set FormPlayer means an earlier call got past its creation, so later calls return at once.
    if (FormPlayer) return;
    auto& settings = context.AppSettings;
    FormAbout = std::make_unique<TFormAbout>(Form1.get());
    FormConvert =
        std::make_unique<TFormConvert>(settings, context.user, context.edition.windows->conversion(context));
    // The mask is read on each call, so the format dialog sees the capture device's current mask
    // rather than the one at creation.
    const auto formatMask = [this] { return context.capture->deviceFormatMask(); };
    // The WMA writer is asked which of these fixed candidate bit rates it supports at 44100 Hz for
    // the given channel count.
    const auto wmaRates = [](int channels) {
        return wmaSupportedBitRates(
            44100, channels,
            {20000, 32000, 48000, 64000, 80000, 96000, 128000, 160000, 192000, 256000, 320000});
    };
    // The edition supplies the format dialog. The dialog is given a callback that calls
    // Form1->Terminate.
    FormatDialog = context.edition.windows->formatDialog(
        {settings, formatDialogUser, formatMask, wmaRates, Form1.get(), [this] { Form1->Terminate(); }});
    formatDialogUser.setOwner(FormatDialog.get());
    FormTag =
        std::make_unique<TFormTag>(settings, context.RecorderState, context.RecorderState, context.user);
    FormTag->useEdition(context.edition);
    // Mode pictures are fetched by name from the image form each time one is asked for.
    FormMode = std::make_unique<TFormMode>(
        settings, [](const std::string& name) { return ::Form4().pixmap(QString::fromStdString(name)); },
        Form1.get());
    // The player gets the hint window only when the edition has the hint feature; otherwise it
    // gets nullptr.
    FormPlayer = std::make_unique<TFormPlayer>(
        settings, context.RecorderState, context.RecorderState, *context.transport, context.openPlayback,
        Form1.get(), context.edition.features.hintWindow ? FormHint.get() : nullptr);
    FormPlayer->useEdition(context.edition);
    Contrast = std::make_unique<ContrastPreference>();
    QObject::connect(Contrast.get(), &ContrastPreference::changed, FormPlayer.get(),
                     [this](bool high) { FormPlayer->useHighContrast(high); });
    FormBoost = std::make_unique<TFormBoost>(settings, Form1.get());
    // Delete in the player: the player has closed itself; the list asks and deletes.
    QObject::connect(FormPlayer.get(), &TFormPlayer::deleteRequested, Form2.get(),
                     [this] { Form2->DeleteSelected(); });
    // The list gets the converter as a peer only here, because the list itself was built earlier
    // in createMainWindows.
    Form2->peers.convertForm = FormConvert.get();
}

// Returns false before the dialogs exist, since FormConvert is null then.
bool Windows::converting() const {
    return FormConvert && FormConvert->Converting;
}

// Does nothing unless a conversion is running; the cancel goes through the converter's own Cancel
// button handler.
void Windows::cancelConversion() {
    if (converting()) FormConvert->BtnCancelClick();
}

// Each accessor creates the dialogs on first use, so callers such as the file list's signal
// handlers can reach a dialog before createAll finishes.
TFormAbout& Windows::about() {
    createDialogs();
    return *FormAbout;
}

TFormBoost& Windows::boost() {
    createDialogs();
    return *FormBoost;
}

TFormMode& Windows::mode() {
    createDialogs();
    return *FormMode;
}

TFormPlayer& Windows::player() {
    createDialogs();
    return *FormPlayer;
}

TFormTag& Windows::tagEditor() {
    createDialogs();
    return *FormTag;
}

QDialog* Windows::formatDialog() {
    createDialogs();
    return FormatDialog.get();
}

// Every handler uses the list as its context object, so Qt disconnects it when the list is
// destroyed.
void Windows::connectFileList() {
    TForm2* list = Form2.get();
    QObject::connect(list, &TForm2::playRequested, list, [this] { Form1->OpenAndPlay(); });
    QObject::connect(list, &TForm2::showPlayerRequested, list, [this] {
        // The player is shown only when the state says it is not already open.
        if (!context.RecorderState.PlayerOpen) player().show();
    });
    QObject::connect(list, &TForm2::closePlayerRequested, list, [this] { player().ClosePlayer(); });
    QObject::connect(list, &TForm2::stopPlaybackRequested, list, [this] { player().StopPlayback(); });
    QObject::connect(list, &TForm2::releasePlayerStreamRequested, list, [this] { player().FreeStream(); });
    QObject::connect(list, &TForm2::clearTagRequested, list, [this] { tagEditor().ClearForNewFile(); });
    // A selection updates the tag editor first, then copies the list's properties text into the
    // player.
    QObject::connect(list, &TForm2::fileSelected, list, [this] {
        tagEditor().FileSelected();
        player().setPropertiesText(Form2->properties().PropertiesText);
    });
    QObject::connect(list, &TForm2::showHideTagRequested, list,
                     [this] { tagEditor().ShowHide(Form2.get()); });
    FileManager = std::make_unique<FileManagerLink>(*context.shell, listUser);
    QObject::connect(list, &TForm2::openFolderRequested, list, [this] {
        FileManager->show(context.RecorderState.CurrentFile, context.AppSettings.Folder);
    });
    list->peers.mainWindow = Form1.get();
    // The transport emits fileListStale before currentFileSaved and lets events run between them,
    // so the list has rescanned before it selects the current file.
    QObject::connect(context.transport.get(), &Transport::fileListStale, Form2.get(),
                     [this] { Form2->RefreshFileList(); });
    QObject::connect(context.transport.get(), &Transport::currentFileSaved, Form2.get(),
                     [this] { Form2->SelectFile(); });
}

// The tray is made only when either tray setting is on at creation. With it, Form1 may hide to the
// tray, and the tray's status word comes from the transport.
void Windows::createDesktopLinks() {
    const AppSettingsData& settings = context.AppSettings;
    if (settings.TrayIcon || settings.KeepRecordingInTray) {
        Tray = std::make_unique<RecorderTray>(
            context.RecorderState, [this](const QString& word) { Form1->remote().HandleCommand(word); },
            [this] { showFromTray(); }, [this] { return context.transport->StatusWord(); });
        // The tray is refreshed on Form1's status timer; it has no timer of its own.
        QObject::connect(&Form1->TimerStatus, &QTimer::timeout, Tray.get(), [this] { Tray->refresh(); });
        Tray->setVisible(true);
        Form1->hidesToTray = [this] { return hideToTray(); };
    }
    if (settings.DesktopNotifications) {
        Notifier = std::make_unique<DesktopNotifier>([this] { return windowInFront(); });
        // The notification carries whatever file is current at the moment the signal arrives.
        QObject::connect(context.transport.get(), &Transport::recordingEndedByItself, Notifier.get(),
                         [this](SelfStop why, const std::string& text, const std::string& details) {
                             Notifier->recordingEnded(why, context.RecorderState.CurrentFile, text, details);
                         });
    }
}

// Hides only while recording with KeepRecordingInTray set and the icon in the tray; otherwise it
// returns false and hides nothing.
bool Windows::hideToTray() {
    if (!context.AppSettings.KeepRecordingInTray || !context.RecorderState.Recording || !Tray ||
        !Tray->inTray())
        return false;
    // Only the windows that were visible are remembered, and FormTag is skipped while it does not
    // exist yet, so showFromTray restores exactly those.
    hiddenToTray.clear();
    for (QWidget* w : {static_cast<QWidget*>(Form1.get()), static_cast<QWidget*>(Form2.get()),
                       static_cast<QWidget*>(FormTag.get())})
        if (w && w->isVisible()) hiddenToTray.push_back(w);
    for (QWidget* w : hiddenToTray)
        w->hide();
    return true;
}

void Windows::showFromTray() {
    // With nothing remembered, as when the tray asks without an earlier hide, only the main window
    // is shown.
    if (hiddenToTray.empty()) hiddenToTray.push_back(Form1.get());
    for (QWidget* w : hiddenToTray)
        w->show();
    hiddenToTray.clear();
    // A minimised main window is restored before it is raised and activated.
    if (Form1->isMinimized()) Form1->showNormal();
    Form1->raise();
    Form1->activateWindow();
}

// True only when the main window is shown and not minimised, and some window of this application
// is active.
bool Windows::windowInFront() const {
    return Form1->isVisible() && !Form1->isMinimized() && QApplication::activeWindow() != nullptr;
}
