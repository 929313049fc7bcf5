/*
 * Records the null sink's monitor into a raw file and decodes it. start spawns parec with its
 * standard output mapped onto the file; stop ends parec, closes the file and turns the bytes into
 * samples.
 */
#include "tests/support/SinkMonitor.h"

#include "tests/support/PrivatePulse.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

bool SinkMonitor::start() {
    m_fd = open(m_dir.file("heard.raw").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_fd < 0) return false;
    const bool started =
        m_parec.start({"parec", "-d", std::string(PrivatePulse::kSinkName) + ".monitor", "--raw",
                       "--format=s16le", "--rate=44100", "--channels=2", "--latency-msec=20"},
                      {}, {{m_fd, 1}});
    // Give parec time to connect before anything plays.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return started;
}

std::vector<int16_t> SinkMonitor::stop() {
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the sink's last buffer
    m_parec.stop();
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
    std::ifstream in(m_dir.file("heard.raw"), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An odd trailing byte is dropped. Each pair is read low byte first, so bytes 00 80 give
    // -32768.
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                          (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    return samples;
}

int SinkMonitor::peak(const std::vector<int16_t>& samples) {
    int p = 0;
    for (int16_t s : samples)
        p = std::max(p, std::abs(static_cast<int>(s)));
    return p;
}
