// A recording end to end: a private PulseAudio daemon whose default source is a pipe, the real
// wave input, the capture engine, the transport and the sinks with the real encoders. The test
// writes a known signal into the pipe only after Record, drains and ticks like the 100 ms timer
// until every block reached the sink, stops, and checks the file against the conversion rules.
#include "app/Transport.h"
#include "platform/SoundServer.h"
#include "platform/WaveIn.h"
#include "tests/support/AudioProbe.h"
#include "tests/support/FakeWaveIn.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/RecordingUserPort.h"
#include "tests/support/SpawnProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kGuard = std::chrono::seconds(60); // only ends a test that would hang otherwise

// Full-range pseudo-random samples, different on each channel, so that any lost, repeated,
// reordered or wrongly converted frame changes the file.
int16_t noise(uint32_t i) {
    i ^= i >> 16;
    i *= 0x7feb352du;
    i ^= i >> 15;
    i *= 0x846ca68bu;
    i ^= i >> 16;
    return static_cast<int16_t>(i & 0xFFFF);
}
std::pair<int16_t, int16_t> noiseFrame(int frame) {
    const auto i = static_cast<uint32_t>(frame);
    return {noise(2 * i), noise(2 * i + 1)};
}
// A 1 kHz tone at 61 % of full scale: loud for a threshold of 50 %.
std::pair<int16_t, int16_t> toneFrame(int frame) {
    const auto v = static_cast<int16_t>(std::lround(20000 * std::sin(2 * M_PI * 1000.0 * frame / 44100)));
    return {v, static_cast<int16_t>(-v)};
}
std::pair<int16_t, int16_t> silentFrame(int) {
    return {0, 0};
}

std::vector<int16_t> interleaved(const FrameSource& signal, int firstFrame, int frames) {
    std::vector<int16_t> samples(static_cast<size_t>(frames) * 2);
    for (int k = 0; k < frames; ++k) {
        const auto [l, r] = signal(firstFrame + k);
        samples[2 * static_cast<size_t>(k)] = l;
        samples[2 * static_cast<size_t>(k) + 1] = r;
    }
    return samples;
}

// The conversion rule on its own: boost in single precision, clip at +-32767, round halves to
// even; mono is the rounded mean; 8-bit is the high byte plus 128.
int16_t boosted(int16_t sample, float factor) {
    float v = static_cast<float>(sample) * factor;
    if (v >= 32767.0f) v = 32767.0f;
    if (v < -32767.0f) v = -32767.0f;
    return static_cast<int16_t>(std::nearbyint(v));
}
void putSample(std::vector<uint8_t>& out, int16_t s, bool eightBit) {
    const auto u = static_cast<uint16_t>(s);
    if (eightBit) {
        out.push_back(static_cast<uint8_t>(((u >> 8) + 128) & 0xFF));
    } else {
        out.push_back(static_cast<uint8_t>(u & 0xFF));
        out.push_back(static_cast<uint8_t>(u >> 8));
    }
}

struct OutputShape {
    int captureBlockFrames; // capture rate / 10
    int decimation;         // 1, 2 (22050 Hz) or 4 (11025 Hz), whole frames within each block
    int channels;
    bool eightBit;
    float boost;
};

std::vector<uint8_t> expectedOutput(const FrameSource& signal, int firstBlock, int blocks,
                                    const OutputShape& o) {
    std::vector<uint8_t> out;
    const int outputFrames = o.captureBlockFrames / o.decimation;
    for (int b = firstBlock; b < firstBlock + blocks; ++b) {
        for (int j = 0; j < outputFrames; ++j) {
            const auto [l, r] = signal(b * o.captureBlockFrames + j * o.decimation);
            int16_t left = boosted(l, o.boost);
            const int16_t right = boosted(r, o.boost);
            if (o.channels == 1) {
                left = static_cast<int16_t>(
                    std::nearbyint(static_cast<float>(left) * 0.5f + static_cast<float>(right) * 0.5f));
            }
            putSample(out, left, o.eightBit);
            if (o.channels == 2) putSample(out, right, o.eightBit);
        }
    }
    return out;
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// The recorder as the main window wires it, over the real wave input.
struct Recorder {
    Recorder(AppSettingsData& settings, RecorderStateData& state, RecordingUserPort& user)
        : waveIn(createPulseWaveIn()), capture(settings, state, *waveIn), sinks(settings, state),
          transport(settings, state, capture, sinks, user) {
        QObject::connect(&capture, &CaptureEngine::blockRecorded, [this] { ++blocksWritten; });
        user.showErrorsOf(capture);
        user.showErrorsOf(transport);
        transport.clockSeconds = [this] { return nowSeconds; };
        transport.isCdRomFolder = [] { return false; };
    }
    std::unique_ptr<WaveIn> waveIn;
    CaptureEngine capture;
    Sinks sinks;
    Transport transport;
    int blocksWritten = 0;
    double nowSeconds = 1000;
};

class RecordPathTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(out.path().empty());
        settings.Folder = out.path();
        settings.BoostFactor = 1.0f;
        const char* path = std::getenv("PATH");
        m_savedPath = path ? path : "";
    }
    void TearDown() override {
        setenv("PATH", m_savedPath.c_str(), 1);
        rec.reset(); // before the daemon goes
        m_pulse.reset();
    }

    void useFormat(OutputFormat f) { settings.Format = f; }

    // The daemon with its pipe source at sourceRateHz, and the capture open on it.
    void startRecorder(int sourceRateHz = 44100) {
        m_pulse.emplace(sourceRateHz);
        ASSERT_TRUE(m_pulse->started()) << m_pulse->error();
        rec = std::make_unique<Recorder>(settings, state, user);
        rec->capture.setDeviceFormatMask(formatMaskForNativeRate(sourceRateHz));
        rec->capture.OpenCapture();
        ASSERT_TRUE(state.CaptureOpen) << (user.messages.empty() ? "" : user.messages.back());
    }
    int captureBlockFrames() const { return rec->capture.params().CaptureBlockFrames; }

    // Writes `blocks` blocks of the signal into the pipe from a second thread while this thread
    // drains and ticks, until all of them reached the sink.
    void recordBlocks(const FrameSource& signal, int blocks) {
        const int frames = captureBlockFrames();
        const std::vector<int16_t> samples = interleaved(signal, m_nextFrame, blocks * frames);
        m_nextFrame += blocks * frames;
        const int target = rec->blocksWritten + blocks;
        bool written = false;
        std::thread writer([&] { written = m_pulse->writeFrames(samples.data(), samples.size() / 2); });
        const auto deadline = Clock::now() + kGuard;
        while (rec->blocksWritten < target && Clock::now() < deadline) {
            rec->capture.DrainCapture();
            rec->transport.RecordTick();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        writer.join();
        ASSERT_TRUE(written) << "the pipe source stopped taking data";
        ASSERT_EQ(rec->blocksWritten, target);
    }

    // One block into the pipe, drained on its own, then the tick with the clock a hair over
    // 0.1 s later (so that ten ticks always make a release of 1 s run out).
    void tickBlock(const FrameSource& signal) {
        const int frames = captureBlockFrames();
        const std::vector<int16_t> samples = interleaved(signal, m_nextFrame, frames);
        m_nextFrame += frames;
        ASSERT_TRUE(m_pulse->writeFrames(samples.data(), static_cast<size_t>(frames)));
        int drained = 0;
        const auto deadline = Clock::now() + kGuard;
        while (drained == 0 && Clock::now() < deadline) {
            drained = rec->capture.DrainCapture();
            if (drained == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(drained, 1);
        rec->nowSeconds += 0.1000001;
        rec->transport.RecordTick();
    }

    // A stand-in program in its own folder, which becomes the whole PATH.
    void standInOnPath(const std::string& name, const std::string& script) {
        const std::string bin = out.file("bin");
        fs::create_directories(bin);
        if (!script.empty()) {
            std::ofstream(bin + "/" + name) << "#!/bin/sh\n" << script << "\n";
            fs::permissions(bin + "/" + name, fs::perms::owner_all);
        }
        setenv("PATH", bin.c_str(), 1);
    }
    void restorePath() { setenv("PATH", m_savedPath.c_str(), 1); }

    // Decodes to 16-bit PCM with ffmpeg; the number of frames, or -1.
    long long decodedFrames(const std::string& file, int channels) {
        const std::string raw = out.file("decoded.raw");
        const ProcessOutput decoded = runProcess({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", file, "-f",
                                                  "s16le", "-ac", std::to_string(channels), raw});
        EXPECT_EQ(decoded.exitCode, 0) << decoded.output;
        std::error_code ec;
        const auto bytes = fs::file_size(raw, ec);
        return ec ? -1 : static_cast<long long>(bytes / (2 * static_cast<size_t>(channels)));
    }
    // The samples of a FLAC file as flac itself decodes them, raw in the file's own width.
    std::vector<uint8_t> flacSamples(const std::string& file, bool eightBit) {
        const std::string raw = out.file("decoded.raw");
        const ProcessOutput decoded =
            runProcess({"flac", "-d", "-s", "-f", "--force-raw-format", "--endian=little",
                        eightBit ? "--sign=unsigned" : "--sign=signed", "-o", raw, file});
        EXPECT_EQ(decoded.exitCode, 0) << decoded.output;
        return readBytes(raw);
    }

    TempDir out{"tessivox-recpath"};
    AppSettingsData settings;
    RecorderStateData state;
    RecordingUserPort user;
    std::optional<PrivatePulse> m_pulse;
    std::unique_ptr<Recorder> rec;
    int m_nextFrame = 0; // the next frame of the signal to write
    std::string m_savedPath;
};

enum class Check { WavBytes, FlacSamples, DecodedLength };

struct PathCase {
    const char* name;
    OutputFormat format;
    int rateHz; // source, capture and SampleRate for WAV/FLAC at 44100 and above
    int sampleRate, channels, bits, boostDb;
    Check check;
    int paddingFrames; // DecodedLength: what the codec may add beyond one block
};

const PathCase kPathCases[] = {
    {"WavStereo16", OutputFormat::Wav, 44100, 44100, 2, 16, 0, Check::WavBytes, 0},
    {"WavMono", OutputFormat::Wav, 44100, 44100, 1, 16, 0, Check::WavBytes, 0},
    {"Wav8Bit", OutputFormat::Wav, 44100, 44100, 2, 8, 0, Check::WavBytes, 0},
    {"Wav22050", OutputFormat::Wav, 44100, 22050, 2, 16, 0, Check::WavBytes, 0},
    {"Wav11025Mono", OutputFormat::Wav, 44100, 11025, 1, 16, 0, Check::WavBytes, 0},
    {"WavBoost2dB", OutputFormat::Wav, 44100, 44100, 2, 16, 2, Check::WavBytes, 0},
    {"Flac44100", OutputFormat::Flac, 44100, 44100, 2, 16, 0, Check::FlacSamples, 0},
    {"Flac96000", OutputFormat::Flac, 96000, 96000, 2, 16, 0, Check::FlacSamples, 0},
    {"Flac8BitMono22050", OutputFormat::Flac, 44100, 22050, 1, 8, 0, Check::FlacSamples, 0},
    {"Mp3", OutputFormat::Mp3, 44100, 44100, 2, 16, 0, Check::DecodedLength, 1152},
    {"Ogg", OutputFormat::Ogg, 44100, 44100, 2, 16, 0, Check::DecodedLength, 1024},
    {"Wma", OutputFormat::Wma, 44100, 44100, 2, 16, 0, Check::DecodedLength, 2048},
};

class RecordFormatTest : public RecordPathTest, public testing::WithParamInterface<PathCase> {};

TEST_P(RecordFormatTest, FileHoldsTheSignalWritten) {
    const PathCase& c = GetParam();
    constexpr int kBlocks = 12;
    useFormat(c.format);
    settings.SampleRate = c.sampleRate;
    settings.Channels = c.channels;
    settings.BitsPerSample = static_cast<uint16_t>(c.bits);
    settings.BoostDb = c.boostDb;
    BoostFactorFor(settings);
    if (c.boostDb == 2) {
        ASSERT_FLOAT_EQ(settings.BoostFactor, 1.26f);
    }
    startRecorder(c.rateHz);

    rec->transport.StartRecording();
    ASSERT_TRUE(state.Recording) << (user.messages.empty() ? "" : user.messages.back());
    const std::string file = state.CurrentFile;
    recordBlocks(noiseFrame, kBlocks);
    EXPECT_NEAR(state.ElapsedSeconds, 0.1f * kBlocks, 1e-3f);
    rec->transport.StopCommand();
    EXPECT_FALSE(state.Recording);
    rec->transport.CompletePendingFiles(); // an encoder completes its file in the background
    EXPECT_TRUE(user.messages.empty()) << user.messages.front();
    EXPECT_TRUE(rec->sinks.checkWrites());
    ASSERT_EQ(state.CurrentFile, file);
    ASSERT_TRUE(fs::exists(file));

    const bool pcm = c.format == OutputFormat::Wav || c.format == OutputFormat::Flac;
    const OutputShape shape{c.rateHz / 10,
                            !pcm                    ? 1
                            : c.sampleRate == 22050 ? 2
                            : c.sampleRate == 11025 ? 4
                                                    : 1,
                            c.channels, pcm && c.bits == 8, settings.BoostFactor};
    switch (c.check) {
    case Check::WavBytes: {
        const auto bytes = readBytes(file);
        const auto expected = expectedOutput(noiseFrame, 0, kBlocks, shape);
        ASSERT_EQ(bytes.size(), 44 + expected.size());
        EXPECT_EQ(le32(bytes, 40), expected.size());
        EXPECT_EQ(le32(bytes, 24), static_cast<uint32_t>(c.sampleRate));
        EXPECT_EQ(bytes[22], c.channels);
        EXPECT_EQ(bytes[34], c.bits);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin() + 44));
        break;
    }
    case Check::FlacSamples: {
        const auto samples = flacSamples(file, shape.eightBit);
        const auto expected = expectedOutput(noiseFrame, 0, kBlocks, shape);
        ASSERT_EQ(samples.size(), expected.size());
        EXPECT_TRUE(samples == expected);
        break;
    }
    case Check::DecodedLength: {
        const long long written = static_cast<long long>(kBlocks) * captureBlockFrames();
        const long long decoded = decodedFrames(file, c.channels);
        RecordProperty("framesWritten", std::to_string(written));
        RecordProperty("framesDecoded", std::to_string(decoded));
        EXPECT_LE(std::llabs(decoded - written), captureBlockFrames() + c.paddingFrames)
            << "decoded " << decoded << " frames of " << written;
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RecordFormatTest, testing::ValuesIn(kPathCases),
                         [](const testing::TestParamInfo<PathCase>& caseInfo) {
                             return caseInfo.param.name;
                         });

// A finished recording carries the date and time it started and its source, in the tag of its
// kind, beside every tag the encoder wrote; with the setting off it keeps the encoder's tags only.
// The file list hears of the file once it is tagged.
struct TagCase {
    const char* name;
    OutputFormat format;
};
const TagCase kTagCases[] = {
    {"Mp3", OutputFormat::Mp3},
    {"Ogg", OutputFormat::Ogg},
    {"Flac", OutputFormat::Flac},
    {"Wma", OutputFormat::Wma},
    {"WavStaysUntagged", OutputFormat::Wav},
};

class RecordingTagTest : public RecordPathTest, public testing::WithParamInterface<TagCase> {
protected:
    // Records a few blocks with tagging on or off; the file once the list was told of it.
    std::string recordTagged(bool tagRecordings, QDateTime& startedAfter) {
        settings.TagRecordings = tagRecordings;
        int announced = 0;
        const QMetaObject::Connection counting =
            QObject::connect(&rec->transport, &Transport::currentFileSaved, [&] { ++announced; });
        startedAfter = QDateTime::currentDateTime();
        rec->transport.StartRecording();
        EXPECT_TRUE(state.Recording);
        const std::string file = state.CurrentFile;
        recordBlocks(noiseFrame, 5);
        rec->transport.StopCommand();
        // An encoder completes its file in the background; the tag follows.
        rec->transport.CompletePendingFiles();
        const auto deadline = Clock::now() + kGuard;
        while (announced == 0 && Clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QObject::disconnect(counting);
        // A tagged file is announced once, when its tag is written; an untagged one also when
        // its encoder has completed it in the background.
        if (tagRecordings)
            EXPECT_EQ(announced, 1);
        else
            EXPECT_GE(announced, 1);
        EXPECT_TRUE(user.messages.empty()) << user.messages.front();
        return file;
    }
};

TEST_P(RecordingTagTest, FinishedRecordingCarriesItsStartAndSource) {
    static int argc = 1;
    static char name[] = "integration_test_record_path";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    static_cast<void>(app);
    useFormat(GetParam().format);
    startRecorder();
    rec->transport.enableRecordingTags();
    state.OpenedDeviceName = "Monitor of 内置音频 Analog Stereo";

    QDateTime startedAfter;
    const std::string plain = recordTagged(false, startedAfter);
    const std::map<std::string, std::string> encoderTags = probeTags(plain);
    EXPECT_EQ(encoderTags.count("date") + encoderTags.count("wm/year") + encoderTags.count("comment"), 0u);

    const std::string tagged = recordTagged(true, startedAfter);
    std::map<std::string, std::string> tags = probeTags(tagged);
    if (GetParam().format == OutputFormat::Wav) {
        EXPECT_EQ(tags, encoderTags);
        return;
    }
    // WMA's date is its WM/Year attribute, which FFmpeg shows under that name.
    const std::string dateKey = GetParam().format == OutputFormat::Wma ? "wm/year" : "date";
    ASSERT_EQ(tags.count(dateKey), 1u);
    const QDateTime date = QDateTime::fromString(QString::fromStdString(tags[dateKey]), Qt::ISODate);
    EXPECT_GE(date.toSecsSinceEpoch(), startedAfter.toSecsSinceEpoch()) << tags[dateKey];
    EXPECT_LE(date.toSecsSinceEpoch(), startedAfter.toSecsSinceEpoch() + 5) << tags[dateKey];
    EXPECT_EQ(tags["comment"], "Monitor of 内置音频 Analog Stereo");
    tags.erase(dateKey);
    tags.erase("comment");
    EXPECT_EQ(tags, encoderTags);
    EXPECT_EQ(decodedFrames(tagged, 2), decodedFrames(plain, 2));
    for (const fs::directory_entry& entry : fs::directory_iterator(out.path()))
        EXPECT_NE(entry.path().filename().string()[0], '.') << "a copy of the recording was left behind";
}

INSTANTIATE_TEST_SUITE_P(Formats, RecordingTagTest, testing::ValuesIn(kTagCases),
                         [](const testing::TestParamInfo<TagCase>& caseInfo) { return caseInfo.param.name; });

// Threshold mode driven through the pipe, one block per tick. Each tone burst lasts the release
// (1 s) plus the tick that resumes: the block of that tick is drained while still paused, and
// the release runs out on the burst's last block, so exactly the loud blocks after each
// resumption reach a file.
struct Burst {
    bool loud;
    int blocks;
};
struct BlockRange {
    int first, end; // blocks [first, end) of the whole sequence
};

struct ThresholdPathCase {
    const char* name;
    int32_t action;
    std::vector<Burst> signal;
    std::vector<std::vector<BlockRange>> files; // record001, record002, ...: the blocks each holds
    bool recordingAtEnd;
    float elapsedAtEnd;
};

const ThresholdPathCase kThresholdPaths[] = {
    {"PauseAndResumeKeepsOneFile",
     1,
     {{true, 11}, {false, 20}, {true, 11}, {false, 5}},
     {{{1, 11}, {32, 42}}},
     true,
     2.0f},
    {"NewFileForEachBurst",
     2,
     {{true, 11}, {false, 20}, {true, 11}, {false, 5}},
     {{{1, 11}}, {{32, 42}}},
     true,
     1.0f},
    {"StopAfterTheRelease", 3, {{true, 11}, {false, 20}, {true, 5}}, {{{1, 11}}}, false, 1.0f},
};

class ThresholdPathTest : public RecordPathTest, public testing::WithParamInterface<ThresholdPathCase> {};

TEST_P(ThresholdPathTest, BurstsAndSilenceGiveTheExpectedFiles) {
    const ThresholdPathCase& c = GetParam();
    useFormat(OutputFormat::Wav);
    settings.ThresholdOn = true;
    settings.ThresholdAction = c.action;
    settings.ThresholdLevel = 50;
    settings.ReleaseTime = 1;
    startRecorder();

    rec->transport.StartRecording();
    ASSERT_TRUE(state.Recording);
    for (const Burst& burst : c.signal) {
        for (int b = 0; b < burst.blocks; ++b)
            tickBlock(burst.loud ? toneFrame : silentFrame);
    }
    EXPECT_EQ(state.Recording, c.recordingAtEnd);
    EXPECT_NEAR(state.ElapsedSeconds, c.elapsedAtEnd, 1e-3f);
    rec->transport.StopCommand();
    EXPECT_TRUE(user.messages.empty());

    // The signal as written: block k is loud when it falls in a loud burst.
    std::vector<bool> loudBlock;
    for (const Burst& burst : c.signal)
        loudBlock.insert(loudBlock.end(), static_cast<size_t>(burst.blocks), burst.loud);
    const FrameSource written = [&](int frame) {
        return loudBlock[static_cast<size_t>(frame / 4410)] ? toneFrame(frame) : silentFrame(frame);
    };
    const OutputShape shape{4410, 1, 2, false, 1.0f};

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(out.path()))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), c.files.size());
    for (size_t f = 0; f < c.files.size(); ++f) {
        const std::string name = "record00" + std::to_string(f + 1) + ".wav";
        SCOPED_TRACE(name);
        ASSERT_EQ(names[f], name);
        std::vector<uint8_t> expected;
        for (const BlockRange& range : c.files[f]) {
            const auto part = expectedOutput(written, range.first, range.end - range.first, shape);
            expected.insert(expected.end(), part.begin(), part.end());
        }
        const auto bytes = readBytes(out.file(name));
        ASSERT_EQ(bytes.size(), 44 + expected.size());
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin() + 44));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ThresholdPathTest, testing::ValuesIn(kThresholdPaths),
                         [](const testing::TestParamInfo<ThresholdPathCase>& caseInfo) {
                             return caseInfo.param.name;
                         });

// An encoder that cannot start, and one that exits while it is fed: the user is told, the
// recording ends without a half-open sink, and the next recording with the real encoder works.
struct EncoderFailureCase {
    const char* name;
    const char* script; // empty: no lame at all
    const char* messageStart;
};

const EncoderFailureCase kEncoderFailures[] = {
    {"Missing", "", "Could not start MP3 recording"},
    {"ExitsWhileFed", "head -c 60000 >/dev/null\nexit 3", "The MP3 encoder stopped unexpectedly"},
};

class EncoderFailureTest : public RecordPathTest, public testing::WithParamInterface<EncoderFailureCase> {};

TEST_P(EncoderFailureTest, TellsTheUserAndRecordsAgainAfterwards) {
    const EncoderFailureCase& c = GetParam();
    useFormat(OutputFormat::Mp3);
    startRecorder();
    standInOnPath("lame", c.script);

    rec->transport.StartRecording();
    const auto deadline = Clock::now() + kGuard;
    while (state.Recording && Clock::now() < deadline)
        tickBlock(noiseFrame);
    ASSERT_FALSE(state.Recording);
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].rfind(c.messageStart, 0), 0u) << user.messages[0];
    EXPECT_FALSE(state.Paused);
    EXPECT_FALSE(rec->sinks.isOpen());
    EXPECT_FALSE(fs::exists(out.file("record001.mp3")));
    tickBlock(noiseFrame); // ticks after the failure report nothing more
    EXPECT_EQ(user.messages.size(), 1u);

    restorePath();
    rec->transport.StartRecording();
    ASSERT_TRUE(state.Recording);
    EXPECT_EQ(state.CurrentFile, out.file("record001.mp3"));
    recordBlocks(noiseFrame, 5);
    rec->transport.StopCommand();
    rec->transport.CompletePendingFiles();
    EXPECT_EQ(user.messages.size(), 1u);
    ASSERT_EQ(state.CurrentFile, out.file("record001.mp3"));
    EXPECT_GT(decodedFrames(state.CurrentFile, 2), 4 * 4410);
}

INSTANTIATE_TEST_SUITE_P(Table, EncoderFailureTest, testing::ValuesIn(kEncoderFailures),
                         [](const testing::TestParamInfo<EncoderFailureCase>& caseInfo) {
                             return caseInfo.param.name;
                         });

} // namespace
