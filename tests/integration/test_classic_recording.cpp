// The earlier edition's recordings end to end through the transport: the transport names the
// files 录制NNN and writes through the edition's recording path, which encodes MP3 with the real
// encoder library from the build's program folder, and writes WAV in halves of 20 buffers. Fake
// wave inputs stand for the monitoring capture and the recording's own input.
#include "app/Transport.h"
#include "classic/ClassicEdition.h"
#include "classic/ClassicRecording.h"
#include "engine/OutputFormats.h"
#include "tests/support/AudioProbe.h"
#include "tests/support/FakeWaveIn.h"
#include "tests/support/RecordingUserPort.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string programFolder() {
    const char* bin = std::getenv("TESSIVOX_BIN");
    return bin ? bin : "";
}

// A 440 Hz tone, so that the encoder has something to encode.
std::pair<int16_t, int16_t> tone(int frame) {
    const auto v = static_cast<int16_t>(8000 * std::sin(frame * 2 * M_PI * 440 / 44100));
    return {v, v};
}

class ClassicRecordingTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(programFolder().empty()) << "TESSIVOX_BIN names the folder of the encoder library";
        settings = ClassicSettingsLayout().defaults;
        settings.Folder = dir.path();
        capture.setDeviceFormatMask(0xFFFFF);
        capture.OpenCapture();
        ASSERT_TRUE(state.CaptureOpen);
        transport.setEdition(ClassicEdition());
        user.showErrorsOf(transport);
    }

    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Fills `buffers` buffers of the recording's input with the tone and runs one timer tick.
    void captureAndTick(int buffers) {
        for (int i = 0; i < buffers; ++i)
            ASSERT_TRUE(recordingInput.fillNext([this](int) { return tone(m_frame++); }));
        transport.RecordTick();
    }

    TempDir dir{"tessivox-classic-recording"};
    AppSettingsData settings;
    RecorderStateData state;
    QueueFakeWaveIn monitorInput, recordingInput;
    CaptureEngine capture{settings, state, monitorInput};
    ClassicRecordingPath path{settings, state, capture, recordingInput, programFolder()};
    RecordingUserPort user;
    Transport transport{settings, state, capture, path, user};
    int m_frame = 0;
};

TEST_F(ClassicRecordingTest, Mp3RecordingsAreNumberedAndDecodeToWhatWasCaptured) {
    ASSERT_EQ(settings.Format, OutputFormat::Mp3);
    transport.StartRecording();
    ASSERT_TRUE(state.Recording) << (user.messages.empty() ? "" : user.messages.front());
    EXPECT_EQ(state.CurrentFile, dir.file("录制001.mp3"));
    EXPECT_EQ(recordingInput.openedRateHz, 44100);
    // More full buffers than one tick may encode, then a few more: none is dropped.
    const int chunks = 40 + 25;
    captureAndTick(40);
    captureAndTick(25);
    EXPECT_TRUE(path.isMp3());
    const int64_t framesPerChunk = recordingInput.buffer(0).lengthBytes / 4; // the encoder's chunk
    transport.StopRecording();
    EXPECT_TRUE(user.messages.empty()) << user.messages.front();
    EXPECT_EQ(state.CurrentFile, dir.file("录制001.mp3"));

    const DecodedAudio decoded = decodeAudio(dir.file("录制001.mp3"));
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(decoded.rateHz, 44100);
    EXPECT_EQ(decoded.channels, 2);
    const int64_t captured = int64_t(chunks) * framesPerChunk;
    // The decoder adds the encoder's start delay and padding, never more than two frames' worth.
    EXPECT_GE(decoded.frames, captured);
    EXPECT_LE(decoded.frames, captured + 2 * 1152 + 576);

    transport.StartRecording();
    EXPECT_EQ(state.CurrentFile, dir.file("录制002.mp3"));
    captureAndTick(3);
    transport.StopRecording();
    fs::remove(dir.file("录制001.mp3"));
    transport.StartRecording();
    EXPECT_EQ(state.CurrentFile, dir.file("录制001.mp3"));
    transport.StopRecording();
}

TEST_F(ClassicRecordingTest, WithoutTheLibraryNothingIsRecordedAndTheUserIsTold) {
    TempDir emptyFolder{"tessivox-no-library"};
    ClassicRecordingPath pathWithoutLibrary{settings, state, capture, recordingInput, emptyFolder.path()};
    Transport noLibrary{settings, state, capture, pathWithoutLibrary, user};
    noLibrary.setEdition(ClassicEdition());
    user.showErrorsOf(noLibrary);
    noLibrary.StartRecording();
    EXPECT_FALSE(state.Recording);
    EXPECT_EQ(user.messages, std::vector<std::string>{"找不到 liblame_enc.so"});
    EXPECT_TRUE(files().empty());
    EXPECT_EQ(recordingInput.openCalls, 0); // the input is not even opened
    // The next recording in another format goes on as usual.
    settings.Format = OutputFormat::Wav;
    noLibrary.StartRecording();
    EXPECT_TRUE(state.Recording);
    noLibrary.StopRecording();
}

// The captured bytes go to the file unchanged: every full half at once, then at the stop the full
// buffers that are left, so nothing captured is lost and nothing half-filled is written.
TEST_F(ClassicRecordingTest, WavIsWrittenInHalvesAndCompletedAtTheStop) {
    settings.Format = OutputFormat::Wav;
    transport.StartRecording();
    ASSERT_TRUE(state.Recording);
    EXPECT_EQ(state.CurrentFile, dir.file("录制001.wav"));
    constexpr long long kBufferBytes = 4410 * 4;
    captureAndTick(19);
    EXPECT_EQ(fs::file_size(dir.file("录制001.wav")), 44u); // no half is full yet
    captureAndTick(6);
    EXPECT_EQ(fs::file_size(dir.file("录制001.wav")), 44u + 20 * kBufferBytes);
    recordingInput.fill(recordingInput.bufferCount() - 1, 0, false); // a partly filled buffer
    transport.StopRecording();
    EXPECT_EQ(fs::file_size(dir.file("录制001.wav")), 44u + 25 * kBufferBytes);
    const DecodedAudio decoded = decodeAudio(dir.file("录制001.wav"));
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(decoded.frames, 25 * 4410);
}

// Monitoring captures 44100 Hz stereo 16-bit whatever the WAV settings say: its blocks are never
// written, and an MP3 recording beside it captures at 44100 Hz anyway.
TEST_F(ClassicRecordingTest, MonitoringOpensAt44100HzStereo16BitWhateverTheSettings) {
    struct Case {
        OutputFormat format;
        int rateHz, channels, bits;
    } const cases[] = {{OutputFormat::Wav, 96000, 1, 8},
                       {OutputFormat::Wav, 11025, 2, 16},
                       {OutputFormat::Wav, 48000, 1, 16},
                       {OutputFormat::Wma, 22050, 1, 8},
                       {OutputFormat::Mp3, 96000, 1, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rateHz) + " Hz " + std::to_string(c.channels) + " ch " +
                     std::to_string(c.bits) + " bit");
        settings.Format = c.format;
        settings.SampleRate = c.rateHz;
        settings.Channels = c.channels;
        settings.BitsPerSample = uint16_t(c.bits);
        capture.CloseCapture();
        capture.OpenCapture();
        ASSERT_TRUE(state.CaptureOpen);
        EXPECT_EQ(monitorInput.openedRateHz, 44100);
        const CaptureParams& p = capture.params();
        EXPECT_EQ(p.captureRateHz, 44100);
        EXPECT_EQ(p.channels, 2);
        EXPECT_EQ(p.bitsPerSample, 16);
        EXPECT_EQ(p.CaptureBlockFrames, 4410);
        EXPECT_EQ(p.decimation, 1);
    }
}

// WAV and WMA recordings take the device over from monitoring: one input at a time, the display
// shows what the recording captures, a pause stops that input (the display and the time stand
// still), and monitoring comes back at the stop. An MP3 recording captures beside monitoring.
TEST_F(ClassicRecordingTest, WavAndWmaTakeTheDeviceOverAndPauseStopsTheirInput) {
    struct Case {
        OutputFormat format;
        bool takesDevice;
    } const cases[] = {{OutputFormat::Wav, true}, {OutputFormat::Wma, true}, {OutputFormat::Mp3, false}};
    TickClock::Clock::time_point now{};
    path.now = [&now] { return now; };
    int shown = 0;
    QObject::connect(&capture, &CaptureEngine::blockShown, [&shown] { ++shown; });
    for (const Case& c : cases) {
        SCOPED_TRACE(FormatExtension(c.format));
        settings.Format = c.format;
        const int monitorOpens = monitorInput.openCalls;
        transport.StartRecording();
        ASSERT_TRUE(state.Recording) << (user.messages.empty() ? "" : user.messages.front());
        EXPECT_TRUE(state.CaptureOpen);
        EXPECT_TRUE(recordingInput.isOpen());
        EXPECT_EQ(monitorInput.isOpen(), !c.takesDevice);

        // 2 s, then a pause of 5 s in which the source goes on delivering, then 1 s more.
        shown = 0;
        now += std::chrono::seconds(2);
        captureAndTick(3);
        EXPECT_EQ(shown, c.takesDevice ? 3 : 0);
        if (c.takesDevice) {
            EXPECT_GT(capture.values().LeftPeak, 7900.0f); // the tone, as captured
        }
        transport.PauseButton();
        transport.RecordTick();
        EXPECT_TRUE(recordingInput.stopped);
        now += std::chrono::seconds(5);
        captureAndTick(4);
        EXPECT_EQ(shown, c.takesDevice ? 3 : 0);
        EXPECT_FLOAT_EQ(state.ElapsedSeconds, 2.0f);
        transport.PauseButton();
        transport.RecordTick();
        now += std::chrono::seconds(1);
        captureAndTick(2);
        EXPECT_FALSE(recordingInput.stopped);
        EXPECT_EQ(shown, c.takesDevice ? 5 : 0);
        EXPECT_FLOAT_EQ(state.ElapsedSeconds, 3.0f);
        EXPECT_EQ(ClassicEdition().elapsedText(state.ElapsedSeconds), "00:00:03");

        transport.StopRecording();
        EXPECT_TRUE(user.messages.empty()) << user.messages.front();
        EXPECT_FALSE(recordingInput.isOpen());
        EXPECT_TRUE(monitorInput.isOpen());
        EXPECT_TRUE(state.CaptureOpen);
        EXPECT_EQ(monitorInput.openCalls, monitorOpens + (c.takesDevice ? 1 : 0));
        EXPECT_EQ(capture.params().channels, 2);
        EXPECT_EQ(capture.params().captureRateHz, 44100);
        const DecodedAudio decoded = decodeAudio(state.CurrentFile);
        ASSERT_TRUE(decoded.ok) << decoded.error;
        // What was captured while paused is not in the file.
        if (c.format == OutputFormat::Wav) {
            EXPECT_EQ(decoded.frames, 5 * 4410);
        }
    }
}

} // namespace
