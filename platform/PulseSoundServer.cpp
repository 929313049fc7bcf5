// The sound server's sources as the recorder's devices.
//
// Threads: every public call runs on the caller's (window) thread and holds the mainloop lock while
// it waits for the server's answer. The connection's mainloop thread runs the libpulse callbacks:
// the info callbacks fill the caller's result while the caller waits, and the subscription
// callback counts change events in an atomic that any thread may read.
#include "platform/PulseConnection.h"
#include "platform/SoundServer.h"

#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/subscribe.h>
#include <pulse/volume.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>

// Every rate gets the 44 kHz bits, and the 48 kHz and 96 kHz groups are added once the native rate
// reaches them: 44100 yields only the 44 kHz bits, 48000 adds the 48 kHz ones, and 96000 or more
// gives all three groups.
uint32_t formatMaskForNativeRate(int rateHz) {
    using namespace WaveFormatBits;
    uint32_t mask = k44M08 | k44S08 | k44M16 | k44S16;
    if (rateHz >= 48000) mask |= k48M08 | k48S08 | k48M16 | k48S16;
    if (rateHz >= 96000) mask |= k96M08 | k96S08 | k96M16 | k96S16;
    return mask;
}

namespace {

SourceInfo toSourceInfo(const pa_source_info& info) {
    SourceInfo source;
    // Null strings from the server become empty ones.
    source.name = info.name ? info.name : "";
    source.description = info.description ? info.description : "";
    source.nativeRateHz = static_cast<int>(info.sample_spec.rate);
    source.formatMask = formatMaskForNativeRate(source.nativeRateHz);
    // The port's description wins when non-empty, else its name, else an empty string; with no
    // active port the field keeps its default.
    if (info.active_port)
        source.activePort = info.active_port->description && *info.active_port->description
                                ? info.active_port->description
                                : (info.active_port->name ? info.active_port->name : "");
    // The channel average as a fraction of PA_VOLUME_NORM, so the normal level reads 1.0 and half
    // of it 0.5; levels above normal give more than 1.
    source.volume = static_cast<float>(pa_cvolume_avg(&info.volume)) / static_cast<float>(PA_VOLUME_NORM);
    source.muted = info.mute != 0;
    return source;
}

// Leaves the string untouched when the server gives no default name.
void collectDefaultSource(pa_context*, const pa_server_info* info, void* out) {
    if (info && info->default_source_name) *static_cast<std::string*>(out) = info->default_source_name;
}

// The sources, and for each the index of the output it monitors (PA_INVALID_INDEX for inputs).
struct SourceList {
    std::vector<SourceInfo> sources;
    // Parallel to sources: collectSource pushes to both together, so index i of each belongs to
    // the same source.
    std::vector<uint32_t> monitored;
};

void collectSource(pa_context*, const pa_source_info* info, int eol, void* out) {
    // The end-of-list call carries no source and adds nothing; wait() then sees the operation
    // finish.
    if (eol != 0 || !info) return;
    auto* list = static_cast<SourceList*>(out);
    list->sources.push_back(toSourceInfo(*info));
    list->monitored.push_back(info->monitor_of_sink);
}

// The outputs' descriptions by index, to name what a monitor source hears.
void collectSink(pa_context*, const pa_sink_info* info, int eol, void* out) {
    if (eol == 0 && info)
        (*static_cast<std::map<uint32_t, std::string>*>(out))[info->index] =
            info->description ? info->description : "";
}

void collectChannels(pa_context*, const pa_source_info* info, int eol, void* out) {
    // Left at 0 when no source of that name answers, which setSourceVolume turns into a
    // missing-entity error.
    if (eol == 0 && info) *static_cast<uint8_t*>(out) = info->volume.channels;
}

void collectSuccess(pa_context*, int success, void* out) {
    *static_cast<int*>(out) = success;
}

class PulseSoundServer final : public SoundServer {
public:
    explicit PulseSoundServer(std::string clientName) : m_clientName(std::move(clientName)) {}

    Result connect() override;
    bool connected() const override { return m_connection.ready(); }
    std::vector<SourceInfo> sources() override;
    Result setSourceVolume(const std::string& sourceName, float volume) override;
    Result setSourceMute(const std::string& sourceName, bool muted) override;
    uint64_t changeCount() const override { return m_changes.load(std::memory_order_relaxed); }

private:
    static void onEvent(pa_context*, pa_subscription_event_type_t, uint32_t, void* self);
    // Waits for an operation that reports success; call with the lock held. A failure reads
    // `failed` with the server's reason.
    Result finish(pa_operation* op, const int& success, const std::string& failed);

    std::string m_clientName;
    std::atomic<uint64_t> m_changes{0}; // declared first: the loop thread counts into it until joined
    PulseConnection m_connection;
};

Result PulseSoundServer::connect() {
    // An already ready connection is kept; a dropped one is reopened from scratch, since open()
    // releases the old objects first.
    if (connected()) return Result::success();
    Result result = m_connection.open(m_clientName);
    if (!result) return result;

    {
        MainloopLock lock(m_connection.mainloop());
        // The callback is set before subscribing so events arriving right after the subscription
        // are counted.
        pa_context_set_subscribe_callback(m_connection.context(), &PulseSoundServer::onEvent, this);
        const auto mask = static_cast<pa_subscription_mask_t>(
            PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_CARD);
        int success = 0;
        result = finish(pa_context_subscribe(m_connection.context(), mask, collectSuccess, &success), success,
                        "Cannot follow the sound server's changes");
    }
    // A failed subscription drops the connection too, so connected() stays false and the next
    // connect() starts over.
    if (!result) m_connection.release();
    return result;
}

std::vector<SourceInfo> PulseSoundServer::sources() {
    if (!connected()) return {};
    MainloopLock lock(m_connection.mainloop());
    pa_context* context = m_connection.context();

    std::string defaultName;
    // If the server info or the source list cannot be read the result is empty; a failed sink list
    // only leaves monitorOf unset.
    if (!m_connection.wait(pa_context_get_server_info(context, collectDefaultSource, &defaultName)))
        return {};
    SourceList read;
    if (!m_connection.wait(pa_context_get_source_info_list(context, collectSource, &read))) return {};
    std::map<uint32_t, std::string> sinks;
    if (m_connection.wait(pa_context_get_sink_info_list(context, collectSink, &sinks))) {
        for (size_t i = 0; i < read.sources.size(); ++i)
            if (const auto sink = sinks.find(read.monitored[i]); sink != sinks.end())
                read.sources[i].monitorOf = sink->second;
    }
    std::vector<SourceInfo> list = std::move(read.sources);

    // Moves the default source to the front and keeps the rest in the server's order: [A, B, C]
    // with B the default becomes [B, A, C].
    std::stable_partition(list.begin(), list.end(),
                          [&](const SourceInfo& source) { return source.name == defaultName; });
    return list;
}

Result PulseSoundServer::setSourceVolume(const std::string& sourceName, float volume) {
    const std::string failed = "Cannot set the level of " + sourceName;
    if (!connected()) return Result::failure(failed, pa_strerror(PA_ERR_CONNECTIONTERMINATED));
    // Rejects NaN, infinities and negatives; values too large are clamped to PA_VOLUME_MAX below.
    if (!std::isfinite(volume) || volume < 0) return Result::failure(failed, pa_strerror(PA_ERR_INVALID));
    MainloopLock lock(m_connection.mainloop());
    pa_context* context = m_connection.context();

    uint8_t channels = 0;
    // The channel count is read first so that every channel of the source gets the same level.
    if (!m_connection.wait(
            pa_context_get_source_info_by_name(context, sourceName.c_str(), collectChannels, &channels)))
        return Result::failure(failed, m_connection.errorText());
    if (channels == 0) return Result::failure(failed, pa_strerror(PA_ERR_NOENTITY));

    // Scaled to the library's units with 1.0 at PA_VOLUME_NORM: 0.5 becomes half the normal level,
    // 1.0 exactly the normal level.
    const double raw = std::round(static_cast<double>(volume) * PA_VOLUME_NORM);
    pa_cvolume levels;
    pa_cvolume_set(&levels, channels, static_cast<pa_volume_t>(std::min<double>(raw, PA_VOLUME_MAX)));
    int success = 0;
    return finish(
        pa_context_set_source_volume_by_name(context, sourceName.c_str(), &levels, collectSuccess, &success),
        success, failed);
}

Result PulseSoundServer::setSourceMute(const std::string& sourceName, bool muted) {
    const std::string failed = "Cannot set the mute of " + sourceName;
    if (!connected()) return Result::failure(failed, pa_strerror(PA_ERR_CONNECTIONTERMINATED));
    MainloopLock lock(m_connection.mainloop());
    int success = 0;
    return finish(pa_context_set_source_mute_by_name(m_connection.context(), sourceName.c_str(),
                                                     muted ? 1 : 0, collectSuccess, &success),
                  success, failed);
}

Result PulseSoundServer::finish(pa_operation* op, const int& success, const std::string& failed) {
    // success is read only after wait() returns, when collectSuccess has written it, which is why
    // it comes in by reference; a null op or a zero flag both fail with the context's last error.
    if (!m_connection.wait(op) || !success) return Result::failure(failed, m_connection.errorText());
    return Result::success();
}

void PulseSoundServer::onEvent(pa_context*, pa_subscription_event_type_t, uint32_t, void* self) {
    // Relaxed order suffices as the counter guards no other data.
    static_cast<PulseSoundServer*>(self)->m_changes.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

std::unique_ptr<SoundServer> createPulseSoundServer(const std::string& clientName) {
    return std::make_unique<PulseSoundServer>(clientName);
}
