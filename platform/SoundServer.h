#pragma once
// The sound server seen as the recorder's devices: every source the server offers is a
// wave-input device, the default source is device 0, its description is the device name, its
// active port the input line, its volume (0.0-1.0 of the normal volume) the input level, and
// mute an input that is off.
//
// All calls run on the window thread and block only for the round trip to the server. The
// server's change events are counted on the connection's own thread; changeCount() may be
// read from any thread.
#include "platform/Result.h"
#include "platform/WaveFormatBits.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The mask for a source whose native rate is rateHz: 44.1 kHz always (the server resamples),
// 48 and 96 kHz when the native rate reaches them.
uint32_t formatMaskForNativeRate(int rateHz);

struct SourceInfo {
    std::string name;        // server name, used to address the source
    std::string description; // shown as the device name
    int nativeRateHz = 0;
    uint32_t formatMask = 0;
    std::string activePort; // empty when the source has no ports
    float volume = 0;       // 0.0-1.0 of the normal volume (may exceed 1.0 when boosted)
    bool muted = false;
    std::string monitorOf; // the description of the output this source monitors; empty for inputs
};

class SoundServer {
public:
    virtual ~SoundServer() = default;
    virtual Result connect() = 0;
    virtual bool connected() const = 0;
    // Every source, the default one first; empty when there is none or no connection.
    virtual std::vector<SourceInfo> sources() = 0;
    virtual Result setSourceVolume(const std::string& sourceName, float volume) = 0;
    virtual Result setSourceMute(const std::string& sourceName, bool muted) = 0;
    // Grows by one for every server, source or card change event.
    virtual uint64_t changeCount() const = 0;
};

std::unique_ptr<SoundServer> createPulseSoundServer(const std::string& clientName);
