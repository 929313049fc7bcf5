// The transport commands over the real capture engine and WAV sink: a fake wave input supplies
// blocks, the files land in a temporary folder, and a fake clock drives threshold mode.
#include "app/TimeText.h"
#include "app/Transport.h"
#include "classic/ClassicEdition.h"
#include "tests/support/FakeWaveIn.h"
#include "tests/support/RecordingUserPort.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kBlockBytes = 17640; // 0.1 s of 44100 Hz 16-bit stereo
constexpr int16_t kLoud = 20000;   // above the 50 % threshold
constexpr int16_t kQuiet = 0;
const char* const kNoDeviceText = "no recording device is enabled";

class TransportTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        settings.Folder = dir.path();
        settings.Format = OutputFormat::Wav;
        settings.BoostFactor = 1.0f;
        settings.ThresholdLevel = 50;
        settings.ReleaseTime = 1;
        capture.setDeviceFormatMask(0xFFFFF);
        capture.OpenCapture();
        ASSERT_TRUE(state.CaptureOpen);
        transport.isCdRomFolder = [this] { return onCdRom; };
        QObject::connect(&transport, &Transport::fileListStale, [this] { log.push_back("refresh"); });
        QObject::connect(&transport, &Transport::currentFileSaved, [this] { log.push_back("select"); });
        QObject::connect(&transport, &Transport::timeReset, [this] { log.push_back("time"); });
        user.showErrorsOf(capture);
        user.showErrorsOf(transport);
        transport.clockSeconds = [this] { return nowSeconds; };
    }

    // One timer tick per block: the block arrives, is drained, the clock moves on by a hair over
    // 0.1 s (so that ten ticks always make a release of 1 s run out) and the tick's work runs.
    void ticks(int16_t left, int count = 1) {
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(waveIn.fillConstant(left, left));
            ASSERT_EQ(capture.DrainCapture(), 1);
            nowSeconds += 0.1000001;
            transport.RecordTick();
        }
    }

    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename().string().front() != '.') // a recording's hidden mark
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Bytes after the 44-byte header, or -1 when the file does not exist.
    long long dataBytes(const std::string& name) const {
        std::error_code ec;
        const auto size = fs::file_size(dir.file(name), ec);
        return ec ? -1 : static_cast<long long>(size) - 44;
    }
    size_t count(const std::string& what) const {
        return static_cast<size_t>(std::count(log.begin(), log.end(), what));
    }

    TempDir dir{"tessivox-transport"};
    AppSettingsData settings;
    RecorderStateData state;
    QueueFakeWaveIn waveIn;
    RecordingUserPort user;
    CaptureEngine capture{settings, state, waveIn};
    Sinks sinks{settings, state};
    Transport transport{settings, state, capture, sinks, user};
    bool onCdRom = false;
    double nowSeconds = 100;
    std::vector<std::string> log; // the signals to the windows, in order
};

struct RefusalCase {
    const char* name;
    bool classic; // the earlier edition's words and checks
    bool noDevice, cdRom;
    uint32_t formatMask; // 0x7FF: no 16-bit stereo at 44.1 kHz
    const char* message;
};

const char* const kUnusableMic = "默认音频录制设备:Mic\r无法使用!请安装另一个设备:";

const RefusalCase kRefusals[] = {
    {"NoDevice", false, true, false, 0xFFFFF, kNoDeviceText},
    {"CdRomFolder", false, false, true, 0xFFFFF, "无法保存到CD-ROM驱动器！"},
    {"NoDeviceIsToldFirst", false, true, true, 0xFFFFF, kNoDeviceText},
    {"ClassicCdRomFolder", true, false, true, 0xFFFFF, "无法保存到CDROM设备"},
    {"ClassicUnusableSource", true, false, false, 0x7FF, kUnusableMic},
    {"ClassicUnusableSourceIsToldBeforeTheCdRom", true, false, true, 0x7FF, kUnusableMic},
};

class StartRefusalTest : public TransportTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(StartRefusalTest, ShowsWhyAndRecordsNothing) {
    const RefusalCase& c = GetParam();
    if (c.classic) transport.setEdition(ClassicEdition());
    state.NoDevice = c.noDevice;
    state.SourceText = kNoDeviceText;
    state.DefaultDeviceName = "Mic";
    capture.setDeviceFormatMask(c.formatMask);
    onCdRom = c.cdRom;
    transport.StartRecording();
    EXPECT_EQ(user.messages, std::vector<std::string>{c.message});
    EXPECT_FALSE(state.Recording);
    EXPECT_FALSE(sinks.isOpen());
    EXPECT_EQ(state.CurrentFile, "");
    ticks(kLoud, 2);
    EXPECT_TRUE(files().empty());
}

// Only an edition with words for it tells of a source it cannot capture from, and only while
// one is bound.
TEST_F(TransportTest, UnusableSourceText) {
    struct Case {
        bool classic;
        uint32_t formatMask;
        const char* device;
        const char* text;
    };
    const Case cases[] = {
        {true, 0x7FF, "Mic", kUnusableMic}, {true, 0x800, "Mic", ""},  {true, 0x7FF, "", ""},
        {false, 0x7FF, "Mic", ""},          {false, 0x800, "Mic", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.classic << " " << c.formatMask << " " << c.device);
        transport.setEdition(c.classic ? ClassicEdition() : StandardEdition());
        capture.setDeviceFormatMask(c.formatMask);
        state.DefaultDeviceName = c.device;
        EXPECT_EQ(transport.UnusableSourceText(), c.text);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, StartRefusalTest, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<RefusalCase>& caseInfo) {
                             return caseInfo.param.name;
                         });

TEST_F(TransportTest, RecordWhileRecordingKeepsTheSameFile) {
    transport.StartRecording();
    ticks(1000, 2);
    transport.StartRecording(); // the Record button or F5 again
    ticks(1000, 1);
    EXPECT_EQ(files(), std::vector<std::string>{"record001.wav"});
    transport.StopCommand();
    EXPECT_EQ(dataBytes("record001.wav"), 3 * kBlockBytes);
}

// Every new file takes the name template's name, the next one the next free number; a template
// that cannot make names, and the earlier edition, give the numbered names.
TEST_F(TransportTest, NewFilesFollowTheNameTemplate) {
    struct Case {
        const char* nameTemplate;
        bool earlierEdition;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"talk-{n}", false, "talk-001.wav", "talk-002.wav"},
        {"talk", false, "talk.wav", "talk-2.wav"},
        {"talk?{n}", false, "record001.wav", "record002.wav"},
        {"talk-{n}", true, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.nameTemplate) + (c.earlierEdition ? " (earlier edition)" : ""));
        for (const auto& entry : fs::directory_iterator(dir.path()))
            fs::remove(entry.path());
        settings.NameTemplate = c.nameTemplate;
        transport.setEdition(c.earlierEdition ? ClassicEdition() : StandardEdition());
        std::vector<std::string> names;
        for (int i = 0; i < 2; ++i) {
            transport.StartRecording();
            ticks(kQuiet, 2);
            names.push_back(fs::path(state.CurrentFile).filename().string());
            transport.StopRecording();
        }
        if (c.earlierEdition) {
            EXPECT_EQ(names[0].rfind("talk", 0), std::string::npos) << names[0];
            EXPECT_NE(names[0], names[1]);
        } else {
            EXPECT_EQ(names, (std::vector<std::string>{c.first, c.second}));
        }
    }
}

TEST_F(TransportTest, NormalModeClearsAnEarlierPauseAndWritesAtOnce) {
    transport.HotkeyPause(); // F7 before Record
    ASSERT_TRUE(state.Paused);
    transport.StartRecording();
    EXPECT_TRUE(state.Recording);
    EXPECT_FALSE(state.Paused);
    EXPECT_TRUE(sinks.isOpen());
    EXPECT_EQ(state.CurrentFile, dir.file("record001.wav"));
    ticks(1000, 2);
    EXPECT_EQ(dataBytes("record001.wav"), 2 * kBlockBytes);
    EXPECT_NEAR(state.ElapsedSeconds, 0.2f, 1e-4f);
}

struct ThresholdStartCase {
    const char* name;
    int32_t action;
    bool paused, sinkOpen, fileExists;
};

const ThresholdStartCase kThresholdStarts[] = {
    {"PauseAndResume", 1, true, true, true},
    {"NewFile", 2, true, false, false},
    {"Stop", 3, true, true, true},
    {"UnknownActionZero", 0, false, false, false},
    {"UnknownActionSeven", 7, false, false, false},
};

class ThresholdStartTest : public TransportTest, public testing::WithParamInterface<ThresholdStartCase> {};

// Quiet blocks after the start: the waiting modes stay paused, and nothing reaches a file.
TEST_P(ThresholdStartTest, StartsWaitingWithOrWithoutTheFile) {
    const ThresholdStartCase& c = GetParam();
    settings.ThresholdOn = true;
    settings.ThresholdAction = c.action;
    transport.StartRecording();
    EXPECT_TRUE(state.Recording);
    EXPECT_EQ(state.Paused, c.paused);
    EXPECT_EQ(sinks.isOpen(), c.sinkOpen);
    EXPECT_EQ(state.CurrentFile, dir.file("record001.wav")); // named even before the file exists
    EXPECT_EQ(fs::exists(state.CurrentFile), c.fileExists);

    ticks(kQuiet, 3);
    if (c.action == 0 || c.action == 7) ticks(kLoud, 3); // an unknown action ignores the level too
    EXPECT_TRUE(state.Recording);
    EXPECT_EQ(state.Paused, c.paused);
    EXPECT_EQ(dataBytes("record001.wav"), c.fileExists ? 0 : -1);
    EXPECT_EQ(files().size(), c.fileExists ? 1u : 0u);

    transport.StopCommand();
    EXPECT_FALSE(state.Recording);
    EXPECT_TRUE(files().empty()); // an empty WAV is not kept
    EXPECT_EQ(state.CurrentFile, "");
    EXPECT_EQ(count("refresh"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, ThresholdStartTest, testing::ValuesIn(kThresholdStarts),
                         [](const testing::TestParamInfo<ThresholdStartCase>& caseInfo) {
                             return caseInfo.param.name;
                         });

TEST_F(TransportTest, StopCommandResetsTheTimeWhetherRecordingOrNot) {
    for (const bool recording : {true, false}) {
        SCOPED_TRACE(recording);
        log.clear();
        if (recording) {
            transport.StartRecording();
            ticks(1000, 3);
            ASSERT_NEAR(state.ElapsedSeconds, 0.3f, 1e-4f);
        } else {
            state.ElapsedSeconds = 4.5f;
        }
        state.Paused = true;
        transport.StopCommand();
        EXPECT_FALSE(state.Recording);
        EXPECT_FALSE(state.Paused);
        EXPECT_EQ(state.ElapsedSeconds, 0.0f);
        EXPECT_EQ(TimeText(state.ElapsedSeconds), "0:00:00.0");
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), "time");
        EXPECT_EQ(count("time"), 1u);
    }
}

// A sink that cannot open (here a WAV in a folder that is gone), at the start or when threshold
// mode begins a new file, ends the recording and leaves neither Recording nor the waiting pause
// behind.
TEST_F(TransportTest, SinkThatCannotOpenLeavesNoHalfState) {
    settings.Folder = dir.file("gone");
    settings.ReleaseTime = 0; // action 2 reaches the file split in the same tick: no resuming
    for (const int32_t action : {0, 1, 2, 3}) {
        SCOPED_TRACE(action);
        user.messages.clear();
        settings.ThresholdOn = action != 0;
        settings.ThresholdAction = action;
        transport.StartRecording();
        if (action == 2) { // the file opens with the first loud tick
            EXPECT_TRUE(state.Recording);
            ticks(kLoud);
        }
        EXPECT_FALSE(state.Recording);
        EXPECT_FALSE(state.Paused);
        EXPECT_FALSE(sinks.isOpen());
        ASSERT_EQ(user.messages.size(), 1u);
        EXPECT_EQ(user.messages[0].rfind("Could not create " + dir.file("gone/record001.wav"), 0), 0u)
            << user.messages[0];
        EXPECT_EQ(transport.StatusWord(), "Monitoring");
        EXPECT_EQ(transport.MinimizedTitle(), "Monitoring");
    }
}

struct StopOutcomeCase {
    const char* name;
    int blocks;
    bool kept;
};

const StopOutcomeCase kStopOutcomes[] = {{"NoBlockLeavesNoFile", 0, false}, {"BlocksAreListed", 2, true}};

class StopOutcomeTest : public TransportTest, public testing::WithParamInterface<StopOutcomeCase> {};

TEST_P(StopOutcomeTest, ListsAndSelectsOnlyAKeptFile) {
    const StopOutcomeCase& c = GetParam();
    transport.StartRecording();
    const std::string file = state.CurrentFile;
    ticks(1000, c.blocks);
    transport.StopCommand();
    EXPECT_EQ(fs::exists(file), c.kept);
    EXPECT_EQ(state.CurrentFile, c.kept ? file : "");
    const std::vector<std::string> expected =
        c.kept ? std::vector<std::string>{"refresh", "select", "time"} : std::vector<std::string>{"time"};
    EXPECT_EQ(log, expected);
}

INSTANTIATE_TEST_SUITE_P(Table, StopOutcomeTest, testing::ValuesIn(kStopOutcomes),
                         [](const testing::TestParamInfo<StopOutcomeCase>& caseInfo) {
                             return caseInfo.param.name;
                         });

struct PauseCase {
    const char* name;
    bool recording, thresholdOn, pausedBefore;
    bool pausedAfterButton, pausedAfterHotkey;
};

const PauseCase kPauses[] = {
    {"IdleButtonIgnored", false, false, false, false, true},
    {"IdlePausedButtonIgnored", false, false, true, true, false},
    {"RecordingPauses", true, false, false, true, true},
    {"RecordingResumes", true, false, true, false, false},
    {"ThresholdButtonIgnored", true, true, true, true, false},
    {"ThresholdWritingButtonIgnored", true, true, false, false, true},
};

class PauseTest : public TransportTest, public testing::WithParamInterface<PauseCase> {};

TEST_P(PauseTest, ButtonOnlyInNormalRecordingHotkeyAlways) {
    const PauseCase& c = GetParam();
    settings.ThresholdOn = c.thresholdOn;
    state.Recording = c.recording;
    state.Paused = c.pausedBefore;
    transport.PauseButton();
    EXPECT_EQ(state.Paused, c.pausedAfterButton);
    state.Paused = c.pausedBefore;
    transport.HotkeyPause();
    EXPECT_EQ(state.Paused, c.pausedAfterHotkey);
    state.Recording = false;
}

INSTANTIATE_TEST_SUITE_P(Table, PauseTest, testing::ValuesIn(kPauses),
                         [](const testing::TestParamInfo<PauseCase>& caseInfo) {
                             return caseInfo.param.name;
                         });

TEST_F(TransportTest, PauseButtonStopsWritingUntilResumed) {
    transport.StartRecording();
    ticks(1000, 2);
    transport.PauseButton();
    ticks(1000, 3);
    transport.PauseButton();
    ticks(1000, 1);
    EXPECT_EQ(dataBytes("record001.wav"), 3 * kBlockBytes);
    EXPECT_NEAR(state.ElapsedSeconds, 0.3f, 1e-4f);
}

struct StatusCase {
    bool recording, paused, thresholdOn;
    const char* word;
};

TEST_F(TransportTest, StatusWordTable) {
    const StatusCase cases[] = {
        {false, false, false, "Monitoring"}, {true, false, false, "Recording"}, {true, true, false, "Pause"},
        {true, true, true, "Recording"},     {true, false, true, "Recording"},  {false, true, false, "Pause"},
        {false, true, true, "Monitoring"},
    };
    for (const StatusCase& c : cases) {
        state.Recording = c.recording;
        state.Paused = c.paused;
        settings.ThresholdOn = c.thresholdOn;
        EXPECT_EQ(transport.StatusWord(), c.word) << c.recording << c.paused << c.thresholdOn;
    }
    state.Recording = false;
}

struct TitleCase {
    bool recording, paused, playing;
    float elapsedSeconds;
    const char* title;
};

TEST_F(TransportTest, MinimizedTitleTable) {
    const TitleCase cases[] = {
        {false, false, false, 0, "Monitoring"},
        {true, false, false, 75.3f, "0:01:15.3 Stop-F9"},
        {true, true, false, 75.3f, "Pause"},
        {false, false, true, 0, "Playing"},
        {true, false, true, 75.3f, "0:01:15.3 Stop-F9"},
        {false, true, true, 0, "Pause"}, // the player's pause shares the flag
    };
    for (const TitleCase& c : cases) {
        state.Recording = c.recording;
        state.Paused = c.paused;
        state.Playing = c.playing;
        state.ElapsedSeconds = c.elapsedSeconds;
        EXPECT_EQ(transport.MinimizedTitle(), c.title) << c.recording << c.paused << c.playing;
    }
    state.Recording = false;
}

// F7 while action 2 waits without a file: the blocks drained unpaused have no sink to go to and
// must vanish; the next loud tick still starts the first file normally.
TEST_F(TransportTest, HotkeyResumeWithoutAFileWritesNothing) {
    settings.ThresholdOn = true;
    settings.ThresholdAction = 2;
    transport.StartRecording();
    transport.HotkeyPause();
    ASSERT_FALSE(state.Paused);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(waveIn.fillConstant(kLoud, kLoud));
        ASSERT_EQ(capture.DrainCapture(), 1);
    }
    EXPECT_TRUE(files().empty());
    EXPECT_FALSE(sinks.isOpen());

    ticks(kLoud); // the release ran out long ago: back to waiting
    EXPECT_TRUE(state.Recording);
    EXPECT_TRUE(state.Paused);
    EXPECT_TRUE(files().empty());
    ticks(kLoud);    // opens the first file
    ticks(kLoud, 2); // written
    EXPECT_EQ(files(), std::vector<std::string>{"record001.wav"});
    EXPECT_EQ(dataBytes("record001.wav"), 2 * kBlockBytes);
    EXPECT_TRUE(user.messages.empty());
}

// A Stop (button or F9) that arrives while the threshold step lets events run ends the recording
// for good: the step must not put it back into waiting, and later sound opens no file.
struct StopDuringEventsCase {
    const char* name;
    float releaseSeconds;
    int loudTicksBeforeStop; // the Stop comes with the event pass of the tick after these
    int16_t stopTickLevel;
    std::vector<std::string> filesLeft;
};

const StopDuringEventsCase kStopsDuringEvents[] = {
    // The file closes after the release and events run before waiting resumes.
    {"WhileTheFileCloses", 1, 6, kQuiet, {"record001.wav"}},
    // The new file is open and events run before writing begins; a release of 0 (a
    // hand-edited settings file) would close it again in the same tick.
    {"WhileTheNewFileOpens", 0, 0, kLoud, {}},
};

class StopDuringEventsTest : public TransportTest,
                             public testing::WithParamInterface<StopDuringEventsCase> {};

TEST_P(StopDuringEventsTest, EndsTheRecordingForGood) {
    const StopDuringEventsCase& c = GetParam();
    settings.ThresholdOn = true;
    settings.ThresholdAction = 2;
    settings.ReleaseTime = c.releaseSeconds;
    transport.StartRecording();
    ticks(kLoud, c.loudTicksBeforeStop);
    bool stopPending = true;
    user.onProcessEvents = [&] {
        if (!stopPending) return;
        stopPending = false;
        transport.StopCommand();
    };
    for (int i = 0; i < 20 && stopPending; ++i)
        ticks(c.stopTickLevel);
    ASSERT_FALSE(stopPending) << "the threshold step never let events run";
    EXPECT_FALSE(state.Recording);
    EXPECT_FALSE(state.Paused);
    EXPECT_EQ(state.ElapsedSeconds, 0.0f);

    ticks(kLoud, 15);
    EXPECT_FALSE(state.Recording);
    EXPECT_FALSE(sinks.isOpen());
    EXPECT_EQ(files(), c.filesLeft);
    EXPECT_EQ(state.ElapsedSeconds, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Table, StopDuringEventsTest, testing::ValuesIn(kStopsDuringEvents),
                         [](const testing::TestParamInfo<StopDuringEventsCase>& caseInfo) {
                             return caseInfo.param.name;
                         });

} // namespace

namespace {

// What the capture could not deliver, and an input that stops for good: the recording is told
// once, and one that loses its input ends with its file complete.
struct InputTroubleCase {
    const char* name;
    uint64_t droppedBytes;
    uint64_t overflows;
    bool inputFails;
    std::vector<std::string> messages;
};

const InputTroubleCase kInputTroubleCases[] = {
    {"NothingLost", 0, 0, false, {}},
    {"BytesDropped",
     264600,
     0,
     false,
     {"1.5 s of sound were lost during the recording: the computer did not keep up with the capture"}},
    {"OverflowsOnly",
     0,
     2,
     false,
     {"Some sound was lost during the recording: the computer did not keep up with the capture"}},
    {"InputFails",
     0,
     0,
     true,
     {"The sound server went away: the recording was stopped and its file completed"}},
};

class InputTroubleTest : public TransportTest, public testing::WithParamInterface<InputTroubleCase> {};

TEST_P(InputTroubleTest, TellsOnceAndKeepsTheFile) {
    static int argc = 1;
    static char name[] = "test_transport";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv); // for the message sent through the event loop
    const InputTroubleCase& c = GetParam();
    transport.StartRecording();
    ticks(kQuiet, 5);
    waveIn.dropped = c.droppedBytes;
    waveIn.overflowCount = c.overflows;
    waveIn.inputFailed = c.inputFails;
    ticks(kQuiet, 1);
    EXPECT_EQ(state.Recording, !c.inputFails);
    EXPECT_EQ(state.CaptureOpen, !c.inputFails);
    transport.StopRecording();
    QCoreApplication::processEvents();
    EXPECT_EQ(user.messages, c.messages);
    EXPECT_EQ(dataBytes("record001.wav"), 6 * kBlockBytes);

    // The next recording counts afresh.
    if (c.inputFails) return;
    transport.StartRecording();
    ticks(kQuiet, 2);
    transport.StopRecording();
    QCoreApplication::processEvents();
    EXPECT_EQ(user.messages, c.messages);
}

INSTANTIATE_TEST_SUITE_P(Cases, InputTroubleTest, testing::ValuesIn(kInputTroubleCases),
                         [](const testing::TestParamInfo<InputTroubleCase>& param) {
                             return param.param.name;
                         });

// Recordings that take in blocks from before their start, or go on in further files. Every block
// carries its number (1, 2, ... in the order the input delivered them) in each sample: quiet
// blocks as 100 + n, loud ones as 20000 + n, so the files tell exactly which blocks they hold.
class BlockScriptTest : public TransportTest {
protected:
    // Runs the script, one step per word: "S" Record, "X" Stop, "P" the Pause button, "q3" or
    // "L2" so many ticks of one quiet or loud block each, "d:qqL" one tick that drains several.
    void run(const std::string& script) {
        std::istringstream words(script);
        std::string word;
        while (words >> word) {
            if (word == "S") {
                transport.StartRecording();
            } else if (word == "X") {
                transport.StopRecording();
            } else if (word == "P") {
                transport.PauseButton();
            } else if (word.rfind("d:", 0) == 0) {
                drain(word.substr(2));
            } else {
                for (int i = 0; i < std::stoi(word.substr(1)); ++i)
                    drain(word.substr(0, 1));
            }
        }
    }
    void drain(const std::string& kinds) {
        for (const char kind : kinds) {
            ++m_number;
            const int16_t value = static_cast<int16_t>((kind == 'L' ? 20000 : 100) + m_number);
            ASSERT_TRUE(waveIn.fillConstant(value, value));
        }
        ASSERT_EQ(capture.DrainCapture(), static_cast<int>(kinds.size()));
        nowSeconds += 0.1000001 * double(kinds.size());
        transport.RecordTick();
    }
    // The numbers of the blocks a WAV file holds, in order; a block whose samples differ shows -1.
    std::vector<int> blockNumbers(const std::string& name) const {
        std::ifstream in(dir.file(name), std::ios::binary);
        std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::vector<int> numbers;
        for (size_t at = 44; at + kBlockBytes <= bytes.size(); at += kBlockBytes) {
            std::vector<int16_t> samples(kBlockBytes / 2);
            std::memcpy(samples.data(), bytes.data() + at, kBlockBytes);
            const bool even =
                std::all_of(samples.begin(), samples.end(), [&](int16_t v) { return v == samples[0]; });
            numbers.push_back(!even ? -1 : samples[0] >= 20000 ? samples[0] - 20000 : samples[0] - 100);
        }
        EXPECT_EQ((bytes.size() - 44) % kBlockBytes, 0u) << name;
        return numbers;
    }
    // Every kept file's block numbers, by file name.
    std::vector<std::vector<int>> everyFile() const {
        std::vector<std::vector<int>> all;
        for (const std::string& name : files())
            all.push_back(blockNumbers(name));
        return all;
    }

    int m_number = 0;
};

std::vector<int> numbers(int first, int last) {
    std::vector<int> range;
    for (int n = first; n <= last; ++n)
        range.push_back(n);
    return range;
}
std::vector<int> joined(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct PreRollCase {
    const char* name;
    float preRoll;
    int32_t thresholdAction; // 0: normal mode
    const char* script;
    std::vector<std::vector<int>> files;
};

// The release is 1 s: ten ticks after the last loud block, threshold mode waits again.
const PreRollCase kPreRollCases[] = {
    {"NoneByDefault", 0, 0, "q8 S q3 X", {numbers(9, 11)}},
    {"RecordBeginsWithTheSecondsBeforeThePress", 0.5f, 0, "q8 S q3 X", {numbers(4, 11)}},
    {"RecordSoonAfterTheStartTakesWhatThereIs", 1, 0, "q3 S q2 X", {numbers(1, 5)}},
    {"AUsersResumeGetsNone", 0.5f, 0, "S q2 P q4 P q2 X", {{1, 2, 7, 8}}},
    {"ASecondRecordingNeverRepeatsTheFirst", 0.5f, 0, "S q4 X q2 S q1 X", {numbers(1, 4), numbers(5, 7)}},
    {"ThresholdBeginsBeforeTheLoudBlock", 0.3f, 1, "S q6 L2 X", {numbers(4, 8)}},
    // Blocks 8 to 17 are written until the release runs out; the next resumption takes only
    // what no file holds yet.
    {"EveryResumptionWritesNoBlockTwice",
     0.3f,
     1,
     "S q6 L1 q15 L1 X",
     {joined(numbers(4, 17), numbers(20, 23))}},
    {"ResumptionsFollowEachOtherClosely", 0.5f, 1, "S q6 L1 q11 L1 X", {numbers(2, 19)}},
    // One tick drained a quiet block and three loud ones: the pre-roll counts from the first.
    {"ThresholdCountsFromTheFirstLoudBlockOfATick", 0.2f, 1, "S q3 d:qLLL q1 X", {numbers(3, 8)}},
    {"EachNewFileOfTheThreshold", 0.2f, 2, "S q4 L1 q10 q3 L1 X", {numbers(3, 15), numbers(17, 19)}},
    {"StopAfterTheFirstStretch", 0.2f, 3, "S q4 L1 q2 X", {numbers(3, 7)}},
};

class PreRollTest : public BlockScriptTest, public testing::WithParamInterface<PreRollCase> {};

TEST_P(PreRollTest, FilesHoldEveryBlockOnceFromThePreRollOn) {
    const PreRollCase& c = GetParam();
    settings.PreRollSeconds = c.preRoll;
    settings.ThresholdOn = c.thresholdAction != 0;
    settings.ThresholdAction = c.thresholdAction;
    run(c.script);
    EXPECT_EQ(everyFile(), c.files);
}

INSTANTIATE_TEST_SUITE_P(Cases, PreRollTest, testing::ValuesIn(kPreRollCases),
                         [](const testing::TestParamInfo<PreRollCase>& param) { return param.param.name; });

struct SplitCase {
    const char* name;
    float minutes, megabytes;
    uint64_t wavLimit; // data bytes a WAV file takes at most; 0: the format's own
    const char* taken; // a file already in the folder, or ""
    std::vector<std::string> names;
    std::vector<std::vector<int>> files;
    FilePartReason reason;
};

// A header and five blocks, with room to spare for the rounding of the setting.
constexpr float kFiveBlocksOfWav = float((44 + 5 * kBlockBytes + 100) / (1024.0 * 1024.0));

const SplitCase kSplitCases[] = {
    {"EveryMinutes",
     0.01f,
     0,
     0,
     "",
     {"record001.wav", "record002.wav", "record003.wav"},
     {numbers(1, 6), numbers(7, 12), {13}},
     FilePartReason::Minutes},
    {"EveryMegabytes",
     0,
     kFiveBlocksOfWav,
     0,
     "",
     {"record001.wav", "record002.wav", "record003.wav"},
     {numbers(1, 5), numbers(6, 10), numbers(11, 13)},
     FilePartReason::Megabytes},
    {"AtTheWavLimit",
     0,
     0,
     4 * kBlockBytes,
     "",
     {"record001.wav", "record002.wav", "record003.wav", "record004.wav"},
     {numbers(1, 4), numbers(5, 8), numbers(9, 12), {13}},
     FilePartReason::WavLimit},
    {"TheLimitComesBeforeTheSplit",
     0.01f,
     0,
     4 * kBlockBytes,
     "",
     {"record001.wav", "record002.wav", "record003.wav", "record004.wav"},
     {numbers(1, 4), numbers(5, 8), numbers(9, 12), {13}},
     FilePartReason::WavLimit},
    {"NextFreeNumber",
     0.01f,
     0,
     0,
     "record002.mp3",
     {"record001.wav", "record002.mp3", "record003.wav", "record004.wav"},
     {numbers(1, 6), {}, numbers(7, 12), {13}},
     FilePartReason::Minutes},
};

class SplitTest : public BlockScriptTest, public testing::WithParamInterface<SplitCase> {};

TEST_P(SplitTest, PartsFollowEachOtherWithoutAGap) {
    const SplitCase& c = GetParam();
    settings.SplitMinutes = c.minutes;
    settings.SplitMegabytes = c.megabytes;
    if (c.wavLimit != 0) sinks.setWavDataLimit(c.wavLimit);
    if (*c.taken) std::ofstream(dir.file(c.taken)) << "x";
    run("S q13");
    EXPECT_EQ(state.FilePart, static_cast<int>(c.files.size()) - (*c.taken ? 1 : 0));
    EXPECT_EQ(state.PartReason, c.reason);
    EXPECT_NEAR(state.ElapsedSeconds, 1.3f, 1e-4f); // one recording's time across its files
    run("X");
    EXPECT_EQ(files(), c.names);
    std::vector<std::vector<int>> held;
    for (const std::string& name : c.names)
        held.push_back(name == c.taken ? std::vector<int>{} : blockNumbers(name));
    EXPECT_EQ(held, c.files);
    EXPECT_GE(count("refresh"), c.files.size() - 1); // the list hears of every finished part

    // The next recording starts as its first file again.
    run("S q1");
    EXPECT_EQ(state.FilePart, 1);
    EXPECT_EQ(state.PartReason, FilePartReason::None);
    run("X");
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitTest, testing::ValuesIn(kSplitCases),
                         [](const testing::TestParamInfo<SplitCase>& param) { return param.param.name; });

TEST_F(BlockScriptTest, PreRollAndSplitTogether) {
    settings.PreRollSeconds = 0.3f;
    settings.SplitMinutes = 0.01f;
    run("q5 S q7 X");
    EXPECT_EQ(everyFile(), (std::vector<std::vector<int>>{numbers(3, 8), numbers(9, 12)}));
}

// Recordings that end without anyone asking say why, once; a stop the user gives says nothing.
TEST_F(TransportTest, ARecordingThatEndsByItselfSaysWhy) {
    static int argc = 1;
    static char name[] = "test_transport";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv); // for the messages sent through the event loop
    std::vector<std::string> ends;
    QObject::connect(&transport, &Transport::recordingEndedByItself,
                     [&](SelfStop why, const std::string& text, const std::string&) {
                         const char* kind = why == SelfStop::Threshold     ? "threshold"
                                            : why == SelfStop::WriteFailed ? "write"
                                                                           : "input";
                         ends.push_back(kind + (text.empty() ? std::string() : ": " + text));
                         EXPECT_FALSE(state.Recording);
                     });
    const auto endedOnce = [&](const std::string& start) {
        EXPECT_EQ(ends.size(), 1u);
        const bool matches = ends.size() == 1 && ends[0].rfind(start, 0) == 0;
        ends.clear();
        return matches;
    };

    transport.StartRecording();
    ticks(kLoud, 2);
    transport.StopCommand();
    settings.ThresholdOn = true;
    settings.ThresholdAction = 1; // pause and resume: the recording goes on
    transport.StartRecording();
    ticks(kLoud, 2);
    ticks(kQuiet, 15);
    transport.StopRecording();
    EXPECT_TRUE(ends.empty());

    settings.ThresholdAction = 3; // stop
    transport.StartRecording();
    ticks(kLoud, 2);
    ticks(kQuiet, 15);
    EXPECT_TRUE(endedOnce("threshold"));

    // The next file of a split cannot be opened.
    settings.ThresholdAction = 2;
    settings.ReleaseTime = 0;
    settings.Folder = dir.file("gone");
    transport.StartRecording();
    ticks(kLoud);
    EXPECT_TRUE(endedOnce("write: Could not create " + dir.file("gone/record001.wav")));

    settings.ThresholdOn = false;
    settings.Folder = dir.path();
    transport.StartRecording();
    ticks(kLoud, 2);
    waveIn.inputFailed = true;
    ticks(kQuiet);
    EXPECT_TRUE(endedOnce("input: The sound server went away"));
    QCoreApplication::processEvents();
    waveIn.inputFailed = false;
    capture.OpenCapture();

    // A full disk, for real where a small one can be mounted.
    const std::string small = dir.file("small");
    SmallDisk disk(small, "64k");
    if (!disk.mounted()) GTEST_SKIP() << "no small disk: " << disk.error();
    settings.Folder = small;
    transport.StartRecording();
    ticks(kLoud, 8);
    EXPECT_TRUE(endedOnce("write: Could not write to " + small + "/record001.wav"));
}

} // namespace
