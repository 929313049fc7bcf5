/*
 * Records the earlier edition's formats from an input of its own. open picks one of two routes
 * from the saved format. MP3 goes through m_mp3, started with options and a mode taken from the
 * settings. WAV and WMA go through m_halves, whose blocks tick writes into m_sinks and hands to
 * the monitoring capture, which lends its device for the recording. tick must run repeatedly
 * between open and close to move data and report write errors; close ends whichever route is
 * running and resets the path for the next open, and PathWithInput ties each path to the input
 * that makePath opens for it.
 */
#include "classic/ClassicRecording.h"

#include <filesystem>

Mp3EncoderOptions ClassicMp3Options(const AppSettingsData& s) {
    Mp3EncoderOptions o;
    o.bitRateKbps = s.Mp3BitRate;
    o.minBitRateKbps = s.Mp3MinBitRate;
    o.maxBitRateKbps = s.Mp3MaxBitRate;
    o.vbr = s.Mp3Vbr;
    o.vbrQuality = s.Mp3Quality;
    o.copyright = s.Mp3Copyright;
    o.original = s.Mp3Original;
    o.privateFlag = s.Mp3Private;
    return o;
}

int32_t ClassicMp3Mode(const AppSettingsData& s) {
    // Any stored mode other than joint stereo, dual channel or mono, including an unknown value,
    // gives stereo.
    switch (s.Mp3Mode) {
    case kBeModeJointStereo:
    case kBeModeDualChannel:
    case kBeModeMono:
        return s.Mp3Mode;
    default:
        return kBeModeStereo;
    }
}

ClassicRecordingPath::ClassicRecordingPath(const AppSettingsData& settings, const RecorderStateData& state,
                                           CaptureEngine& capture, WaveIn& waveIn, std::string programFolder)
    : m_settings(settings), m_state(state), m_capture(capture), m_waveIn(waveIn),
      m_programFolder(std::move(programFolder)), m_mp3(waveIn), m_halves(waveIn),
      m_sinks(m_sinkSettings, state) {
    // Recordings never write the monitoring capture's blocks, so it need not follow their format.
    m_capture.setParamsRule(ClassicMonitorParams);
}

ClassicRecordingPath::~ClassicRecordingPath() {
    // A recording still running at destruction is closed, and its result is dropped.
    if (m_kind != Kind::None) static_cast<void>(close());
}

Result ClassicRecordingPath::open(const std::string& path) {
    if (m_kind != Kind::None) return Result::failure("A recording is already running");
    // Reset so that the first tick compares its pause state against an unpaused start.
    m_paused = false;
    const OutputFormat format = m_settings.Format;
    if (format == OutputFormat::Mp3) {
        if (Result started =
                m_mp3.Start(path, ClassicMp3Options(m_settings), ClassicMp3Mode(m_settings), m_programFolder);
            !started)
            return started;
        m_kind = Kind::Mp3;
        // The clock starts only after the encoder has started, so a failed open leaves no time
        // running.
        m_clock.start(now());
        return Result::success();
    }
    const ClassicCaptureLayout layout =
        format == OutputFormat::Wma ? ClassicWmaLayout(m_settings) : ClassicWavLayout(m_settings);
    // m_sinkSettings, which m_sinks was constructed with, is filled before the sink opens.
    m_sinkSettings = ClassicSinkSettings(m_settings, layout);
    if (Result opened = m_sinks.OpenSink(ClassicSinkParams(layout)); !opened) return opened;
    // One input at a time: the monitoring capture closes while this one records.
    m_capture.LendDevice(ClassicSinkParams(layout));
    if (Result opened = m_halves.Open(layout); !opened) {
        // Undone in reverse order: the sink closes, its file is removed, and the device goes back
        // to the monitoring capture.
        static_cast<void>(m_sinks.CloseSink());
        std::error_code ec;
        std::filesystem::remove(path, ec); // nothing was captured into it
        m_capture.GiveBack();
        return opened;
    }
    m_kind = Kind::Halves;
    m_clock.start(now());
    return Result::success();
}

// Pause stops the flow of captured bytes; resume starts it again.
void ClassicRecordingPath::follow(bool paused) {
    // Acts only on a change, so tick can pass the same state on every call.
    if (paused == m_paused) return;
    m_paused = paused;
    paused ? m_clock.pause(now()) : m_clock.resume(now());
    if (m_kind == Kind::Mp3) {
        paused ? m_mp3.Pause() : m_mp3.Resume();
    } else if (m_kind == Kind::Halves) {
        paused ? m_halves.Pause() : m_halves.Resume();
    }
}

Result ClassicRecordingPath::tick(bool paused) {
    switch (m_kind) {
    case Kind::None:
        // Nothing is running, so tick can be called at any time.
        return Result::success();
    case Kind::Mp3:
        follow(paused);
        // An encoder or disk error closes the encoder stream; the recording then ends.
        return m_mp3.Tick();
    case Kind::Halves:
        follow(paused);
        // The first callback writes captured bytes to the sink, and the second hands the same
        // block to the monitoring capture for display.
        m_halves.Tick([this](const uint8_t* bytes,
                             size_t length) { m_sinks.WriteBlock(bytes, static_cast<int>(length)); },
                      [this](const uint8_t* bytes, size_t) { m_capture.ShowLentBlock(bytes); });
        // Write failures surface here on each tick.
        return m_sinks.checkWrites();
    }
    return Result::success();
}

RecordingPath::Closed ClassicRecordingPath::close() {
    Closed closed;
    if (m_kind == Kind::Mp3) {
        closed.problem = m_mp3.Stop();
    } else if (m_kind == Kind::Halves) {
        // The remaining bytes are written before the sink closes.
        m_halves.Close([this](const uint8_t* bytes, size_t length) {
            m_sinks.WriteBlock(bytes, static_cast<int>(length));
        });
        closed.kept = m_sinks.CloseSink();
        // Checked after closing so that errors from the last writes are reported too.
        closed.problem = m_sinks.checkWrites();
        m_capture.GiveBack();
    }
    // Reset so the path can be opened again.
    m_kind = Kind::None;
    m_paused = false;
    return closed;
}

std::optional<float> ClassicRecordingPath::elapsedSeconds() const {
    if (m_kind == Kind::None) return std::nullopt;
    // For example, 1500 ms gives 1.5.
    return static_cast<float>(m_clock.elapsedMs(now())) / 1000.0f;
}

namespace {

// The path together with the input it records from; the path goes first.
class PathWithInput : public RecordingPath {
public:
    PathWithInput(std::unique_ptr<WaveIn> input, const RecordingPathParts& parts)
        : m_input(std::move(input)),
          m_path(parts.settings, parts.state, parts.capture, *m_input, parts.programFolder) {}
    Result open(const std::string& path) override { return m_path.open(path); }
    void block(const uint8_t* data, int bytes) override { m_path.block(data, bytes); }
    Result tick(bool paused) override { return m_path.tick(paused); }
    Closed close() override { return m_path.close(); }
    std::optional<float> elapsedSeconds() const override { return m_path.elapsedSeconds(); }

private:
    // Declared before m_path, so the input exists when the path is built on *m_input. It is also
    // destroyed after the path, including the close that the path's destructor may run.
    std::unique_ptr<WaveIn> m_input;
    ClassicRecordingPath m_path;
};

} // namespace

std::unique_ptr<RecordingPath> ClassicRecordingPaths::makePath(const RecordingPathParts& parts) const {
    // Each path gets its own input, opened once here.
    return std::make_unique<PathWithInput>(parts.openInput(), parts);
}
