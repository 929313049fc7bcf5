// The platform pieces under the sinks: program lookup, the encoder process and the WMA writer.
#include "platform/EncoderProcess.h"
#include "platform/WmaWriter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>

// Declared so that the posix_spawnp call further down can hand the test's own environment,
// including PATH, to ffmpeg.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Saves PATH when it is built and puts it back when it is destroyed, so the setenv calls in one
// test cannot leak into later tests. An unset PATH comes back as an empty string, not as unset.
class PathGuard {
public:
    PathGuard() : m_saved(std::getenv("PATH") ? std::getenv("PATH") : "") {}
    ~PathGuard() { setenv("PATH", m_saved.c_str(), 1); }

private:
    std::string m_saved;
};

// Makes the parent folders, writes a /bin/sh script, then sets its mode. The default owner_all
// makes it executable; owner_read|owner_write leaves it not executable.
void writeScript(const fs::path& file, const std::string& body, fs::perms perms = fs::perms::owner_all) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(file, perms);
}

TEST(ResolveProgram, SearchesPathInOrderForRegularExecutables) {
    TempDir tmp{"tessivox-encoder"};
    PathGuard guard;
    const fs::path first = fs::path(tmp.path()) / "first", second = fs::path(tmp.path()) / "second",
                   third = fs::path(tmp.path()) / "third";
    writeScript(first / "enc", "exit 0", fs::perms::owner_read | fs::perms::owner_write); // not executable
    fs::create_directories(second / "enc");                                               // a folder
    writeScript(third / "enc", "exit 0");
    writeScript(second / "other", "exit 0");
    // The search order is first, an empty entry, second, then third. "enc" must skip the
    // non-executable file in first and the folder in second, and resolve in third. "other"
    // resolves in second.
    setenv("PATH", (first.string() + "::" + second.string() + ":" + third.string()).c_str(), 1);

    EXPECT_EQ(resolveProgram("enc"), (third / "enc").string());
    EXPECT_EQ(resolveProgram("other"), (second / "other").string());
    // An unknown name and an empty name both give an empty string.
    EXPECT_EQ(resolveProgram("missing"), "");
    EXPECT_EQ(resolveProgram(""), "");
    // An absolute path to an executable comes back unchanged.
    EXPECT_EQ(resolveProgram((third / "enc").string()), (third / "enc").string());
}

TEST(ResolveProgram, ProgramFolderIsTheTestsOwnFolder) {
    // /proc/self/exe is the Linux link to the running test binary.
    const fs::path exe = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(programFolder(), exe.parent_path().string());
    // The program's own folder is searched before PATH.
    PathGuard guard;
    // With PATH pointing at a folder that does not exist, only the program's own folder can supply
    // the binary's name.
    setenv("PATH", "/nonexistent", 1);
    EXPECT_EQ(resolveProgram(exe.filename().string()), exe.string());
}

TEST(EncoderProcess, MissingProgramFailsToStartWithItsName) {
    PathGuard guard;
    TempDir tmp{"tessivox-encoder"};
    // PATH holds only an empty folder, so "lame" cannot be found.
    setenv("PATH", fs::path(tmp.path()).c_str(), 1);
    auto process = createEncoderProcess();
    const Result r = process->start("lame", {"-"});
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("lame"), std::string::npos) << r.error;
    EXPECT_FALSE(process->running());
    // A failure to start leaves the process neither running nor failed.
    EXPECT_FALSE(process->failed());
}

TEST(EncoderProcess, PassesEveryByteAndEachArgumentUnsplit) {
    TempDir tmp{"tessivox-encoder"};
    PathGuard guard;
    // The space, apostrophe and double quotes make any word splitting of the argument change the
    // file name.
    const fs::path out = fs::path(tmp.path()) / "out dir" / "it's \"x\".raw";
    fs::create_directories(out.parent_path());
    // The stand-in writes its input to the file named by its only argument.
    writeScript(fs::path(tmp.path()) / "bin" / "copier", "[ $# -eq 1 ] || exit 9\n/bin/cat > \"$1\"");
    setenv("PATH", (fs::path(tmp.path()) / "bin").c_str(), 1);

    auto process = createEncoderProcess();
    ASSERT_TRUE(process->start("copier", {out.string()}));
    std::vector<uint8_t> sent;
    // 40 blocks of 17640 bytes send 705600 bytes in all. Adding the block number to the pattern
    // gives each block different bytes, so a dropped or reordered block changes the file.
    for (int block = 0; block < 40; ++block) {
        std::vector<uint8_t> data(17640);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<uint8_t>(i * 7 + block);
        process->write(data.data(), data.size());
        sent.insert(sent.end(), data.begin(), data.end());
    }
    const Result r = process->finish();
    ASSERT_TRUE(r) << r.error;
    EXPECT_FALSE(process->failed());
    const std::vector<uint8_t> got = readBytes(out);
    EXPECT_TRUE(got == sent) << got.size() << " of " << sent.size();
}

TEST(WmaWriter, SupportedBitRates) {
    const std::vector<int> candidates = {20000, 32000, 64000, 128000, 192000, 320000};
    // Of the candidates, 20000 is rejected at 44100 Hz for both stereo and mono.
    const std::vector<int> accepted = {32000, 64000, 128000, 192000, 320000};
    EXPECT_EQ(wmaSupportedBitRates(44100, 2, candidates), accepted);
    EXPECT_EQ(wmaSupportedBitRates(44100, 1, candidates), accepted);
}

TEST(WmaWriter, OpenFailureCarriesTheLibraryText) {
    auto writer = createWmaWriter();
    const Result r = writer->open("/nonexistent/folder/x.wma", 44100, 2, 128000);
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.error.empty());
    EXPECT_FALSE(writer->isOpen());
    // Once open has failed, write returns false even for a null pointer and zero frames.
    EXPECT_FALSE(writer->write(nullptr, 0));
}

// Blocks that do not line up with the encoder's frames are carried over between writes.
TEST(WmaWriter, OddSizedWritesDecodeToTheirLength) {
    TempDir tmp{"tessivox-encoder"};
    const std::string file = (fs::path(tmp.path()) / "odd.wma").string();
    auto writer = createWmaWriter();
    ASSERT_TRUE(writer->open(file, 44100, 2, 128000));
    size_t frames = 0;
    for (size_t chunk : {1u, 999u, 4410u, 3000u, 2047u, 2049u, 7u, 20000u}) {
        // The samples are interleaved stereo, two values per frame, and both channels carry the
        // same value.
        std::vector<int16_t> samples(chunk * 2);
        for (size_t i = 0; i < chunk; ++i)
            samples[2 * i] = samples[2 * i + 1] =
                static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440.0 * double(frames + i) / 44100));
        ASSERT_TRUE(writer->write(samples.data(), chunk));
        frames += chunk;
    }
    ASSERT_TRUE(writer->close());
    EXPECT_FALSE(writer->isOpen());

    const std::string raw = (fs::path(tmp.path()) / "odd.raw").string();
    const std::vector<std::string> args = {"ffmpeg", "-nostdin", "-v", "error", "-y",
                                           "-i",     file,       "-f", "s16le", raw};
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp looks ffmpeg up on PATH. ffmpeg decodes the WMA to raw signed 16-bit
    // little-endian samples.
    ASSERT_EQ(posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    waitpid(pid, &status, 0);
    // A raw wait status of 0 means ffmpeg exited normally with code 0.
    ASSERT_EQ(status, 0);
    // Each decoded frame is 4 bytes: 2 channels of 2 bytes.
    const auto decodedFrames = static_cast<long>(fs::file_size(raw) / 4);
    // The chunks add up to 32513 frames, so the decoded length must fall between 30465 and 34561
    // frames.
    EXPECT_LE(std::abs(decodedFrames - static_cast<long>(frames)), 2048) << decodedFrames << " vs " << frames;
}

} // namespace
