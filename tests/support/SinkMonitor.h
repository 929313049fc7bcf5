#pragma once
// Records what the private daemon's null sink plays, through its monitor source with parec, as
// 16-bit stereo at 44100 Hz. The sink is paced in real time, so this hears playback as a listener
// would.
#include "tests/support/SpawnProcess.h"
#include "tests/support/TempDir.h"

#include <cstdint>
#include <vector>

class SinkMonitor {
public:
    bool start();
    // Stops recording and returns the interleaved samples heard.
    std::vector<int16_t> stop();

    // The largest absolute sample.
    static int peak(const std::vector<int16_t>& samples);

private:
    TempDir m_dir{"tessivox-monitor"};
    ChildProcess m_parec;
    int m_fd = -1;
};
