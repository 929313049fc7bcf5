#include "app/Windows.h"

#include "app/DataPaths.h"
#include "app/Main.h"
#include "classic/ClassicRecSettings.h"
#include "classic/ClassicRecording.h"
#include "config/Mode.h"
#include "config/RecSettings.h"
#include "config/boosting.h"
#include "core/Session.h"
#include "files/Filelist.h"
#include "files/convert.h"
#include "platform/EncoderProcess.h"
#include "platform/WmaWriter.h"
#include "player/Player.h"
#include "player/Tags.h"
#include "ui/About.h"
#include "ui/Hint.h"
#include "ui/Images.h"

ProgramContext::ProgramContext(const Edition& programEdition)
    : edition(programEdition), programPath(ProgramFileAt(programFile()).path),
      programFolder(ProgramFileAt(programPath).folder), shell(createLinuxShellServices()),
      server(createPulseSoundServer("Tessivox")), waveIn(createPulseWaveIn()),
      capture(std::make_unique<CaptureEngine>(AppSettings, RecorderState, *waveIn)),
      sinks(std::make_unique<Sinks>(AppSettings, RecorderState)) {
    if (edition.recording == RecordingRoute::InProcessEncoder) {
        recordingWaveIn = createPulseWaveIn();
        recordingPath = std::make_unique<ClassicRecordingPath>(AppSettings, RecorderState, *recordingWaveIn,
                                                               programFolder);
        transport = std::make_unique<Transport>(AppSettings, RecorderState, *capture, *recordingPath, user);
    } else {
        transport = std::make_unique<Transport>(AppSettings, RecorderState, *capture, *sinks, user);
    }
    transport->setEdition(edition);
    device = std::make_unique<RecordingDevice>(RecorderState, *server, *capture, user);
    // The sound settings tool that this program opened closes when a recording starts.
    QObject::connect(transport.get(), &Transport::recordingStarts, transport.get(),
                     [shell = shell.get()] { shell->closeSoundSettings(); });
}

ProgramContext::~ProgramContext() {
    // The engine goes before the audio layer it uses.
    device.reset();
    transport.reset();
    recordingPath.reset();
    recordingWaveIn.reset();
    sinks.reset();
    capture.reset();
    waveIn.reset();
    server.reset();
}

Result ProgramContext::endSession() {
    return ::endSession(*transport, *capture, AppSettings, settingsLocation, user, *edition.settings);
}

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
    FormPlayer.reset();
    FormHint.reset();
    FormMode.reset();
    FormTag.reset();
    FormClassicSettings.reset();
    FormRecSettings.reset();
    FormConvert.reset();
    FormAbout.reset();
    Form2.reset();
    Form1.reset();
}

void Windows::createAll() {
    createMainWindows();
    Form1->startSound();
    createDialogs();
}

void Windows::createMainWindows() {
    auto& settings = context.AppSettings;
    Form1 = std::make_unique<TForm1>(context, *this);
    context.user.setOwner(Form1.get());
    // The list's selection, rename, delete and move name the current file.
    Form2 = std::make_unique<TForm2>(
        settings, context.RecorderState, context.RecorderState,
        [this](const std::string& path) { context.transport->SetCurrentFile(path); }, listUser);
    listUser.setOwner(Form2.get());
    Form2->useEdition(context.edition);
    Form4 = &::Form4();
    FormHint = std::make_unique<TFormHint>();
    connectFileList();
    Form1->windowsCreated();
    Form1->show();
}

void Windows::createDialogs() {
    if (FormPlayer) return;
    auto& settings = context.AppSettings;
    FormAbout = std::make_unique<TFormAbout>(Form1.get());
    FormConvert = std::make_unique<TFormConvert>(settings, context.user);
    if (context.edition.recording == RecordingRoute::InProcessEncoder)
        FormConvert->useEncoderLibrary(context.programFolder);
    const auto formatMask = [this] { return context.capture->deviceFormatMask(); };
    const auto wmaRates = [](int channels) {
        return wmaSupportedBitRates(
            44100, channels,
            {20000, 32000, 48000, 64000, 80000, 96000, 128000, 160000, 192000, 256000, 320000});
    };
    if (context.edition.formatDialog == FormatDialogKind::RadioGroup) {
        FormClassicSettings = std::make_unique<TFormClassicSettings>(settings, formatDialogUser, formatMask,
                                                                     wmaRates, Form1.get());
        formatDialogUser.setOwner(FormClassicSettings.get());
        FormClassicSettings->endProgram = [this] { Form1->Terminate(); };
    } else {
        FormRecSettings = std::make_unique<TFormRecSettings>(
            settings, formatDialogUser, formatMask, wmaRates,
            [](const std::string& name) { return ::Form4().pixmap(QString::fromStdString(name)); },
            Form1.get());
        formatDialogUser.setOwner(FormRecSettings.get());
    }
    FormTag =
        std::make_unique<TFormTag>(settings, context.RecorderState, context.RecorderState, context.user);
    FormTag->useEdition(context.edition);
    FormMode = std::make_unique<TFormMode>(
        settings, [](const std::string& name) { return ::Form4().pixmap(QString::fromStdString(name)); },
        Form1.get());
    FormPlayer = std::make_unique<TFormPlayer>(
        settings, context.RecorderState, context.RecorderState, *context.transport, Form1.get(),
        context.edition.features.hintWindow ? FormHint.get() : nullptr);
    FormPlayer->useEdition(context.edition);
    FormBoost = std::make_unique<TFormBoost>(settings, Form1.get());
    // Delete in the player: the player has closed itself; the list asks and deletes.
    QObject::connect(FormPlayer.get(), &TFormPlayer::deleteRequested, Form2.get(),
                     [this] { Form2->DeleteSelected(); });
    Form2->peers.convertForm = FormConvert.get();
}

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
    if (FormClassicSettings) return FormClassicSettings.get();
    return FormRecSettings.get();
}

void Windows::connectFileList() {
    FileListPeers& peers = Form2->peers;
    peers.openAndPlay = [this] { Form1->OpenAndPlay(); };
    peers.showPlayer = [this] {
        if (!context.RecorderState.PlayerOpen) player().show();
    };
    peers.closePlayer = [this] { player().ClosePlayer(); };
    peers.stopPlayback = [this] { player().StopPlayback(); };
    peers.releasePlayerStream = [this] { player().FreeStream(); };
    peers.clearTag = [this] { tagEditor().ClearForNewFile(); };
    peers.fileSelected = [this] {
        tagEditor().FileSelected();
        player().setPropertiesText(Form2->properties().PropertiesText);
    };
    peers.showHideTag = [this] { tagEditor().ShowHide(Form2.get()); };
    peers.mainWindow = Form1.get();
    QObject::connect(context.transport.get(), &Transport::fileListStale, Form2.get(),
                     [this] { Form2->RefreshFileList(); });
    QObject::connect(context.transport.get(), &Transport::currentFileSaved, Form2.get(),
                     [this] { Form2->SelectFile(); });
}
