#pragma once
// The skin image store `TForm4`: every picture button's normal (…1) and hover (…2) picture, the
// format icons, the sort arrows, the format dialog's tab markers `ImageListMenu0/1`, the recording
// mode window's illustration `ImageDo`, the main window's background `ImageForm1` and the
// threshold marker `ImageThresh`. The artwork is drawn in code at the screen's pixel ratio, so it
// is crisp on high-density screens and costs no more than needed on ordinary ones. Each picture
// is painted when it is first asked for, so pictures of windows not shown yet (and hover
// pictures not hovered yet) cost nothing at start. A plain registry: never shown; window thread
// only.
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class TForm4 {
public:
    // vistaOrLater chooses the recording-control pictures (`ImageVista…` or `ImageXP…`) for
    // `ImageControl1/2`; the device always follows the default source on Linux, so true there.
    // pixelRatio 0 paints at the highest ratio of the screens (a QGuiApplication must exist).
    explicit TForm4(bool vistaOrLater = true, qreal pixelRatio = 0);
    TForm4(const TForm4&) = delete;
    TForm4& operator=(const TForm4&) = delete;

    // The picture stored under name, painted on the first request; a null pixmap for an
    // unknown name.
    QPixmap pixmap(const QString& name) const;
    // Its size in device-independent pixels, known without painting it; empty for an unknown name.
    QSize pictureSize(const QString& name) const;
    bool contains(const QString& name) const;
    QStringList names() const;
    qreal pixelRatio() const { return m_ratio; }

    // `ImageThresh` as a 7 x 32 image at its own pixel size, for drawing into the level meter.
    const QImage& thresholdImage() const { return m_threshold; }

private:
    struct Picture {
        QSize size;
        std::function<QPixmap(qreal ratio)> paint;
    };
    QString resolve(const QString& name) const; // follows the `ImageControl…` aliases

    qreal m_ratio;
    QImage m_threshold;
    QHash<QString, Picture> m_pictures;
    QHash<QString, QString> m_aliases;
    mutable QHash<QString, QPixmap> m_painted;
};

// The program's one store, created on first use (a QGuiApplication must exist).
TForm4& Form4();

// The program icon: a microphone over a waveform in the skin's colours, built once in the few
// sizes window lists and the About box use, at the screen's pixel ratio.
QIcon programIcon();
// One size of it; the icon's own picture when it holds that size.
QPixmap programIconPixmap(int logicalSize);
