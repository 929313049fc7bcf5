#pragma once
// `TFormPlayer`: the borderless, stay-on-top player window. It plays `CurrentFile` through a
// playback stream of the audio layer and shows the file line, the total length, the running
// position, the spectrum, a position knob and a volume knob, with Play, Pause/Resume, Stop and two
// Close buttons. The main window is out of use while it shows. Everything runs on the window
// thread; the stream plays on its own thread and is only polled by the two timers.
#include "app/Transport.h"
#include "config/AppSettings.h"
#include "config/Edition.h"
#include "platform/Playback.h"
#include "session/RecorderState.h"
#include "ui/SkinWindow.h"
#include "ui/SpectrumBars.h"

#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>

class SkinButton;
class TFormHint;

// The paint box the spectrum is copied onto.
class SpectrumScreen : public QWidget {
public:
    explicit SpectrumScreen(QWidget* parent) : QWidget(parent) {}
    QImage image;

protected:
    void paintEvent(QPaintEvent*) override;
};

class TFormPlayer : public SkinWindow {
    Q_OBJECT
public:
    // Knob bounds: x of each knob's left edge in client pixels.
    static constexpr int kPosLeft = 24, kPosRight = 182, kVolLeft = 208, kVolRight = 294;

    // Writes only PlayerOpen and Playing itself; the shared Paused flag goes through the transport.
    // openPlayback opens a file's playback stream (the program's: the sound server's).
    TFormPlayer(
        AppSettingsData& settings, const RecorderStateData& state, PlayerState& own, Transport& transport,
        std::function<std::unique_ptr<PlaybackStream>(const std::string& path, Result& error)> openPlayback,
        QWidget* mainWindow, TFormHint* hint);
    ~TFormPlayer() override;

    // (Re)opens `CurrentFile` and plays it from the start.
    void OpenAndPlay();
    // Shows the window when it is not open yet, then `OpenAndPlay`.
    void ShowAndPlay();
    // The edition's keys and total-time label; the first edition's unless told.
    void useEdition(const Edition& edition);
    // Stops the stream (it stays open) and clears `Paused`.
    void StopPlayback();
    // Stops and frees the stream, as when the selection moves to another file; the window stays.
    void FreeStream();
    // Closes the window: frees the stream, clears `Paused`, puts the main window back in use.
    void ClosePlayer();

    // The one-line properties summary of `CurrentFile`, shown after the file name by the next
    // `OpenAndPlay`; the file list sets it with each selection.
    void setPropertiesText(const std::string& text) { m_propertiesText = text; }
    // The desktop asks for high contrast: the length's caption and the properties line take
    // readable colours; otherwise the skin's own.
    void useHighContrast(bool high);

    PlaybackStream* stream() const { return m_stream.get(); }
    int64_t pendingSeek() const { return m_pendingSeek; }

    // Controls, named as the window's design names them.
    SpectrumScreen* PaintScreen = nullptr;
    QLabel* ImageFileProp = nullptr;
    QLabel* LabFile = nullptr;
    QLabel* LabProp = nullptr;
    QLabel* ImagePos = nullptr;
    QLabel* ImagePP = nullptr;
    QLabel* ImageVol = nullptr;
    QLabel* ImagePV = nullptr;
    SkinButton* ImagePlay = nullptr;
    SkinButton* ImagePause = nullptr;
    SkinButton* ImageStop = nullptr;
    SkinButton* ImageCloseP = nullptr;
    SkinButton* ImageClose = nullptr;
    QLabel* LabLength = nullptr;
    QLabel* LabTotalTime = nullptr;
    QLabel* LabTime = nullptr;
    QTimer Timer1;
    QTimer TimerStatus;
    TSpectrum Spectrum{279, 111};

    // The timers' work, callable directly.
    void Timer1Timer();
    void TimerStatusTimer();

signals:
    // Delete was pressed: the window has closed; the file list deletes the selected files.
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void closeEvent(QCloseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void showFileLine();
    void RestoreSkin();
    void placePositionKnob(int x);
    void placeVolumeKnob(int x);
    void describeControls();
    double knobSeconds() const;
    void seekToKnob(int x);
    void setVolumeKnob(int x);
    bool knobKey(QLabel* knob, const QKeyEvent* e);
    void positionKnobMouse(QEvent::Type type, QMouseEvent* e);
    void volumeKnobMouse(QEvent::Type type, QMouseEvent* e);
    void ImagePlayMouseUp();
    void ImagePauseMouseUp();
    void ImageStopMouseUp();
    int activity() const { return m_stream ? m_stream->isActive() : kPlaybackStopped; }
    QString positionHint(int64_t bytes) const;

    AppSettingsData& m_settings;
    const RecorderStateData& m_state;
    PlayerState& m_own;
    Transport& m_transport;
    QWidget* m_main;
    TFormHint* m_hint;
    std::function<std::unique_ptr<PlaybackStream>(const std::string& path, Result& error)> m_openPlayback;
    std::unique_ptr<PlaybackStream> m_stream;
    int64_t m_length = 0;
    double m_bytesPerPixel = 0; // 64-bit positions need more than single precision
    float m_volPerPixel = 1.0f / (kVolRight - kVolLeft);
    int64_t m_pendingSeek = -1;
    int m_grabX = 0;
    bool m_dragging = false;
    const Edition* m_edition = &StandardEdition();
    bool m_hoverShown = false; // a knob shows its hover picture
    SpectrumData m_fft{};
    std::string m_propertiesText;
};
