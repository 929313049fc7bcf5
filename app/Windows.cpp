#include "app/Windows.h"

#include "app/DataPaths.h"
#include "app/Main.h"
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

ProgramContext::ProgramContext()
    : shell(createLinuxShellServices()), server(createPulseSoundServer("Tessivox")),
      waveIn(createPulseWaveIn()),
      capture(std::make_unique<CaptureEngine>(AppSettings, RecorderState, *waveIn)),
      sinks(std::make_unique<Sinks>(AppSettings, RecorderState)),
      transport(std::make_unique<Transport>(AppSettings, RecorderState, *capture, *sinks, user)),
      device(std::make_unique<RecordingDevice>(RecorderState, *server, *capture, user)) {
    // The sound settings tool that this program opened closes when a recording starts.
    QObject::connect(transport.get(), &Transport::recordingStarts, transport.get(),
                     [shell = shell.get()] { shell->closeSoundSettings(); });
}

ProgramContext::~ProgramContext() {
    // The engine goes before the audio layer it uses.
    device.reset();
    transport.reset();
    sinks.reset();
    capture.reset();
    waveIn.reset();
    server.reset();
}

Result ProgramContext::endSession() {
    return ::endSession(*transport, *capture, AppSettings, settingsLocation, user);
}

Windows::Windows(int argc, char** argv) {
    // A renamed copy goes by its own name: its settings file and its restart follow its file.
    // Read once at the start, so a restart after the file was replaced (an upgrade) runs the new one.
    const ProgramFile program = ProgramFileAt(programFile());
    context.programPath = program.path;
    context.programFolder = program.folder;
    for (int i = 0; i < argc; ++i)
        context.arguments.emplace_back(argv[i]);
    context.settingsLocation = SettingsLocationOf(program);
}

Windows::~Windows() {
    // Destruction in reverse order of creation; the main window goes last.
    FormBoost.reset();
    FormPlayer.reset();
    FormHint.reset();
    FormMode.reset();
    FormTag.reset();
    FormRecSettings.reset();
    FormConvert.reset();
    FormAbout.reset();
    Form2.reset();
    Form1.reset();
}

void Windows::createAll() {
    auto& settings = context.AppSettings;
    Form1 = std::make_unique<TForm1>(context, *this);
    context.user.setOwner(Form1.get());
    // The list's selection, rename, delete and move name the current file.
    Form2 = std::make_unique<TForm2>(
        settings, context.RecorderState, context.RecorderState,
        [this](const std::string& path) { context.transport->SetCurrentFile(path); }, context.user);
    FormAbout = std::make_unique<TFormAbout>(Form1.get());
    FormConvert = std::make_unique<TFormConvert>(settings, context.user);
    FormRecSettings = std::make_unique<TFormRecSettings>(
        settings, [this] { return context.capture->deviceFormatMask(); },
        [](int channels) {
            return wmaSupportedBitRates(
                44100, channels,
                {20000, 32000, 48000, 64000, 80000, 96000, 128000, 160000, 192000, 256000, 320000});
        },
        [](const std::string& name) { return ::Form4().pixmap(QString::fromStdString(name)); }, Form1.get());
    FormTag =
        std::make_unique<TFormTag>(settings, context.RecorderState, context.RecorderState, context.user);
    Form4 = &::Form4();
    FormMode = std::make_unique<TFormMode>(
        settings, [](const std::string& name) { return ::Form4().pixmap(QString::fromStdString(name)); },
        Form1.get());
    FormHint = std::make_unique<TFormHint>();
    FormPlayer = std::make_unique<TFormPlayer>(settings, context.RecorderState, context.RecorderState,
                                               *context.transport, Form1.get(), FormHint.get());
    FormBoost = std::make_unique<TFormBoost>(settings, Form1.get());
    connectFileList();
    Form1->windowsCreated();
    Form1->show();
}

void Windows::connectFileList() {
    FileListPeers& peers = Form2->peers;
    peers.openAndPlay = [this] { Form1->OpenAndPlay(); };
    peers.showPlayer = [this] {
        if (!context.RecorderState.PlayerOpen) FormPlayer->show();
    };
    peers.closePlayer = [this] { FormPlayer->ClosePlayer(); };
    peers.stopPlayback = [this] { FormPlayer->StopPlayback(); };
    peers.releasePlayerStream = [this] { FormPlayer->FreeStream(); };
    peers.clearTag = [this] { FormTag->ClearForNewFile(); };
    peers.fileSelected = [this] {
        FormTag->FileSelected();
        FormPlayer->setPropertiesText(Form2->properties().PropertiesText);
    };
    peers.showHideTag = [this] { FormTag->ShowHide(Form2.get()); };
    // Delete in the player: the player has closed itself; the list asks and deletes.
    QObject::connect(FormPlayer.get(), &TFormPlayer::deleteRequested, Form2.get(),
                     [this] { Form2->DeleteSelected(); });
    peers.convertForm = FormConvert.get();
    peers.mainWindow = Form1.get();
    QObject::connect(context.transport.get(), &Transport::fileListStale, Form2.get(),
                     [this] { Form2->RefreshFileList(); });
    QObject::connect(context.transport.get(), &Transport::currentFileSaved, Form2.get(),
                     [this] { Form2->SelectFile(); });
}
