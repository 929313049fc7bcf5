/*
 * Paints the file list window's pictures in code with QPainter: the background, the file-kind
 * icons and the 16x16 menu and properties pictures. Every picture starts from canvas(), which
 * sizes a transparent pixmap in device pixels for the screen's ratio so the drawing keeps logical
 * coordinates. prepare() turns on smoothing before any drawing. Only fileKindIcon keeps its
 * results, in a static table keyed by extension.
 */
#include "files/FileListArt.h"

#include "engine/OutputFormats.h"
#include "ui/Images.h"
#include "ui/SkinWindow.h"

#include <QGuiApplication>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kGlyph(160, 200, 255);

// The screen's pixel ratio: on an ordinary screen a picture painted at twice the resolution
// holds four times the memory only to be scaled down again.
qreal pixelRatio() {
    // Without an application object, or with a ratio that is not positive, 1 is used, so a pixmap
    // is never sized to zero.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    return ratio > 0 ? ratio : 1.0;
}

QPixmap canvas(int width, int height) {
    const qreal ratio = pixelRatio();
    // At a ratio of 2, the 399x299 background holds 798x598 pixels while the painting still uses
    // 399x299 coordinates.
    QPixmap pm(QSize(width, height) * ratio);
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    return pm;
}

void prepare(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

} // namespace

QPixmap fileListBackground() {
    QPixmap pm = canvas(399, 299);
    QPainter p(&pm);
    prepare(p);
    QLinearGradient g(0, 0, 0, 299);
    g.setColorAt(0, QColor(66, 82, 88));
    g.setColorAt(0.5, kSkinBackColor);
    g.setColorAt(1, QColor(42, 54, 58));
    p.fillRect(QRectF(0, 0, 399, 299), g);
    p.setPen(QPen(QColor(10, 14, 16), 1));
    // Rectangles at half-pixel offsets put each 1-wide line on one whole pixel instead of
    // spreading it over two.
    p.drawRect(QRectF(0.5, 0.5, 398, 298));
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    p.drawRect(QRectF(1.5, 1.5, 396, 296));
    // The well around the grid, and a light strip under the dark green labels.
    const struct {
        QRectF rect;
        QColor fill;
    } wells[] = {{QRectF(13.5, 15.5, 373, 245), QColor(44, 56, 60)},
                 {QRectF(13.5, 268.5, 344, 25), QColor(206, 220, 212)}};
    for (const auto& well : wells) {
        p.setPen(QPen(QColor(18, 24, 27), 1));
        p.setBrush(well.fill);
        p.drawRoundedRect(well.rect, 3, 3);
        p.setPen(QPen(QColor(255, 255, 255, 35), 1));
        // The faint highlight runs one pixel below the well's bottom edge. It is inset by 3 at
        // each end to clear the corners of radius 3.
        p.drawLine(well.rect.bottomLeft() + QPointF(3, 1), well.rect.bottomRight() + QPointF(-3, 1));
    }
    return pm;
}

QPixmap fileKindIcon(const QString& upperExtension) {
    static QHash<QString, QPixmap> icons;
    const OutputFormatRow* row = FormatRowOfFile(upperExtension.toStdString());
    // An extension that is not an output format returns before the table is touched, so only
    // format extensions are ever stored.
    if (!row) return {};
    // Each extension is drawn once, at the pixel ratio current at that call; every later call
    // returns that stored copy.
    if (!icons.contains(upperExtension)) {
        QPixmap pm = canvas(24, 24);
        QPainter p(&pm);
        prepare(p);
        p.drawPixmap(QPointF(4, 4), Form4().pixmap(QString::fromLatin1(row->icon)));
        // Painting is ended before the pixmap goes into the table, so the copy stored there holds
        // the finished drawing.
        p.end();
        icons.insert(upperExtension, pm);
    }
    return icons.value(upperExtension);
}

QPixmap fileMenuPicture(int index) {
    QPixmap pm = canvas(16, 16);
    QPainter p(&pm);
    prepare(p);
    const QColor ink(40, 70, 110);
    p.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Indexes are matched by case, not by position: 6 is listed before 5, and any index outside
    // 0..6 returns the blank transparent canvas.
    switch (index) {
    case 0: { // play
        QPainterPath tri;
        tri.moveTo(5, 3);
        tri.lineTo(13, 8);
        tri.lineTo(5, 13);
        tri.closeSubpath();
        p.setBrush(QColor(60, 150, 70));
        p.drawPath(tri);
        break;
    }
    case 1: // stop
        p.setBrush(QColor(190, 60, 50));
        p.drawRoundedRect(QRectF(4, 4, 8, 8), 1, 1);
        break;
    case 2: // rename: a text cursor beside a letter
        p.drawLine(QPointF(3, 13), QPointF(6, 3));
        p.drawLine(QPointF(6, 3), QPointF(9, 13));
        p.drawLine(QPointF(4.2, 9.5), QPointF(7.8, 9.5));
        p.drawLine(QPointF(12, 2.5), QPointF(12, 13.5));
        break;
    case 3: // convert: two arrows
        p.drawLine(QPointF(2.5, 5.5), QPointF(12, 5.5));
        p.drawLine(QPointF(9.5, 3), QPointF(12, 5.5));
        p.drawLine(QPointF(13.5, 10.5), QPointF(4, 10.5));
        p.drawLine(QPointF(6.5, 13), QPointF(4, 10.5));
        break;
    case 4: // move: a folder with an arrow
        p.setBrush(QColor(230, 190, 90));
        p.drawRoundedRect(QRectF(1.5, 5.5, 10, 8), 1, 1);
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(8, 3), QPointF(14.5, 3));
        p.drawLine(QPointF(12.5, 1), QPointF(14.5, 3));
        p.drawLine(QPointF(12.5, 5), QPointF(14.5, 3));
        break;
    case 6: // the output folder: an open folder
        p.setBrush(QColor(230, 190, 90));
        p.drawRoundedRect(QRectF(1.5, 3.5, 6, 3), 1, 1);
        p.drawRoundedRect(QRectF(1.5, 5.5, 13, 8), 1, 1);
        break;
    case 5: // delete: a cross
        p.setPen(QPen(QColor(190, 50, 40), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    default:
        break;
    }
    return pm;
}

QPixmap filePropertiesPicture() {
    QPixmap pm = canvas(16, 16);
    QPainter p(&pm);
    prepare(p);
    p.setPen(QPen(QColor(20, 30, 34), 1));
    p.setBrush(QColor(90, 150, 200));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(QColor(240, 248, 255), 1.8, Qt::SolidLine, Qt::RoundCap));
    // With the round-capped pen 1.8 wide, the point becomes a round dot, forming an "i" above the
    // stem below it.
    p.drawPoint(QPointF(8, 4.8));
    p.drawLine(QPointF(8, 7.5), QPointF(8, 11.5));
    return pm;
}
