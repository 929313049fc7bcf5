// The output sinks against real files and the real encoders (lame, oggenc, flac) and FFmpeg's
// WMA writer. Blocks of a 1 kHz sine go straight into Sinks::WriteBlock; the files are decoded
// with ffmpeg or flac and compared with what was written.
#include "engine/WavRecord.h"
#include "platform/OutputFile.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Runs a program from PATH with its output discarded; returns its exit status or -1.
int runProgram(const std::vector<std::string>& args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

constexpr double kAmplitude = 10000;

// `frames` frames of a 1 kHz sine starting at frame `first`, in the output's width.
std::vector<uint8_t> sineBlock(int rateHz, int channels, int bits, int first, int frames) {
    std::vector<uint8_t> out;
    for (int i = first; i < first + frames; ++i) {
        const double v = kAmplitude * std::sin(2 * M_PI * 1000.0 * i / rateHz);
        for (int c = 0; c < channels; ++c) {
            if (bits == 8) {
                out.push_back(static_cast<uint8_t>(128 + std::lround(v / 256)));
            } else {
                const auto s = static_cast<int16_t>(std::lround(c == 0 ? v : -v));
                out.push_back(static_cast<uint8_t>(s & 0xFF));
                out.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
            }
        }
    }
    return out;
}

// The capture parameters of an output, as the capture computes them for 0.1 s blocks.
CaptureParams paramsFor(int rateHz, int channels, int bits) {
    CaptureParams p;
    p.OutputBlockFrames = static_cast<uint16_t>(rateHz / 10);
    p.channels = channels;
    p.outputRateHz = rateHz;
    p.bitsPerSample = static_cast<uint16_t>(bits);
    p.eightBit = bits == 8;
    p.blockAlign = static_cast<uint16_t>(channels * bits / 8);
    p.byteRate = rateHz * p.blockAlign;
    p.OutputBlockBytes = p.OutputBlockFrames * p.blockAlign;
    return p;
}

int16_t peakOf(const std::vector<uint8_t>& s16) {
    int peak = 0;
    for (size_t i = 0; i + 1 < s16.size(); i += 2)
        peak = std::max(peak, std::abs(static_cast<int16_t>(s16[i] | s16[i + 1] << 8)));
    return static_cast<int16_t>(peak);
}

class SinksTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_tmp.path().empty());
        const char* path = std::getenv("PATH");
        m_savedPath = path ? path : "";
        state.CaptureOpen = true;
    }
    void TearDown() override { setenv("PATH", m_savedPath.c_str(), 1); }

    void useFormat(OutputFormat f, const char* ext) {
        settings.Format = f;
        state.CurrentFile = (m_dir / (std::string("record001") + ext)).string();
    }

    // Records `blocks` sine blocks; returns every byte handed to the sink.
    std::vector<uint8_t> record(const CaptureParams& p, int blocks, int bits) {
        const int rateHz = p.byteRate / p.blockAlign;
        opened = sinks.OpenSink(p);
        std::vector<uint8_t> all;
        for (int b = 0; b < blocks; ++b) {
            const auto block =
                sineBlock(rateHz, p.channels, bits, b * p.OutputBlockFrames, p.OutputBlockFrames);
            sinks.WriteBlock(block.data(), static_cast<int>(block.size()));
            all.insert(all.end(), block.begin(), block.end());
        }
        closeAndComplete();
        return all;
    }

    // Stops the recording and waits until an encoder has completed its file in the background.
    void closeAndComplete() {
        kept = sinks.CloseSink();
        sinks.waitForCompletions();
        for (const auto& c : sinks.takeCompleted()) {
            EXPECT_EQ(c.file, state.CurrentFile);
            kept = c.kept;
            if (!c.problem) completedProblem = c.problem;
        }
    }

    // A stand-in encoder program named `name` in its own folder, which becomes the whole PATH.
    void standInEncoder(const std::string& name, const std::string& script) {
        const fs::path bin = m_dir / "bin";
        fs::create_directories(bin);
        std::ofstream(bin / name) << "#!/bin/sh\n" << script << "\n";
        fs::permissions(bin / name, fs::perms::owner_all);
        setenv("PATH", bin.c_str(), 1);
    }

    // The channel count and rate ffprobe reads from the file.
    struct ProcessInfo {
        int channels = 0, rateHz = 0;
    };
    ProcessInfo probe(const std::string& file) {
        const std::string out = (m_dir / "probe.txt").string();
        EXPECT_EQ(runProgram({"sh", "-c",
                              "ffprobe -v error -show_entries stream=channels,sample_rate -of "
                              "default=nw=1:nk=1 \"$0\" > \"$1\"",
                              file, out}),
                  0);
        std::ifstream in(out);
        ProcessInfo info;
        in >> info.rateHz >> info.channels;
        return info;
    }

    std::string decodeS16(const std::string& file) {
        const std::string out = (m_dir / "decoded.raw").string();
        EXPECT_EQ(runProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", file, "-f", "s16le", out}), 0);
        return out;
    }

    TempDir m_tmp{"tessivox-sinks"};
    fs::path m_dir{m_tmp.path()};
    std::string m_savedPath;
    AppSettingsData settings;
    RecorderStateData state;
    Sinks sinks{settings, state};
    Result opened = Result::success();           // what the last OpenSink said
    bool kept = true;                            // what the last CloseSink said, or its completion
    Result completedProblem = Result::success(); // how an encoder completing in the background ended
};

struct WavCase {
    const char* name;
    int rateHz, channels, bits;
    int blocks;
    int blockBytes; // 0: whole 0.1 s blocks
    bool kept;
};

const WavCase kWavCases[] = {
    {"Stereo16TenBlocks", 44100, 2, 16, 10, 0, true},
    {"Mono8At22050", 22050, 1, 8, 3, 0, true},
    {"Stereo16At96000", 96000, 2, 16, 2, 0, true},
    {"NoBlockIsDeleted", 44100, 2, 16, 0, 0, false},
    {"HundredBytesAreDeleted", 44100, 2, 16, 25, 4, false},
    {"HundredAndOneBytesAreKept", 44100, 1, 8, 101, 1, true},
};

class WavSinkTest : public SinksTest, public testing::WithParamInterface<WavCase> {};

TEST_P(WavSinkTest, FileHoldsExactlyTheBlocksWritten) {
    const WavCase& c = GetParam();
    useFormat(OutputFormat::Wav, ".wav");
    settings.SampleRate = c.rateHz;
    settings.Channels = c.channels;
    settings.BitsPerSample = static_cast<uint16_t>(c.bits);
    CaptureParams p = paramsFor(c.rateHz, c.channels, c.bits);
    if (c.blockBytes) p.OutputBlockFrames = static_cast<uint16_t>(c.blockBytes / p.blockAlign);
    const std::string file = state.CurrentFile;

    const auto written = record(p, c.blocks, c.bits);

    EXPECT_TRUE(opened) << opened.message();
    EXPECT_TRUE(sinks.checkWrites());
    ASSERT_EQ(fs::exists(file), c.kept);
    EXPECT_EQ(kept, c.kept);
    if (!c.kept) return;
    const auto bytes = readBytes(file);
    ASSERT_EQ(bytes.size(), 44 + written.size());
    EXPECT_EQ(le32(bytes, 4), written.size() + 36);
    EXPECT_EQ(le32(bytes, 40), written.size());
    EXPECT_EQ(le32(bytes, 24), static_cast<uint32_t>(c.rateHz));
    EXPECT_EQ(le32(bytes, 28), static_cast<uint32_t>(c.rateHz * c.channels * c.bits / 8));
    EXPECT_EQ(bytes[22], c.channels);
    EXPECT_EQ(bytes[32], c.channels * c.bits / 8);
    EXPECT_EQ(bytes[34], c.bits);
    EXPECT_TRUE(std::equal(written.begin(), written.end(), bytes.begin() + 44));
}

INSTANTIATE_TEST_SUITE_P(Cases, WavSinkTest, testing::ValuesIn(kWavCases),
                         [](const testing::TestParamInfo<WavCase>& param) { return param.param.name; });

// While a WAV records, its header follows the data about once a second: a program killed at any
// moment leaves a file whose lengths cover all but the last second at most.
TEST_F(SinksTest, WavHeaderFollowsTheDataWhileRecording) {
    useFormat(OutputFormat::Wav, ".wav");
    const CaptureParams p = paramsFor(44100, 2, 16);
    ASSERT_TRUE(sinks.OpenSink(p));
    const uint32_t blockBytes = p.OutputBlockBytes;
    const struct {
        int blocksSoFar;
        uint32_t expectedData; // what the header says with the file still open
    } steps[] = {{5, 0}, {10, 10 * blockBytes}, {19, 10 * blockBytes}, {25, 20 * blockBytes}};
    int written = 0;
    for (const auto& step : steps) {
        for (; written < step.blocksSoFar; ++written) {
            const auto block = sineBlock(44100, 2, 16, written * 4410, 4410);
            sinks.WriteBlock(block.data(), static_cast<int>(block.size()));
        }
        const auto bytes = readBytes(state.CurrentFile);
        ASSERT_EQ(bytes.size(), 44u + written * blockBytes);
        EXPECT_EQ(le32(bytes, 40), step.expectedData) << written << " blocks";
        EXPECT_EQ(le32(bytes, 4), step.expectedData + 36) << written << " blocks";
    }
    EXPECT_TRUE(sinks.checkWrites());
    EXPECT_TRUE(sinks.CloseSink());
    const auto bytes = readBytes(state.CurrentFile);
    EXPECT_EQ(le32(bytes, 40), 25 * blockBytes);
}

struct OddSettingsCase {
    const char* name;
    OutputFormat format;
    const char* ext;
    int channels, bits, rateHz; // as a hand-edited settings file holds them
};

const OddSettingsCase kOddSettingsCases[] = {
    {"WavFiveChannels24Bits", OutputFormat::Wav, ".wav", 5, 24, 44100},
    {"WavZeroChannelsOddRate", OutputFormat::Wav, ".wav", 0, 12, 12345},
    {"WavMono8BitsOddRate", OutputFormat::Wav, ".wav", 1, 8, 8000},
    {"FlacFiveChannels24Bits", OutputFormat::Flac, ".flac", 5, 24, 44100},
    {"FlacMono8BitsOddRate", OutputFormat::Flac, ".flac", 1, 8, 12345},
    {"Mp3FiveChannels", OutputFormat::Mp3, ".mp3", 5, 16, 44100},
    {"WmaFiveChannels", OutputFormat::Wma, ".wma", 5, 16, 44100},
};

class OddSettingsSinkTest : public SinksTest, public testing::WithParamInterface<OddSettingsCase> {};

// Whatever the settings file holds, the file describes the samples the conversion produces: the
// same channel count, rate and length come back out of it.
TEST_P(OddSettingsSinkTest, FileDescribesTheConvertedSamples) {
    const OddSettingsCase& c = GetParam();
    useFormat(c.format, c.ext);
    settings.Channels = c.channels;
    settings.BitsPerSample = static_cast<uint16_t>(c.bits);
    settings.SampleRate = c.rateHz;
    const CaptureParams p = ComputeCaptureParams(settings);
    const auto written = record(p, 10, p.bitsPerSample);
    ASSERT_TRUE(opened) << opened.message();
    EXPECT_TRUE(sinks.checkWrites());
    ASSERT_TRUE(kept);
    const ProcessInfo info = probe(state.CurrentFile);
    EXPECT_EQ(info.channels, p.channels);
    EXPECT_EQ(info.rateHz,
              c.format == OutputFormat::Wav || c.format == OutputFormat::Flac ? p.outputRateHz : 44100);
    const auto decoded = readBytes(decodeS16(state.CurrentFile));
    const double seconds = static_cast<double>(decoded.size()) / (2.0 * info.channels * info.rateHz);
    EXPECT_NEAR(seconds, static_cast<double>(written.size()) / p.byteRate, 0.06);
    EXPECT_GT(peakOf(decoded), kAmplitude * 0.8);
}

INSTANTIATE_TEST_SUITE_P(Cases, OddSettingsSinkTest, testing::ValuesIn(kOddSettingsCases),
                         [](const testing::TestParamInfo<OddSettingsCase>& param) {
                             return param.param.name;
                         });

TEST_F(SinksTest, NothingHappensWithoutAnOpenCapture) {
    useFormat(OutputFormat::Wav, ".wav");
    state.CaptureOpen = false;
    record(paramsFor(44100, 2, 16), 3, 16);
    EXPECT_TRUE(opened);
    EXPECT_FALSE(sinks.isOpen());
    EXPECT_FALSE(fs::exists(state.CurrentFile));
    EXPECT_TRUE(kept); // CloseSink does nothing either
}

TEST_F(SinksTest, WavThatCannotBeCreatedIsRefusedWithTheReason) {
    useFormat(OutputFormat::Wav, ".wav");
    state.CurrentFile = (m_dir / "missing-folder" / "record001.wav").string();
    const Result r = sinks.OpenSink(paramsFor(44100, 2, 16));
    EXPECT_FALSE(r);
    EXPECT_FALSE(sinks.isOpen());
    EXPECT_EQ(r.error, "Could not create " + state.CurrentFile);
    EXPECT_EQ(r.details, "No such file or directory");
}

// A full disk, simulated by a file size limit: the failure is reported once, the file keeps the
// whole blocks written before it and a header that describes them.
TEST_F(SinksTest, WavWriteFailureIsReportedAndTheHeaderCompleted) {
    useFormat(OutputFormat::Wav, ".wav");
    const CaptureParams p = paramsFor(44100, 2, 16);
    const std::string file = state.CurrentFile;
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto savedHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 44 + 3 * 17640 + 1000; // room for three blocks and part of a fourth
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    ASSERT_TRUE(sinks.OpenSink(p));
    std::vector<Result> failures;
    for (int b = 0; b < 6; ++b) {
        const auto block = sineBlock(44100, 2, 16, b * 4410, 4410);
        sinks.WriteBlock(block.data(), static_cast<int>(block.size()));
        failures.push_back(sinks.checkWrites());
    }
    kept = sinks.CloseSink();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, savedHandler);

    EXPECT_TRUE(failures[2]);
    ASSERT_FALSE(failures[3]);
    EXPECT_EQ(failures[3].error, "Could not write to " + file);
    EXPECT_FALSE(failures[3].details.empty());
    EXPECT_TRUE(failures[4]);
    EXPECT_TRUE(failures[5]);
    const auto bytes = readBytes(file);
    ASSERT_EQ(bytes.size(), 44u + 3 * 17640);
    EXPECT_EQ(le32(bytes, 40), 3u * 17640);
    EXPECT_TRUE(kept);
}

struct EncodedCase {
    const char* name;
    OutputFormat format;
    const char* ext;
    int channels;
    std::function<void(AppSettingsData&)> set;
    int paddingFrames; // how far the codec's framing may move the decoded length
};

const EncodedCase kEncodedCases[] = {
    {"Mp3Stereo", OutputFormat::Mp3, ".mp3", 2, [](AppSettingsData&) {}, 1152},
    {"Mp3VbrMono", OutputFormat::Mp3, ".mp3", 1, [](AppSettingsData& s) { s.Mp3Vbr = true, s.Mp3Mode = 3; },
     1152},
    {"OggBitRate", OutputFormat::Ogg, ".ogg", 2, [](AppSettingsData&) {}, 2048},
    {"OggQualityMono", OutputFormat::Ogg, ".ogg", 1,
     [](AppSettingsData& s) { s.OggQualityMode = true, s.OggQuality = 5; }, 2048},
    {"WmaStereo128", OutputFormat::Wma, ".wma", 2, [](AppSettingsData&) {}, 2048},
    {"WmaMono64", OutputFormat::Wma, ".wma", 1, [](AppSettingsData& s) { s.WmaBitRate = 64; }, 2048},
};

class EncodedSinkTest : public SinksTest, public testing::WithParamInterface<EncodedCase> {};

TEST_P(EncodedSinkTest, DecodesToTheWrittenLength) {
    const EncodedCase& c = GetParam();
    useFormat(c.format, c.ext);
    settings.Channels = c.channels;
    c.set(settings);
    const std::string file = state.CurrentFile;
    const CaptureParams p = paramsFor(44100, c.channels, 16);

    const auto written = record(p, 20, 16);

    EXPECT_TRUE(opened) << opened.message();
    EXPECT_TRUE(sinks.checkWrites());
    EXPECT_TRUE(kept);
    ASSERT_TRUE(fs::exists(file));
    const auto decoded = readBytes(decodeS16(file));
    const long frameBytes = 2L * c.channels;
    const long diffFrames =
        (static_cast<long>(decoded.size()) - static_cast<long>(written.size())) / frameBytes;
    EXPECT_LE(std::abs(diffFrames), c.paddingFrames) << decoded.size() << " vs " << written.size();
    // The sine survives the codec: neither silence nor a misread header (noise or clipping).
    const int peak = peakOf(decoded);
    EXPECT_GT(peak, kAmplitude * 0.8);
    EXPECT_LT(peak, kAmplitude * 1.25);
}

INSTANTIATE_TEST_SUITE_P(Cases, EncodedSinkTest, testing::ValuesIn(kEncodedCases),
                         [](const testing::TestParamInfo<EncodedCase>& param) { return param.param.name; });

struct FlacCase {
    const char* name;
    int rateHz, channels, bits;
};

const FlacCase kFlacCases[] = {
    {"Stereo16", 44100, 2, 16},    {"Mono16", 44100, 1, 16},          {"Stereo8", 44100, 2, 8},
    {"Mono8At22050", 22050, 1, 8}, {"Stereo16At96000", 96000, 2, 16},
};

class FlacSinkTest : public SinksTest, public testing::WithParamInterface<FlacCase> {};

TEST_P(FlacSinkTest, DecodesSampleExact) {
    const FlacCase& c = GetParam();
    useFormat(OutputFormat::Flac, ".flac");
    settings.SampleRate = c.rateHz;
    settings.Channels = c.channels;
    settings.BitsPerSample = static_cast<uint16_t>(c.bits);
    settings.FlacCompression = 5;
    const std::string file = state.CurrentFile;

    const auto written = record(paramsFor(c.rateHz, c.channels, c.bits), 7, c.bits);

    EXPECT_TRUE(opened) << opened.message();
    EXPECT_TRUE(sinks.checkWrites());
    ASSERT_TRUE(fs::exists(file));
    const std::string raw = (m_dir / "decoded.raw").string();
    ASSERT_EQ(runProgram({"flac", "-d", "-s", "-f", "--force-raw-format", "--endian=little",
                          c.bits == 8 ? "--sign=unsigned" : "--sign=signed", "-o", raw, file}),
              0);
    EXPECT_TRUE(readBytes(raw) == written);
    ASSERT_EQ(
        runProgram({"sh", "-c",
                    "test \"$(ffprobe -v error -show_entries stream=sample_rate,channels -of csv=p=0 '" +
                        file + "')\" = '" + std::to_string(c.rateHz) + "," + std::to_string(c.channels) +
                        "'"}),
        0);
}

INSTANTIATE_TEST_SUITE_P(Cases, FlacSinkTest, testing::ValuesIn(kFlacCases),
                         [](const testing::TestParamInfo<FlacCase>& param) { return param.param.name; });

struct MissingCase {
    OutputFormat format;
    const char* ext;
    const char* message;
};

TEST_F(SinksTest, MissingEncoderIsRefusedWithItsMessage) {
    const MissingCase cases[] = {{OutputFormat::Mp3, ".mp3", "Could not start MP3 recording"},
                                 {OutputFormat::Ogg, ".ogg", "Could not start OGG recording"},
                                 {OutputFormat::Flac, ".flac", "Could not start FLAC recording!"}};
    const fs::path empty = m_dir / "empty";
    fs::create_directories(empty);
    setenv("PATH", empty.c_str(), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        useFormat(c.format, c.ext);
        record(paramsFor(44100, 2, 16), 2, 16);
        EXPECT_FALSE(opened);
        EXPECT_FALSE(sinks.isOpen());
        EXPECT_EQ(opened.message(), c.message);
        EXPECT_FALSE(fs::exists(state.CurrentFile));
    }
}

TEST_F(SinksTest, WmaBitRateTheEncoderRejectsIsRefused) {
    useFormat(OutputFormat::Wma, ".wma");
    settings.WmaBitRate = 20;
    const Result r = sinks.OpenSink(paramsFor(44100, 2, 16));
    EXPECT_FALSE(r);
    EXPECT_FALSE(sinks.isOpen());
    EXPECT_EQ(r.message(), "Could not start WMA recording");
    EXPECT_FALSE(fs::exists(state.CurrentFile));
}

// Writes blocks until the sink reports a failure, polling as the window thread's timer would.
Result writeUntilFailure(Sinks& sinks, const CaptureParams& p) {
    const auto block = sineBlock(44100, 2, 16, 0, p.OutputBlockFrames);
    for (int tick = 0; tick < 600; ++tick) {
        sinks.WriteBlock(block.data(), static_cast<int>(block.size()));
        if (Result writing = sinks.checkWrites(); !writing) return writing;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Result::success();
}

// A Stop right after Record: the sink received no block, so no file of any format is left (an
// encoder's header alone does not decode).
TEST_F(SinksTest, RecordingWithoutABlockLeavesNoFile) {
    const struct {
        OutputFormat format;
        const char* ext;
    } cases[] = {{OutputFormat::Wav, ".wav"},
                 {OutputFormat::Mp3, ".mp3"},
                 {OutputFormat::Ogg, ".ogg"},
                 {OutputFormat::Flac, ".flac"},
                 {OutputFormat::Wma, ".wma"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ext);
        useFormat(c.format, c.ext);
        record(paramsFor(44100, 2, 16), 0, 16);
        EXPECT_TRUE(opened) << opened.message();
        EXPECT_FALSE(kept);
        EXPECT_FALSE(fs::exists(state.CurrentFile));
        EXPECT_TRUE(sinks.checkWrites());
    }
}

struct FullDiskCase {
    const char* name;
    OutputFormat format;
    const char* ext;
    bool fullAtStart; // the disk has no room before the first block
    const char* diskSize;
};

const FullDiskCase kFullDiskCases[] = {
    {"Mp3FillsUp", OutputFormat::Mp3, ".mp3", false, "256k"},
    {"OggFillsUp", OutputFormat::Ogg, ".ogg", false, "40k"}, // a sine takes oggenc little room
    {"FlacFillsUp", OutputFormat::Flac, ".flac", false, "256k"},
    {"Mp3FullAtStart", OutputFormat::Mp3, ".mp3", true, "256k"},
    {"FlacFullAtStart", OutputFormat::Flac, ".flac", true, "256k"},
};

class FullDiskSinkTest : public SinksTest, public testing::WithParamInterface<FullDiskCase> {};

// The output folder on a small tmpfs: the failure names the full disk; what was written stays
// and decodes; a file that could not grow past 0 bytes goes.
TEST_P(FullDiskSinkTest, FailureNamesTheCauseAndKeepsWhatWasWritten) {
    const FullDiskCase& c = GetParam();
    const std::string folder = (m_dir / "disk").string();
    SmallDisk disk(folder, c.diskSize);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.error();
    if (c.fullAtStart) {
        std::ofstream filler(folder + "/filler", std::ios::binary);
        const std::vector<char> chunk(4096, 'x');
        while (filler.write(chunk.data(), chunk.size()))
            filler.flush();
    }
    useFormat(c.format, c.ext);
    settings.Mp3BitRate = 320;
    state.CurrentFile = folder + "/record001" + c.ext;
    const CaptureParams p = paramsFor(44100, 2, 16);

    opened = sinks.OpenSink(p);
    ASSERT_TRUE(opened) << opened.message();
    Result failure = writeUntilFailure(sinks, p);
    closeAndComplete();
    if (failure) failure = sinks.checkWrites(); // an encoder may notice only at the end
    if (failure) failure = completedProblem;
    ASSERT_FALSE(failure);
    EXPECT_NE(failure.message().find("No space left on device"), std::string::npos) << failure.message();
    EXPECT_EQ(kept, !c.fullAtStart);
    EXPECT_EQ(fs::exists(state.CurrentFile), !c.fullAtStart);
    EXPECT_FALSE(fs::exists(keptLinkPath(state.CurrentFile)));
    if (c.fullAtStart) return;
    const auto decoded = readBytes(decodeS16(state.CurrentFile));
    EXPECT_GT(peakOf(decoded), kAmplitude * 0.8);
    if (c.format == OutputFormat::Flac) {
        // The header counts the whole frames the disk took, never more than decode (a header
        // left counting 0 samples reads as an empty file).
        const std::string count = (m_dir / "count.txt").string();
        ASSERT_EQ(runProgram({"sh", "-c", "metaflac --show-total-samples \"$0\" > \"$1\"", state.CurrentFile,
                              count}),
                  0);
        uint64_t samples = 0;
        std::ifstream(count) >> samples;
        EXPECT_GT(samples, 0u);
        EXPECT_LE(samples * 4, decoded.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FullDiskSinkTest, testing::ValuesIn(kFullDiskCases),
                         [](const testing::TestParamInfo<FullDiskCase>& param) { return param.param.name; });

TEST_F(SinksTest, EncoderThatExitsMidRecordingIsReported) {
    standInEncoder("lame", "/usr/bin/head -c 1000 >/dev/null\nexit 3");
    useFormat(OutputFormat::Mp3, ".mp3");
    const CaptureParams p = paramsFor(44100, 2, 16);
    ASSERT_TRUE(sinks.OpenSink(p));
    ASSERT_TRUE(sinks.isOpen());

    const Result failure = writeUntilFailure(sinks, p);
    ASSERT_FALSE(failure);
    EXPECT_EQ(failure.error, "The MP3 encoder stopped unexpectedly");
    // Whichever the writer thread notices first: the exit, or the pipe it left behind.
    EXPECT_TRUE(failure.details == "lame exited unexpectedly (status 3)" ||
                failure.details == "lame stopped taking its input: Broken pipe")
        << failure.details;
    EXPECT_TRUE(sinks.checkWrites()); // reported once

    EXPECT_FALSE(sinks.CloseSink()); // the encoder made no file
    EXPECT_FALSE(sinks.isOpen());
    EXPECT_TRUE(sinks.checkWrites());
}

TEST_F(SinksTest, EncoderThatStopsReadingIsReportedAndStopped) {
    standInEncoder("oggenc", "exec /bin/sleep 600");
    useFormat(OutputFormat::Ogg, ".ogg");
    const CaptureParams p = paramsFor(44100, 2, 16);
    ASSERT_TRUE(sinks.OpenSink(p));
    ASSERT_TRUE(sinks.isOpen());

    const Result failure = writeUntilFailure(sinks, p);
    ASSERT_FALSE(failure);
    EXPECT_EQ(
        failure.message().rfind("The OGG encoder stopped unexpectedly: oggenc stopped taking its input", 0),
        0u)
        << failure.message();

    static_cast<void>(sinks.CloseSink()); // must end the stuck encoder rather than wait for it
    EXPECT_FALSE(sinks.isOpen());
}

TEST_F(SinksTest, EncoderThatFailsAtTheEndIsReportedAfterClosing) {
    standInEncoder("flac", "/bin/cat >/dev/null\nexit 2");
    useFormat(OutputFormat::Flac, ".flac");
    record(paramsFor(44100, 2, 16), 3, 16);
    EXPECT_TRUE(sinks.checkWrites());
    const Result failure = completedProblem;
    ASSERT_FALSE(failure);
    EXPECT_EQ(failure.message(), "The FLAC encoder failed: flac failed (status 2)");
    EXPECT_FALSE(kept);
}

// A slowly reading encoder never holds Stop: the recording stops at once while the encoder still
// waits, a second recording starts and stops meanwhile, and both files are then completed in
// the background with every block (none of the input is dropped).
TEST_F(SinksTest, SlowEncoderCompletesItsFileInTheBackground) {
    const std::string release = (m_dir / "release").string();
    standInEncoder("lame", "for last; do :; done\nwhile [ ! -e '" + release +
                               "' ]; do /bin/sleep 0.05; done\nexec /bin/cat > \"$last\"");
    const CaptureParams p = paramsFor(44100, 2, 16);
    const auto block = sineBlock(44100, 2, 16, 0, p.OutputBlockFrames);
    constexpr int kBlocks = 40; // far more than the pipe holds
    for (const char* name : {"record001.mp3", "record002.mp3"}) {
        useFormat(OutputFormat::Mp3, ".mp3");
        state.CurrentFile = (m_dir / name).string();
        ASSERT_TRUE(sinks.OpenSink(p));
        for (int b = 0; b < kBlocks; ++b)
            sinks.WriteBlock(block.data(), static_cast<int>(block.size()));
        EXPECT_TRUE(sinks.CloseSink()) << name;
        EXPECT_FALSE(sinks.isOpen());
        EXPECT_TRUE(sinks.completing()) << name;
    }
    EXPECT_TRUE(sinks.takeCompleted().empty()); // both encoders still wait for the release

    std::ofstream(release).put('x');
    sinks.waitForCompletions();
    EXPECT_FALSE(sinks.completing());
    const auto completed = sinks.takeCompleted();
    ASSERT_EQ(completed.size(), 2u);
    for (const auto& c : completed) {
        SCOPED_TRACE(c.file);
        EXPECT_TRUE(c.kept);
        EXPECT_TRUE(c.problem) << c.problem.message();
        EXPECT_EQ(fs::file_size(c.file), 44 + kBlocks * block.size()); // the header, then every block
    }
    EXPECT_TRUE(sinks.checkWrites());
}

} // namespace
