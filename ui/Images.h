#pragma once
// The skin image store `TForm4`: every picture button's normal (…1) and hover (…2) picture, the
// format icons, the sort arrows, the format dialog's tab markers `ImageListMenu0/1`, the recording
// mode window's illustration `ImageDo`, the main window's background `ImageForm1` and the
// threshold marker `ImageThresh`. The artwork is drawn in code once, at twice the pixel density,
// so it stays crisp on high-density screens. A plain registry: created once, never shown.
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

class TForm4 {
public:
    // vistaOrLater chooses the recording-control pictures (`ImageVista…` or `ImageXP…`) for
    // `ImageControl1/2`; the device always follows the default source on Linux, so true there.
    explicit TForm4(bool vistaOrLater = true);

    // The picture stored under name, or a null pixmap for an unknown name.
    QPixmap pixmap(const QString& name) const;
    bool contains(const QString& name) const { return m_pixmaps.contains(name); }
    QStringList names() const { return m_pixmaps.keys(); }

    // `ImageThresh` as a 7 x 32 image at its own pixel size, for drawing into the level meter.
    const QImage& thresholdImage() const { return m_threshold; }

private:
    QHash<QString, QPixmap> m_pixmaps;
    QImage m_threshold;
};

// The program's one store, created on first use (a QGuiApplication must exist).
TForm4& Form4();

// The program icon: a microphone over a waveform in the skin's colours, in several sizes.
QIcon programIcon();
QPixmap programIconPixmap(int logicalSize);
