// Encoders that misbehave: finish() must always return, end the process, say why it failed, and
// leave what the encoder wrote on disk. Stand-in encoders are small shell scripts; the full disk
// is a small tmpfs mounted for the test (the tests run as root; without the right to mount,
// those cases are skipped).
#include "platform/EncoderProcess.h"
#include "platform/OutputFile.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/SpawnProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr size_t kBlockBytes = 17640; // 0.1 s of 16-bit stereo at 44.1 kHz

void writeScript(const std::string& file, const std::string& body) {
    std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(file, fs::perms::owner_all);
}

std::string readText(const std::string& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool processGone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Noise blocks, which no encoder can compress much.
std::vector<uint8_t> noiseBlock(std::mt19937& random) {
    std::vector<uint8_t> block(kBlockBytes);
    for (auto& b : block)
        b = static_cast<uint8_t>(random());
    return block;
}

// Limits that a stand-in doing its work never comes near, even on a slow machine. A case about
// one limit makes only that one short, so the test waits little for the stand-in that trips it.
constexpr EncoderLimits kRoomyLimits{10000, 15000, 10000, 300};
constexpr EncoderLimits withStall(int ms) {
    EncoderLimits limits = kRoomyLimits;
    limits.stallMs = ms;
    return limits;
}
constexpr EncoderLimits withExit(int ms) {
    EncoderLimits limits = kRoomyLimits;
    limits.exitMs = ms;
    return limits;
}

struct StandInCase {
    const char* name;
    const char* body; // $PIDFILE, $OUT and $STOPPED are set for the script
    int blocks;
    bool succeeds;
    const char* errorText; // the whole text of finish()'s failure, "enc" being the program
    EncoderLimits limits = kRoomyLimits;
    int pauseMs = 0; // a pause between the last write and finish(), as a paused recording has
};

// The stand-in waits until the file $STOPPED exists, which the test makes just after finish()
// has begun.
#define WAIT_FOR_STOP "while [ ! -e \"$STOPPED\" ]; do /bin/sleep 0.05; done\n"

const StandInCase kStandInCases[] = {
    {"CompletesItsFile", "/bin/cat > \"$OUT\"", 30, true, ""},
    // Nothing moved for longer than the stall limit before Stop: the wait starts at Stop.
    {"SlowAfterALongPause", WAIT_FOR_STOP "/bin/cat > \"$OUT\"", 30, true, "", withStall(2000), 2100},
    // Busy for far longer than the stall limit before it reads again, as a starved encoder on a
    // loaded machine is: it is at work, so none of its queued input may be dropped.
    {"BusyLongBeforeReading",
     WAIT_FOR_STOP "i=0\nwhile [ $i -lt 400000 ]; do i=$((i+1)); done\n/bin/cat > \"$OUT\"", 30, true, "",
     withStall(300)},
    {"NeverReadsItsInput", "exec /bin/sleep 600", 30, false,
     "enc stopped taking its input (no progress for several seconds)", withStall(800)},
    {"NeverReadsAndIgnoresTerm", "trap '' TERM\nexec /bin/sleep 600", 30, false,
     "enc stopped taking its input (no progress for several seconds)", withStall(800)},
    {"ReadsButNeverCompletes", "/bin/cat > /dev/null\nexec /bin/sleep 600", 30, false,
     "enc did not complete its file in time and was stopped", withExit(500)},
    {"ReadsIgnoresTermNeverCompletes", "trap '' TERM\n/bin/cat > /dev/null\nexec /bin/sleep 600", 30, false,
     "enc did not complete its file in time and was stopped", withExit(500)},
    {"FailsNamingTheError",
     "/bin/cat > /dev/null\necho 'Encoding 10%' >&2\necho 'Error writing output' >&2\necho 'bye' >&2\nexit 1",
     5, false, "enc failed (status 1): Error writing output"},
    {"DiesOfASignal", "/bin/cat > /dev/null\nkill -USR1 $$", 5, false, "enc failed (signal 10)"},
    // Far more than a pipe holds on stderr while reading: the encoder must never block there.
    {"ChattyOnStderr",
     "/usr/bin/yes 'Frame progress line' | /usr/bin/head -c 1000000 >&2\n/bin/cat > \"$OUT\"", 30, true, ""},
};

class StandInEncoder : public testing::TestWithParam<StandInCase> {
protected:
    TempDir m_dir{"tessivox-encfail"};
};

TEST_P(StandInEncoder, FinishReturnsAndEndsTheProcess) {
    const StandInCase& c = GetParam();
    const std::string pidFile = m_dir.file("pid");
    const std::string out = m_dir.file("out.raw");
    fs::create_directory(m_dir.file("bin"));
    writeScript(m_dir.file("bin/enc"), "echo $$ > \"$PIDFILE\"\n" + std::string(c.body));
    ScopedEnv path("PATH", m_dir.file("bin") + ":/usr/bin:/bin");
    ScopedEnv pidEnv("PIDFILE", pidFile);
    ScopedEnv outEnv("OUT", out);
    const std::string stopped = m_dir.file("stopped");
    ScopedEnv stoppedEnv("STOPPED", stopped);

    auto process = createEncoderProcess();
    process->setLimits(c.limits);
    ASSERT_TRUE(process->start("enc", {}));
    std::mt19937 random(7);
    std::vector<uint8_t> sent;
    for (int i = 0; i < c.blocks; ++i) {
        const auto block = noiseBlock(random);
        process->write(block.data(), block.size());
        sent.insert(sent.end(), block.begin(), block.end());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(c.pauseMs));
    // Made 0.1 s into finish(), so a stand-in waiting for it takes its input only after Stop.
    std::thread markStopped([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::ofstream made(stopped);
    });
    const Result r = process->finish();
    markStopped.join();
    EXPECT_EQ(bool(r), c.succeeds) << r.message();
    EXPECT_EQ(r.message(), c.errorText);
    EXPECT_FALSE(process->running());

    const pid_t pid = std::stoi(readText(pidFile));
    EXPECT_TRUE(processGone(pid)) << "the encoder outlived finish()";
    if (c.succeeds) {
        std::ifstream in(out, std::ios::binary);
        const std::vector<uint8_t> got{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_TRUE(got == sent) << got.size() << " of " << sent.size();
    }
    EXPECT_LE(process->diagnostics().size(), kDiagnosticsBytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, StandInEncoder, testing::ValuesIn(kStandInCases),
                         [](const testing::TestParamInfo<StandInCase>& caseInfo) {
                             return caseInfo.param.name;
                         });

// Destroying a running process without finish() (the program quitting) ends it as well.
TEST(StandInEncoderLifetime, DestructionEndsAStuckEncoder) {
    TempDir dir("tessivox-encfail");
    fs::create_directory(dir.file("bin"));
    writeScript(dir.file("bin/enc"), "echo $$ > \"$PIDFILE\"\ntrap '' TERM\nexec /bin/sleep 600");
    ScopedEnv path("PATH", dir.file("bin") + ":/usr/bin:/bin");
    ScopedEnv pidEnv("PIDFILE", dir.file("pid"));
    {
        auto process = createEncoderProcess();
        process->setLimits({300, 5000, 500, 300});
        ASSERT_TRUE(process->start("enc", {}));
        std::mt19937 random(1);
        for (int i = 0; i < 20; ++i)
            process->write(noiseBlock(random).data(), kBlockBytes);
        while (!fs::exists(dir.file("pid")) || readText(dir.file("pid")).empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(processGone(std::stoi(readText(dir.file("pid")))));
}

struct RealEncoderCase {
    const char* name;
    const char* program;
    const char* extension;
    std::vector<std::string> argsBeforePath;
    std::vector<std::string> argsAfterPath;
};

const RealEncoderCase kRealEncoderCases[] = {
    {"Flac",
     "flac",
     ".flac",
     {"-s", "-0", "--channels=2", "--bps=16", "--sample-rate=44100", "--force-raw-format", "--endian=little",
      "--sign=signed", "-", "-o"},
     {}},
    {"Mp3", "lame", ".mp3", {"-r", "-s", "44.1", "--bitwidth", "16", "-b", "320", "-m", "s", "-"}, {}},
    {"Ogg", "oggenc", ".ogg", {"-r", "-b", "320", "-o"}, {"-"}},
};

class FullDisk : public testing::TestWithParam<RealEncoderCase> {
protected:
    TempDir m_dir{"tessivox-fulldisk"};
};

// The disk fills during the recording: the failure names the full disk, what the encoder wrote
// stays (flac deletes its own output when it fails), and nothing else is left in the folder.
TEST_P(FullDisk, FailureNamesTheCauseAndTheFileStays) {
    const RealEncoderCase& c = GetParam();
    if (!programInPath(c.program)) GTEST_SKIP() << c.program << " is not installed";
    const std::string folder = m_dir.file("disk");
    SmallDisk disk(folder, "256k");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.error();

    const std::string out = folder + "/record001" + c.extension;
    std::vector<std::string> args = c.argsBeforePath;
    args.push_back(out);
    args.insert(args.end(), c.argsAfterPath.begin(), c.argsAfterPath.end());
    auto process = createEncoderProcess();
    process->setOutputFile(out);
    ASSERT_TRUE(process->start(c.program, args));
    std::mt19937 random(3);
    for (int i = 0; i < 300 && !process->failed(); ++i) { // up to 30 s of audio
        process->write(noiseBlock(random).data(), kBlockBytes);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::string duringRecording = process->errorText();
    const Result r = process->finish();
    ASSERT_FALSE(r);
    const std::string text = duringRecording.empty() ? r.message() : duringRecording;
    EXPECT_NE(text.find(std::string(c.program) + " "), std::string::npos) << text;
    EXPECT_NE(text.find(": No space left on device"), std::string::npos) << text;

    ASSERT_TRUE(fs::exists(out)) << "the recording was deleted";
    EXPECT_GT(fs::file_size(out), 64u * 1024);
    EXPECT_TRUE(keepRecordedFile(out, 1));
    EXPECT_FALSE(fs::exists(keptLinkPath(out)));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    // What was written decodes.
    const ProcessOutput decoded =
        runProcess({"ffmpeg", "-nostdin", "-v", "quiet", "-i", out, "-f", "s16le", "-"});
    EXPECT_GT(decoded.output.size(), 44100u * 4) << "less than a second decodes";
}

INSTANTIATE_TEST_SUITE_P(Encoders, FullDisk, testing::ValuesIn(kRealEncoderCases),
                         [](const testing::TestParamInfo<RealEncoderCase>& caseInfo) {
                             return caseInfo.param.name;
                         });

// A disk with room names no cause it does not know: the stand-in's own error line is the cause.
TEST(FullDiskCause, RoomyDiskNamesOnlyTheEncodersError) {
    TempDir dir("tessivox-encfail");
    fs::create_directory(dir.file("bin"));
    writeScript(dir.file("bin/enc"), "/bin/cat > /dev/null\necho 'cannot write frame' >&2\nexit 1");
    ScopedEnv path("PATH", dir.file("bin") + ":/usr/bin:/bin");
    auto process = createEncoderProcess();
    process->setOutputFile(dir.file("out.mp3"));
    ASSERT_TRUE(process->start("enc", {}));
    const Result r = process->finish();
    EXPECT_EQ(r.error, "enc failed (status 1)");
    EXPECT_EQ(r.details, "cannot write frame");
    EXPECT_EQ(fileSystemFullText(dir.file("out.mp3")), "");
}

} // namespace
