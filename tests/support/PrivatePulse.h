#pragma once
// A private PulseAudio daemon for one test: its own runtime, config and home folders in a fresh
// temporary folder, a null sink "testsink" and a pipe source "testsrc" (16-bit stereo at a chosen
// rate) that is the default source. The constructor points XDG_RUNTIME_DIR, XDG_CONFIG_HOME and
// HOME of this process at the daemon (so every libpulse client and pactl started from the test
// reach it) and the destructor stops the daemon, restores those variables and removes the folder.
//
//     PrivatePulse pulse;                        // 44100 Hz, "Test_Pipe_Source"
//     ASSERT_TRUE(pulse.started()) << pulse.error();
//     pulse.writeFrames(samples.data(), frames);  // exactly these frames reach the recorder
//     pulse.pactl({"set-source-volume", "testsrc", "50%"});
#include "tests/support/SpawnProcess.h"
#include "tests/support/TempDir.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class PrivatePulse {
public:
    static constexpr const char* kSourceName = "testsrc";
    static constexpr const char* kSinkName = "testsink";

    explicit PrivatePulse(int sourceRateHz = 44100, std::string sourceDescription = "Test_Pipe_Source");
    ~PrivatePulse();
    PrivatePulse(const PrivatePulse&) = delete;
    PrivatePulse& operator=(const PrivatePulse&) = delete;

    bool started() const { return m_started; }
    // Why the start failed, with the end of the daemon's log.
    const std::string& error() const { return m_error; }
    const std::string& folder() const { return m_dir.path(); }
    std::string fifoPath() const { return m_dir.file("src.fifo"); }

    // Writes whole interleaved stereo frames into the pipe source, in chunks of at most 4096
    // bytes. Blocks while the pipe is full; false when no progress was possible for 10 s or the
    // pipe source is not loaded.
    bool writeFrames(const int16_t* interleaved, size_t frames);

    // Runs pactl against this daemon.
    ProcessOutput pactl(const std::vector<std::string>& args) const;

    // Loads the pipe source "testsrc" anew (after unloadPipeSource) and reopens its FIFO.
    bool loadPipeSource(int rateHz = 44100, const std::string& description = "Test_Pipe_Source");
    bool unloadPipeSource();

private:
    friend class PipeSource;
    bool start(int sourceRateHz, const std::string& sourceDescription);
    bool openFifo();
    void stopDaemon();
    void fail(const std::string& what);
    std::string pipeSourceArguments(int rateHz, const std::string& description) const;

    TempDir m_dir{"tessivox-pulse"};
    std::vector<std::pair<std::string, std::optional<std::string>>> m_savedEnv;
    int m_fifo = -1;
    bool m_started = false;
    std::string m_error;
};

// One more pipe source of a PrivatePulse beside "testsrc", with a FIFO of its own in the daemon's
// folder; loaded on construction, unloaded on destruction. Written as PrivatePulse::writeFrames.
class PipeSource {
public:
    PipeSource(const PrivatePulse& pulse, std::string name, std::string description, int rateHz = 44100);
    ~PipeSource();
    PipeSource(const PipeSource&) = delete;
    PipeSource& operator=(const PipeSource&) = delete;

    bool loaded() const { return m_fifo >= 0; }
    const std::string& name() const { return m_name; }
    bool writeFrames(const int16_t* interleaved, size_t frames);
    bool load();
    bool unload();

private:
    const PrivatePulse& m_pulse;
    std::string m_name, m_description;
    int m_rateHz;
    std::string m_module; // the module's index, as pactl printed it
    int m_fifo = -1;
};
