// Changing the format in the format settings dialog reaches the recording: with a pipe source
// running at 96000 Hz the dialog offers 96 kHz, the user moves from MP3 to FLAC 96000 Hz, the
// main window's steps after the dialog (description, capture closed and reopened) run, and a
// recording through the transport yields a FLAC file at 96000 Hz holding exactly the samples
// written into the source.
#include "app/Transport.h"
#include "config/AppSettings.h"
#include "config/RecSettings.h"
#include "engine/Capture.h"
#include "engine/WavRecord.h"
#include "platform/SoundServer.h"
#include "platform/WaveIn.h"
#include "platform/WmaWriter.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/RecordingUserPort.h"
#include "tests/support/SpawnProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kRateHz = 96000;
constexpr int kBlockFrames = 9600; // 0.1 s at 96 kHz
constexpr int kBlocks = 12;

QApplication& application() {
    return testApplication("ui_test_format_change_96k");
}

// A signal no encoder or converter could produce by accident: each channel a different mix of a
// ramp, a slow sine and the frame number's bits, over most of the 16-bit range.
std::vector<int16_t> knownSignal(int frames) {
    std::vector<int16_t> samples(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const double sine = std::sin(2 * M_PI * 440.0 * i / kRateHz);
        samples[2 * size_t(i)] = static_cast<int16_t>(std::lround(20000 * sine) + (i % 97) * 13);
        samples[2 * size_t(i) + 1] = static_cast<int16_t>(((i * 7919) % 60001) - 30000);
    }
    return samples;
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

struct WavContents {
    int channels = 0, rateHz = 0, bits = 0;
    std::vector<int16_t> samples;
};

// The fmt and data chunks of a RIFF/WAVE file; false when the file is not one.
bool parseWav(const std::vector<uint8_t>& bytes, WavContents& out) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(&bytes[8], "WAVE", 4) != 0)
        return false;
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = le32(bytes, at + 4);
        const size_t body = at + 8;
        const size_t end = std::min(bytes.size(), body + size);
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && size >= 16) {
            out.channels = bytes[body + 2] | bytes[body + 3] << 8;
            out.rateHz = static_cast<int>(le32(bytes, body + 4));
            out.bits = bytes[body + 14] | bytes[body + 15] << 8;
            haveFormat = true;
        } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
            out.samples.resize((end - body) / 2);
            std::memcpy(out.samples.data(), &bytes[body], out.samples.size() * 2);
            return haveFormat;
        }
        at = body + size + (size & 1);
    }
    return false;
}

class FormatChangeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { application(); }
    void SetUp() override {
        m_user.onProcessEvents = [] { QCoreApplication::processEvents(); };
        ASSERT_TRUE(m_pulse.started()) << m_pulse.error();
        ASSERT_TRUE(m_server->connect());
        LoadSettings(m_settings, m_dir.file("velqoron.ini")); // no file: the fresh defaults
        m_settings.Folder = m_dir.path();
    }

    // Device 0's capabilities, read from the sound server as the program does.
    uint32_t sourceMask() {
        const std::vector<SourceInfo> sources = m_server->sources();
        return sources.empty() ? 0 : sources.front().formatMask;
    }

    PrivatePulse m_pulse{kRateHz};
    TempDir m_dir{"tessivox-96k"};
    std::unique_ptr<SoundServer> m_server = createPulseSoundServer("ui_test_format_change_96k");
    AppSettingsData m_settings;
    RecorderStateData m_state;
    RecordingUserPort m_user;
};

TEST_F(FormatChangeTest, FlacAt96kHzChosenInTheDialogRecordsExactSamples) {
    const uint32_t mask = sourceMask();
    ASSERT_EQ(mask, formatMaskForNativeRate(kRateHz));
    ASSERT_NE(mask & WaveFormatBits::k96S16, 0u);
    ASSERT_EQ(m_settings.Format, OutputFormat::Mp3);

    // The capture runs as at start-up, with the MP3 default's 44.1 kHz.
    std::unique_ptr<WaveIn> waveIn = createPulseWaveIn();
    CaptureEngine capture(m_settings, m_state, *waveIn);
    Sinks sinks(m_settings, m_state);
    Transport transport(m_settings, m_state, capture, sinks, m_user);
    m_user.showErrorsOf(capture);
    m_user.showErrorsOf(transport);
    int blocksWritten = 0;
    QObject::connect(&capture, &CaptureEngine::blockRecorded, [&] { ++blocksWritten; });
    capture.setDeviceFormatMask(mask);
    capture.OpenCapture();
    ASSERT_TRUE(m_state.CaptureOpen) << (m_user.messages.empty() ? "" : m_user.messages.front());
    EXPECT_EQ(capture.params().captureRateHz, 44100);

    // The user shows the FLAC tab, picks 96000 and closes the dialog.
    std::vector<QString> dialogMessages;
    RecordingUserPort dialogUser;
    dialogUser.onMessage = [&](const std::string& text, const std::string&) {
        dialogMessages.push_back(QString::fromStdString(text));
    };
    TFormRecSettings dialog(
        m_settings, dialogUser, [this] { return sourceMask(); },
        [](int channels) {
            return wmaSupportedBitRates(44100, channels,
                                        {32000, 48000, 64000, 96000, 128000, 160000, 192000});
        });
    dialog.show();
    dialog.PControlFormat->setCurrentWidget(dialog.TSheetFLAC);
    const int index = dialog.CBoxSpsFlac->findText("96000");
    ASSERT_GE(index, 0) << "96 kHz is not offered";
    dialog.CBoxSpsFlac->setCurrentIndex(index);
    emit dialog.CBoxSpsFlac->activated(index);
    dialog.BitBtnOK->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialogMessages.empty());

    // What the main window does after the dialog has closed.
    EXPECT_EQ(DescribeFormat(m_settings).text, "FLAC 96000Hz 16bit stereo");
    capture.CloseCapture();
    QCoreApplication::processEvents();
    capture.OpenCapture();
    ASSERT_TRUE(m_state.CaptureOpen);
    EXPECT_EQ(capture.params().captureRateHz, kRateHz);
    EXPECT_EQ(capture.params().CaptureBlockFrames, kBlockFrames);

    transport.StartRecording();
    ASSERT_TRUE(m_state.Recording);
    const std::string file = m_state.CurrentFile;
    EXPECT_EQ(file, m_dir.file("record001.flac"));
    const std::vector<int16_t> signal = knownSignal(kBlocks * kBlockFrames);
    ASSERT_TRUE(m_pulse.writeFrames(signal.data(), signal.size() / 2));

    // The recording timer's work, until every block has gone to the sink (the limit only stops a
    // run that would otherwise never end).
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (blocksWritten < kBlocks && std::chrono::steady_clock::now() < giveUp) {
        capture.DrainCapture();
        transport.RecordTick();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(blocksWritten, kBlocks);
    transport.StopCommand();
    EXPECT_FALSE(m_state.Recording);
    EXPECT_TRUE(m_user.messages.empty()) << m_user.messages.front();

    const std::string decoded = m_dir.file("decoded.wav");
    const ProcessOutput flac = runProcess({"flac", "-d", "-f", "-s", "-o", decoded, file});
    ASSERT_EQ(flac.exitCode, 0) << flac.output;
    WavContents wav;
    ASSERT_TRUE(parseWav(readBytes(decoded), wav));
    EXPECT_EQ(wav.rateHz, kRateHz);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.bits, 16);
    ASSERT_EQ(wav.samples.size(), signal.size());
    EXPECT_TRUE(wav.samples == signal) << "the decoded samples differ from those written";
    capture.CloseCapture();
}

} // namespace
