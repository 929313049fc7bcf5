/*
 * Paints every skin picture from QPainter paths and gradients instead of loading bitmaps: button
 * faces in normal and hover states, list and format icons, the threshold marker and its
 * illustration, the 400 x 300 main window background and the program icon. Glyph functions build
 * filled paths in logical button units; button() lays a metal body under a glyph and drawGlyph
 * fills it with a shadow and an optional glow. TForm4 registers each picture under a name with its
 * logical size and a paint function, maps alias names, and paints a picture only when pixmap()
 * first asks for it, then caches it at the ratio fixed at construction. Form4() returns the one
 * shared store, and the program icon keeps its own set of sizes, painted on first use.
 */
#include "ui/Images.h"

#include "engine/OutputFormats.h"
#include "ui/SkinFont.h"
#include "ui/SkinPalette.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>

#include <cmath>
#include <functional>
#include <numbers>
#include <utility>
#include <vector>

namespace {

// The skin palette, derived from the background (53, 67, 72) and the text colour (160, 200, 255).
const QColor kBack = kSkinBackColor;
const QColor kText = kSkinTextColor;
const QColor kGlyphHover{240, 250, 255};
const QColor kGlow{110, 175, 255};
const QColor kMetalTop{96, 114, 122};
const QColor kMetalBottom{33, 42, 46};
const QColor kEdge{14, 19, 22};
const QColor kRecordRed{214, 44, 40};
const QColor kRecordRedHover{255, 92, 76};

// A transparent picture of width x height device-independent pixels, ratio device pixels each.
QPixmap canvas(int width, int height, qreal ratio) {
    // The pixmap holds size times ratio device pixels, while the ratio lets painters keep working
    // in logical units: a 19 x 19 button at ratio 2 becomes a 38 x 38 pixmap drawn with 19-unit
    // coordinates. The transparent fill keeps rounded corners see-through.
    QPixmap pm(QSize(width, height) * ratio);
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    return pm;
}

// Called on each new painter before it draws, so fractional coordinates, thin pens and gradients
// are blended instead of snapped to whole pixels.
void prepare(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// Turns a stroked line into the area it covers, so lines can be united with and subtracted from
// filled shapes, and a whole glyph is drawn with one brush and no pen, as drawGlyph does. Round
// joins and, by default, round caps give soft ends; the folder gap and the illustration arrows ask
// for flat caps.
QPainterPath strokeOf(const QPainterPath& path, qreal width, Qt::PenCapStyle cap = Qt::RoundCap) {
    QPainterPathStroker s;
    s.setWidth(width);
    s.setCapStyle(cap);
    s.setJoinStyle(Qt::RoundJoin);
    return s.createStroke(path);
}

QPainterPath line(QPointF a, QPointF b) {
    QPainterPath p(a);
    p.lineTo(b);
    return p;
}

QPainterPath circle(QPointF c, qreal r) {
    QPainterPath p;
    p.addEllipse(c, r, r);
    return p;
}

QPainterPath roundRect(QRectF r, qreal radius) {
    QPainterPath p;
    p.addRoundedRect(r, radius, radius);
    return p;
}

// ---- Button bodies -------------------------------------------------------------------------

enum class Body { Square, Round, Knob };

// Paints the metal body under a glyph: a gradient-filled outline, a bevel rim, a recessed face for
// round bodies and a glow ring on hover, in that order so each layer lies over the one before.
void drawBody(QPainter& p, QSizeF size, Body body, bool hover) {
    // Inset by half a pixel so the 1-pixel edge pen falls on whole pixels: a 19 x 19 square
    // becomes the rectangle (0.5, 0.5, 18, 18).
    const QRectF outer(0.5, 0.5, size.width() - 1, size.height() - 1);
    QPainterPath shape;
    if (body == Body::Round)
        shape.addEllipse(outer);
    else
        shape.addRoundedRect(outer, body == Body::Knob ? 3 : 4.5, body == Body::Knob ? 3 : 4.5);

    QLinearGradient metal(0, 0, 0, size.height());
    metal.setColorAt(0, hover ? kMetalTop.lighter(125) : kMetalTop);
    metal.setColorAt(0.5, hover ? QColor(66, 84, 94) : QColor(56, 70, 76));
    metal.setColorAt(1, hover ? QColor(40, 54, 62) : kMetalBottom);
    p.setPen(QPen(kEdge, 1));
    p.setBrush(metal);
    p.drawPath(shape);

    // Upper sheen and inner rim give the metal its bevel.
    const QRectF inner = outer.adjusted(1, 1, -1, -1);
    // The rim sits one pixel inside the outline, so its corner radii are one less than the body's
    // (3.5 for squares, 2 for knobs) to stay parallel to it.
    QPainterPath innerShape;
    if (body == Body::Round)
        innerShape.addEllipse(inner);
    else
        innerShape.addRoundedRect(inner, body == Body::Knob ? 2 : 3.5, body == Body::Knob ? 2 : 3.5);
    // The rim fades from white at the top to clear at 55 % and to a dark shade at the bottom,
    // lighting the upper edge and shading the lower; hover raises the top alpha from 70 to 110.
    QLinearGradient rim(0, 0, 0, size.height());
    rim.setColorAt(0, QColor(255, 255, 255, hover ? 110 : 70));
    rim.setColorAt(0.55, QColor(255, 255, 255, 0));
    rim.setColorAt(1, QColor(0, 0, 0, 60));
    p.setPen(QPen(QBrush(rim), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(innerShape);

    if (body == Body::Round) {
        // A recessed face inside the ring.
        const QRectF face = outer.adjusted(3, 3, -3, -3);
        QLinearGradient faceGrad(0, face.top(), 0, face.bottom());
        faceGrad.setColorAt(0, hover ? QColor(38, 52, 60) : QColor(30, 40, 45));
        faceGrad.setColorAt(1, hover ? QColor(72, 92, 104) : QColor(60, 75, 82));
        p.setPen(QPen(QColor(10, 14, 16, 160), 0.6));
        p.setBrush(faceGrad);
        p.drawEllipse(face);
    }
    // The hover ring traces the body outline again after the rim and face, so it lies on top of
    // both.
    if (hover) {
        p.setPen(QPen(QColor(kGlow.red(), kGlow.green(), kGlow.blue(), 200), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
    }
}

// Fills the glyph path and never strokes its outline. On hover two wide translucent strokes make a
// glow first; then a dark copy shifted by (0.5, 0.6) is filled as a shadow, and finally the glyph
// itself in the normal or hot colour.
void drawGlyph(QPainter& p, const QPainterPath& glyph, bool hover, QColor normal = kText,
               QColor hot = kGlyphHover, QColor glow = kGlow) {
    if (hover) {
        // The wider, fainter stroke goes down first and the narrower, stronger one over it, so the
        // glow is brightest next to the glyph.
        for (auto [width, alpha] : {std::pair{5.0, 55}, std::pair{3.0, 120}}) {
            p.setPen(QPen(QColor(glow.red(), glow.green(), glow.blue(), alpha), width, Qt::SolidLine,
                          Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(glyph);
        }
    }
    // A dark drop shadow under the glyph lifts it off the metal.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawPath(glyph.translated(0.5, 0.6));
    p.setBrush(hover ? hot : normal);
    p.drawPath(glyph);
}

// ---- Glyphs, in button coordinates ----------------------------------------------------------

QPainterPath folderGlyph(QRectF r) {
    // The back sheet has a raised tab on its left: the top edge runs at top + 1 up to 38 % of the
    // width, then slopes down to top + 2.6 by 50 %.
    QPainterPath back;
    back.moveTo(r.left(), r.top() + 1);
    back.lineTo(r.left() + r.width() * 0.38, r.top() + 1);
    back.lineTo(r.left() + r.width() * 0.5, r.top() + 2.6);
    back.lineTo(r.right(), r.top() + 2.6);
    back.lineTo(r.right(), r.bottom());
    back.lineTo(r.left(), r.bottom());
    back.closeSubpath();
    QPainterPath front = roundRect(QRectF(r.left(), r.top() + 4, r.width(), r.height() - 4), 0.8);
    // A flat strip 0.9 wide along top + 3.4 is cut out of the back sheet, so a thin gap separates
    // it from the front sheet, which starts at top + 4.
    const QPainterPath gap =
        strokeOf(line({r.left(), r.top() + 3.4}, {r.right(), r.top() + 3.4}), 0.9, Qt::FlatCap);
    return back.subtracted(gap).united(front);
}

// One body circle, teeth united around it, and the hole subtracted last so no tooth covers it. For
// Setting (outer 6, body 4.2, hole 1.7, 8 teeth) each tooth reaches from radius 6 in to radius 3,
// overlapping the body by 1.2 so the union has no gap, and the teeth sit 45 degrees apart.
QPainterPath gearGlyph(QPointF c, qreal outerR, qreal bodyR, qreal holeR, int teeth) {
    QPainterPath gear = circle(c, bodyR);
    for (int i = 0; i < teeth; ++i) {
        const qreal a = 2 * std::numbers::pi * i / teeth;
        QPainterPath tooth;
        tooth.addRoundedRect(QRectF(-1.15, -outerR, 2.3, outerR - bodyR + 1.2), 0.5, 0.5);
        QTransform t;
        t.translate(c.x(), c.y());
        // The transform rotates first and then translates, so a tooth drawn pointing up from the
        // origin is turned by its angle and then carried to the gear centre.
        t.rotateRadians(a);
        gear = gear.united(t.map(tooth));
    }
    return gear.subtracted(circle(c, holeR));
}

// The hook is an arc of radius 3 centred 3.2 above c, running from 165 degrees clockwise through
// 255 degrees to its lowest point. A short curve then leads down to c.y + 1.6, the whole is
// stroked 1.9 wide, and the dot is added 4.6 below c.
QPainterPath questionGlyph(QPointF c) {
    QPainterPath hook;
    const QRectF arc(c.x() - 3, c.y() - 6.2, 6, 6);
    hook.arcMoveTo(arc, 165);
    hook.arcTo(arc, 165, -255);
    hook.quadTo(QPointF(c.x(), c.y() + 0.3), QPointF(c.x(), c.y() + 1.6));
    return strokeOf(hook, 1.9).united(circle({c.x(), c.y() + 4.6}, 1.2));
}

QPainterPath infoGlyph(QPointF c) {
    return circle({c.x(), c.y() - 4.3}, 1.35)
        .united(roundRect(QRectF(c.x() - 1.05, c.y() - 1.8, 2.1, 7), 0.6));
}

// Two diagonal strokes through c, each reaching half in both directions: Close uses half 3.6 and
// width 1.9, CloseP the larger 4.6 and 2.3.
QPainterPath crossGlyph(QPointF c, qreal half, qreal width) {
    return strokeOf(line({c.x() - half, c.y() - half}, {c.x() + half, c.y() + half}), width)
        .united(strokeOf(line({c.x() + half, c.y() - half}, {c.x() - half, c.y() + half}), width));
}

// Drawn in fixed 19 x 19 button coordinates, so the size passed to the glyph function is ignored:
// a speaker body from x 3.2 to 8.8 and a plus centred at (13.2, 9.5).
QPainterPath boostGlyph() {
    QPainterPath speaker;
    speaker.moveTo(3.2, 7.6);
    speaker.lineTo(5.6, 7.6);
    speaker.lineTo(8.8, 4.6);
    speaker.lineTo(8.8, 14.4);
    speaker.lineTo(5.6, 11.4);
    speaker.lineTo(3.2, 11.4);
    speaker.closeSubpath();
    QPainterPath plus =
        strokeOf(line({13.2, 6.6}, {13.2, 12.4}), 1.6).united(strokeOf(line({10.3, 9.5}, {16.1, 9.5}), 1.6));
    return speaker.united(plus);
}

// Three vertical tracks 4.5 apart, each with its knob at a different height, so the picture reads
// as a set of faders rather than three equal bars.
QPainterPath mixerGlyph(QPointF c) {
    QPainterPath g;
    const qreal xs[3] = {c.x() - 4.5, c.x(), c.x() + 4.5};
    const qreal knobs[3] = {c.y() + 1.5, c.y() - 2.5, c.y() + 3};
    for (int i = 0; i < 3; ++i) {
        g = g.united(strokeOf(line({xs[i], c.y() - 6}, {xs[i], c.y() + 6}), 1.0));
        g = g.united(roundRect(QRectF(xs[i] - 1.9, knobs[i] - 1.3, 3.8, 2.6), 0.8));
    }
    return g;
}

QPainterPath levelsGlyph(QPointF c) {
    // Horizontal faders: the pictures of the older recording control.
    QPainterPath g;
    const qreal ys[3] = {c.y() - 4, c.y(), c.y() + 4};
    const qreal knobs[3] = {c.x() + 2, c.x() - 3, c.x() + 4};
    for (int i = 0; i < 3; ++i) {
        g = g.united(strokeOf(line({c.x() - 6, ys[i]}, {c.x() + 6, ys[i]}), 1.0));
        g = g.united(roundRect(QRectF(knobs[i] - 1.3, ys[i] - 1.9, 2.6, 3.8), 0.8));
    }
    return g;
}

QPainterPath pauseGlyph(QPointF c) {
    return roundRect(QRectF(c.x() - 4, c.y() - 5, 3, 10), 0.7)
        .united(roundRect(QRectF(c.x() + 1, c.y() - 5, 3, 10), 0.7));
}

QPainterPath stopGlyph(QPointF c) {
    return roundRect(QRectF(c.x() - 4.5, c.y() - 4.5, 9, 9), 1.2);
}

QPainterPath playGlyph(QPointF c) {
    QPainterPath g;
    g.moveTo(c.x() - 3, c.y() - 5.5);
    g.lineTo(c.x() + 5.5, c.y());
    g.lineTo(c.x() - 3, c.y() + 5.5);
    g.closeSubpath();
    // Uniting the 1-wide stroke with the triangle grows it by half a pixel and rounds its corners
    // through the round joins.
    return strokeOf(g, 1.0).united(g);
}

// Three list rows 3 apart, starting 5 above c, each made of a dot and a bar, over a triangle
// between c.y + 2.2 and c.y + 6.2 that points down for Show and up for Hide.
QPainterPath listArrowGlyph(QPointF c, bool down) {
    QPainterPath g;
    for (int i = 0; i < 3; ++i) {
        const qreal y = c.y() - 5 + i * 3;
        g = g.united(roundRect(QRectF(c.x() - 6, y - 0.7, 1.6, 1.6), 0.4));
        g = g.united(roundRect(QRectF(c.x() - 3.4, y - 0.7, 7, 1.5), 0.4));
    }
    QPainterPath arrow;
    const qreal top = c.y() + 2.2, bottom = c.y() + 6.2;
    if (down) {
        arrow.moveTo(c.x() - 4, top);
        arrow.lineTo(c.x() + 4, top);
        arrow.lineTo(c.x(), bottom);
    } else {
        arrow.moveTo(c.x() - 4, bottom);
        arrow.lineTo(c.x() + 4, bottom);
        arrow.lineTo(c.x(), top);
    }
    arrow.closeSubpath();
    return g.united(arrow);
}

// A tag with its lower-left corner cut off, thickened by a 0.8 stroke to soften its corners, with
// a hole punched at (c.x + 2.6, c.y - 3.1).
QPainterPath tagGlyph(QPointF c) {
    QPainterPath g;
    g.moveTo(c.x() - 6, c.y() - 1.5);
    g.lineTo(c.x() - 1.5, c.y() - 6);
    g.lineTo(c.x() + 5.5, c.y() - 6);
    g.lineTo(c.x() + 5.5, c.y() + 1);
    g.lineTo(c.x() + 1, c.y() + 5.5);
    g.closeSubpath();
    return strokeOf(g, 0.8).united(g).subtracted(circle({c.x() + 2.6, c.y() - 3.1}, 1.2));
}

// A disk with a clipped upper-right corner. The shutter window starts above the disk's top edge,
// so subtracting it notches that edge open; then the label is cut out and a small slot is put back
// inside the shutter window.
QPainterPath saveGlyph(QPointF c) {
    QPainterPath disk;
    disk.moveTo(c.x() - 6, c.y() - 6);
    disk.lineTo(c.x() + 4, c.y() - 6);
    disk.lineTo(c.x() + 6, c.y() - 4);
    disk.lineTo(c.x() + 6, c.y() + 6);
    disk.lineTo(c.x() - 6, c.y() + 6);
    disk.closeSubpath();
    QPainterPath shutter = roundRect(QRectF(c.x() - 3.5, c.y() - 6.5, 6.5, 4.2), 0.4);
    QPainterPath label = roundRect(QRectF(c.x() - 4, c.y() + 0.5, 8, 4.2), 0.6);
    return disk.subtracted(shutter).subtracted(label).united(
        roundRect(QRectF(c.x() + 0.6, c.y() - 5.6, 1.4, 2.6), 0.2));
}

// Three short bars 2.6 apart starting at y 7, in the 11 x 21 handle's coordinates. handleButton
// fills it twice, shadow then face, without drawGlyph's glow.
QPainterPath handleGrip() {
    QPainterPath g;
    for (int i = 0; i < 3; ++i)
        g = g.united(roundRect(QRectF(2.8, 7 + i * 2.6, 5.4, 1.1), 0.4));
    return g;
}

// ---- Button renderers ---------------------------------------------------------------------

using GlyphFn = std::function<QPainterPath(QSizeF)>;

// The glyph function receives the logical size, not the device size, so each glyph is built once
// in button units and the canvas ratio scales it.
QPixmap button(int width, int height, Body body, bool hover, const GlyphFn& glyph, qreal ratio) {
    QPixmap pm = canvas(width, height, ratio);
    QPainter p(&pm);
    prepare(p);
    const QSizeF size(width, height);
    drawBody(p, size, body, hover);
    drawGlyph(p, glyph(size), hover);
    return pm;
}

// The record button has no glyph path. On hover a red radial glow is laid first, then a shaded red
// dot of radius 5.8 whose gradient centre sits up and to the left of the middle, as if lit from
// that side.
QPixmap recordButton(bool hover, qreal ratio) {
    QPixmap pm = canvas(28, 28, ratio);
    QPainter p(&pm);
    prepare(p);
    drawBody(p, QSizeF(28, 28), Body::Round, hover);
    const QPointF c(14, 14);
    if (hover) {
        QRadialGradient glow(c, 10);
        glow.setColorAt(0, QColor(255, 80, 60, 170));
        glow.setColorAt(1, QColor(255, 80, 60, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(c, 10, 10);
    }
    QRadialGradient dot(QPointF(12.3, 12), 7.5);
    const QColor red = hover ? kRecordRedHover : kRecordRed;
    dot.setColorAt(0, red.lighter(150));
    dot.setColorAt(0.6, red);
    dot.setColorAt(1, red.darker(150));
    p.setPen(QPen(QColor(60, 8, 8, 200), 0.7));
    p.setBrush(dot);
    p.drawEllipse(c, 5.8, 5.8);
    return pm;
}

QPixmap handleButton(bool hover, qreal ratio) {
    QPixmap pm = canvas(11, 21, ratio);
    QPainter p(&pm);
    prepare(p);
    drawBody(p, QSizeF(11, 21), Body::Knob, hover);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawPath(handleGrip().translated(0, 0.7));
    p.setBrush(hover ? kGlyphHover : kText);
    p.drawPath(handleGrip());
    return pm;
}

QPointF centre(QSizeF s) {
    return QPointF(s.width() / 2, s.height() / 2);
}

// ---- Small single pictures ----------------------------------------------------------------

QPixmap formatIcon(const QColor& band, qreal ratio) {
    // A 16 x 16 page with a folded corner, crossed by a band in the format's colour that carries
    // seven white bars centred on y 10.
    QPixmap pm = canvas(16, 16, ratio);
    QPainter p(&pm);
    prepare(p);
    QPainterPath page;
    page.moveTo(2.5, 0.5);
    page.lineTo(10, 0.5);
    page.lineTo(13.5, 4);
    page.lineTo(13.5, 15.5);
    page.lineTo(2.5, 15.5);
    page.closeSubpath();
    QLinearGradient paper(0, 0, 0, 16);
    paper.setColorAt(0, QColor(236, 242, 248));
    paper.setColorAt(1, QColor(190, 204, 216));
    p.setPen(QPen(QColor(40, 52, 58), 1));
    p.setBrush(paper);
    p.drawPath(page);
    p.setBrush(QColor(160, 176, 190));
    QPainterPath fold;
    fold.moveTo(10, 0.5);
    fold.lineTo(10, 4);
    fold.lineTo(13.5, 4);
    fold.closeSubpath();
    p.drawPath(fold);
    // The coloured band carries a small waveform in white.
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    p.drawRoundedRect(QRectF(0.5, 6.5, 15, 7), 1.5, 1.5);
    QPainterPath wave;
    // These are half-heights: each bar spans 10 - h to 10 + h, so the tallest (3) reaches from 7
    // to 13, inside the band's 6.5 to 13.5.
    const qreal heights[] = {1, 2.2, 3, 1.6, 2.6, 1.2, 2.0};
    for (int i = 0; i < 7; ++i) {
        const qreal x = 2.5 + i * 1.8, h = heights[i];
        wave.addRoundedRect(QRectF(x, 10 - h, 0.9, 2 * h), 0.3, 0.3);
    }
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawPath(wave);
    return pm;
}

// Both triangles go through drawGlyph without hover, so they take the text colour and the drop
// shadow of the button glyphs.
QPixmap sortArrow(bool up, qreal ratio) {
    QPixmap pm = canvas(16, 16, ratio);
    QPainter p(&pm);
    prepare(p);
    QPainterPath arrow;
    if (up) {
        arrow.moveTo(8, 4.5);
        arrow.lineTo(12.5, 10.5);
        arrow.lineTo(3.5, 10.5);
    } else {
        arrow.moveTo(3.5, 5.5);
        arrow.lineTo(12.5, 5.5);
        arrow.lineTo(8, 11.5);
    }
    arrow.closeSubpath();
    drawGlyph(p, arrow, false);
    return pm;
}

// The tab markers of the format dialog: a dim recessed dot for the other formats (0) and a lit
// green dot with a check for the output format (1).
QPixmap tabMarker(bool current, qreal ratio) {
    QPixmap pm = canvas(16, 16, ratio);
    QPainter p(&pm);
    prepare(p);
    const QPointF c(8, 8);
    // The unselected marker returns here, so the halo, green dot and check are painted only for
    // the current tab.
    if (!current) {
        QRadialGradient dot(c - QPointF(0.9, 0.9), 4.2);
        dot.setColorAt(0, QColor(176, 186, 192));
        dot.setColorAt(1, QColor(92, 104, 110));
        p.setPen(QPen(QColor(40, 50, 55), 0.8));
        p.setBrush(dot);
        p.drawEllipse(c, 3.6, 3.6);
        return pm;
    }
    QRadialGradient halo(c, 8);
    halo.setColorAt(0.6, QColor(70, 220, 110, 120));
    halo.setColorAt(1, QColor(70, 220, 110, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(c, 8, 8);
    QRadialGradient dot(c - QPointF(1.8, 2), 7.5);
    dot.setColorAt(0, QColor(170, 255, 180));
    dot.setColorAt(0.55, QColor(40, 185, 80));
    dot.setColorAt(1, QColor(16, 110, 50));
    p.setPen(QPen(QColor(10, 60, 28), 0.8));
    p.setBrush(dot);
    p.drawEllipse(c, 6.3, 6.3);
    QPainterPath check;
    check.moveTo(4.9, 8.2);
    check.lineTo(7.1, 10.4);
    check.lineTo(11.2, 5.8);
    p.setPen(QPen(QColor(0, 50, 20, 120), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The check is drawn twice: a wider dark stroke offset by (0.3, 0.5) as its shadow, then the
    // white one on top.
    p.drawPath(check.translated(0.3, 0.5));
    p.setPen(QPen(Qt::white, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(check);
    return pm;
}

// A pointing hand, fingertip at the origin, about 12 wide and 15 high.
QPainterPath handGlyph() {
    // The index finger comes first, then three shorter fingers stepping right and down, a palm
    // block under them, and a thumb turned by -38 degrees and set at the palm's left.
    QPainterPath hand = roundRect(QRectF(-1.5, 0, 3, 9.5), 1.5);
    hand = hand.united(roundRect(QRectF(1.3, 4.6, 2.7, 5.4), 1.3));
    hand = hand.united(roundRect(QRectF(3.9, 5.4, 2.6, 5), 1.3));
    hand = hand.united(roundRect(QRectF(6.4, 6.4, 2.4, 4.4), 1.2));
    hand = hand.united(roundRect(QRectF(-1.5, 7.5, 10.3, 7.5), 2.6));
    QPainterPath thumb = roundRect(QRectF(-2.4, -1.2, 2.6, 6.5), 1.3);
    QTransform t;
    t.translate(-1.2, 9.2);
    t.rotate(-38);
    return hand.united(t.map(thumb));
}

// The illustration of the recording mode window: the level meter's two rows with the red
// threshold marker, a hand dragging the marker by its lower cap and arrows showing the way it moves.
QPixmap thresholdIllustration(qreal ratio) {
    // Drawn at a fixed 86 x 42 logical size; every coordinate below is in that space.
    constexpr int kWidth = 86, kHeight = 42;
    QPixmap pm = canvas(kWidth, kHeight, ratio);
    QPainter p(&pm);
    prepare(p);
    // The meter's well, as on the main window.
    p.setPen(QPen(QColor(12, 16, 18), 1));
    p.setBrush(kBack);
    p.drawRoundedRect(QRectF(1.5, 1.5, kWidth - 3, kHeight - 3), 3, 3);
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    p.drawLine(QPointF(4, kHeight - 0.5), QPointF(kWidth - 4, kHeight - 0.5));

    // Two meter rows of columns, left blue and right green, brightening towards the peak.
    struct Row {
        qreal top;
        int columns;
        QColor colour;
    };
    p.setPen(Qt::NoPen);
    for (Row row : {Row{8, 20, QColor(165, 195, 255)}, Row{16, 16, QColor(165, 255, 195)}}) {
        for (int i = 0; i < row.columns; ++i) {
            // darker() takes a factor in percent, here falling by 2 per column: the upper row goes
            // from 140 to 102 and the lower from 140 to 110, so the columns brighten towards the
            // right.
            p.setBrush(row.colour.darker(140 - 2 * i));
            p.drawRect(QRectF(5 + i * 3.5, row.top, 2.5, 6));
        }
    }
    // A faint scale under the rows.
    p.setPen(QPen(QColor(120, 150, 175, 150), 0.6));
    for (int i = 0; i <= 8; ++i) {
        const qreal x = 5.5 + i * 9.5;
        // Nine ticks 9.5 apart; the ones at 0, 4 and 8 are longer, marking both ends and the
        // middle.
        p.drawLine(QPointF(x, 24.5), QPointF(x, i % 4 == 0 ? 27.5 : 26.2));
    }

    // The threshold marker: a needle with a cap at each end, as drawn into the level meter.
    const qreal markerX = 40;
    QPainterPath top, bottom;
    top.moveTo(markerX - 3.5, 3.5);
    top.lineTo(markerX + 3.5, 3.5);
    top.lineTo(markerX, 7.5);
    top.closeSubpath();
    bottom.moveTo(markerX - 3.5, 30.5);
    bottom.lineTo(markerX + 3.5, 30.5);
    bottom.lineTo(markerX, 26.5);
    bottom.closeSubpath();
    // The needle is 1.5 wide from y 4 to 30 and is united with both caps, so the dark outline runs
    // once round the whole marker instead of crossing at the joins.
    const QPainterPath marker = roundRect(QRectF(markerX - 0.75, 4, 1.5, 26), 0.4).united(top).united(bottom);
    QRadialGradient glow(QPointF(markerX, 17), 10);
    glow.setColorAt(0, QColor(255, 60, 40, 80));
    glow.setColorAt(1, QColor(255, 60, 40, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(markerX, 17), 8, 14);
    p.setPen(QPen(QColor(110, 8, 6), 0.6));
    p.setBrush(QColor(255, 40, 32));
    p.drawPath(marker);

    // Arrows either side of the hand: the marker moves left and right.
    auto arrow = [](qreal tipX, qreal y, qreal dir) {
        QPainterPath head;
        head.moveTo(tipX, y);
        head.lineTo(tipX - dir * 4.5, y - 3);
        head.lineTo(tipX - dir * 4.5, y + 3);
        head.closeSubpath();
        return head.united(strokeOf(line({tipX - dir * 3.5, y}, {tipX - dir * 9, y}), 1.6, Qt::FlatCap));
    };
    // Both arrows go in as one path, so a single shadow and fill cover them, in a colour lighter
    // than the normal glyph text.
    drawGlyph(p, arrow(markerX - 16, 35, -1).united(arrow(markerX + 17, 35, 1)), false,
              QColor(225, 235, 245));

    // The hand grips the marker's lower cap.
    QTransform place;
    // The fingertip sits just right of the needle near the lower cap's tip. The 0.8 scale shrinks
    // the roughly 12 x 15 hand to about 10 x 12, so it ends near y 41, inside the 42-pixel height.
    place.translate(markerX + 0.3, 29.2);
    place.scale(0.8, 0.8);
    const QPainterPath hand = place.map(handGlyph());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawPath(hand.translated(0.6, 0.7));
    QLinearGradient skin(0, 29, 0, 41);
    skin.setColorAt(0, QColor(255, 255, 255));
    skin.setColorAt(1, QColor(196, 208, 218));
    p.setPen(QPen(QColor(10, 14, 16), 0.8));
    p.setBrush(skin);
    p.drawPath(hand);
    return pm;
}

// The threshold marker: a red needle with a cap at each end; drawn at its own pixel size because
// it is copied pixel for pixel into the level meter's bitmap.
QImage thresholdMarker() {
    // Set pixel by pixel at a fixed 7 x 32, without antialiasing: column 3 is bright over the
    // whole height, and column 2 is dark from row 3 to row 28 as a shadow beside it.
    QImage image(7, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QRgb bright = qRgb(255, 40, 32), dark = qRgb(150, 12, 10);
    for (int y = 0; y < 32; ++y) {
        image.setPixel(3, y, bright);
        if (y >= 3 && y <= 28) image.setPixel(2, y, dark);
    }
    // Each cap is a triangle that narrows by one pixel on each side per row. Rows 0 to 3 cover 7,
    // 5, 3 and 1 pixels (x from row to 6 - row) at the top, mirrored in rows 31 down to 28 at the
    // bottom.
    for (int row = 0; row < 4; ++row)
        for (int x = row; x < 7 - row; ++x) {
            image.setPixel(x, row, bright);
            image.setPixel(x, 31 - row, bright);
        }
    return image;
}

// ---- The main window background -----------------------------------------------------------

void recessedPanel(QPainter& p, const QRectF& inner, qreal radius, const QColor& fill) {
    // A dark frame just outside the inner rectangle, a soft bevel around it.
    const QRectF frame = inner.adjusted(-1.5, -1.5, 1.5, 1.5);
    // Painted from the outside in: first the bevel 3 pixels out, dark at the top and light at the
    // bottom, then the dark frame 1.5 out over it, then the fill exactly on the inner rectangle.
    // This leaves a 1.5-pixel ring of each outer layer visible.
    const QRectF bevel = inner.adjusted(-3, -3, 3, 3);
    QLinearGradient lip(0, bevel.top(), 0, bevel.bottom());
    lip.setColorAt(0, QColor(0, 0, 0, 110));
    lip.setColorAt(1, QColor(255, 255, 255, 55));
    p.setPen(Qt::NoPen);
    p.setBrush(lip);
    p.drawRoundedRect(bevel, radius + 1.5, radius + 1.5);
    p.setBrush(QColor(16, 21, 24));
    p.drawRoundedRect(frame, radius, radius);
    p.setBrush(fill);
    p.drawRect(inner);
}

void drawTitle(QPainter& p) {
    const QRectF bar(60, 5, 226, 20);
    QLinearGradient g(0, bar.top(), 0, bar.bottom());
    g.setColorAt(0, QColor(24, 31, 35));
    g.setColorAt(1, QColor(40, 51, 56));
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    p.setBrush(g);
    p.drawRoundedRect(bar.adjusted(0, 0, 0, 0.5), 9, 9);
    p.setPen(QPen(QColor(8, 12, 14), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(bar.adjusted(0.5, 0.5, -0.5, -0.5), 8.5, 8.5);

    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(13);
    f.setBold(true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 2.5);
    p.setFont(f);
    // The dark copy offset by (0.8, 1) is a shadow for the gradient text drawn over it.
    p.setPen(QColor(0, 0, 0, 150));
    p.drawText(bar.translated(0.8, 1), Qt::AlignCenter, QStringLiteral("TESSIVOX"));
    QLinearGradient t(0, bar.top() + 4, 0, bar.bottom() - 4);
    t.setColorAt(0, QColor(225, 238, 255));
    t.setColorAt(1, kText);
    p.setPen(QPen(QBrush(t), 1));
    p.drawText(bar, Qt::AlignCenter, QStringLiteral("TESSIVOX"));

    // Small indicator lights at both ends of the title bar.
    for (qreal x : {72.0, 274.0}) {
        // The gradient is centred a little up and to the left of the ellipse at (x, 15), which
        // gives each light a highlight.
        QRadialGradient led(QPointF(x - 0.6, 14.4), 3.4);
        led.setColorAt(0, QColor(190, 225, 255));
        led.setColorAt(0.5, QColor(80, 140, 210));
        led.setColorAt(1, QColor(80, 140, 210, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(led);
        p.drawEllipse(QPointF(x, 15), 3.2, 3.2);
    }
}

void drawDisplayArea(QPainter& p) {
    // The status window: folder, status word, format, source and time sit on it.
    const QRectF lcd(12, 27, 376, 61);
    QLinearGradient glass(0, lcd.top(), 0, lcd.bottom());
    glass.setColorAt(0, QColor(30, 40, 45));
    glass.setColorAt(1, QColor(40, 52, 58));
    // The well gets a transparent fill, so its dark frame colour shows inside until the glass
    // gradient is drawn over it as a rounded rectangle.
    recessedPanel(p, lcd, 4, QColor(0, 0, 0, 0));
    p.setBrush(glass);
    p.drawRoundedRect(lcd, 3, 3);
    // Separators under the folder line and around the time.
    p.setPen(QPen(QColor(90, 120, 140, 90), 1, Qt::DotLine));
    p.drawLine(QPointF(16, 46.5), QPointF(384, 46.5));
    p.setPen(QPen(QColor(90, 120, 140, 70), 1));
    // Half-pixel x positions put each 1-pixel separator on a single pixel column.
    p.drawLine(QPointF(286.5, 50), QPointF(286.5, 84));
    p.drawLine(QPointF(111.5, 50), QPointF(111.5, 84));
    // A faint glow behind the time digits.
    QRadialGradient glow(QPointF(336, 64), 50);
    glow.setColorAt(0, QColor(110, 170, 255, 34));
    glow.setColorAt(1, QColor(110, 170, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawRect(QRectF(288, 48, 98, 38));
}

void drawScrews(QPainter& p) {
    // Four screws: two on the divider between the oscilloscope and spectrum wells, and one near
    // each side edge at the panels' top. Each slot is a diagonal line through the head.
    for (QPointF c : {QPointF(196.5, 101), QPointF(196.5, 205), QPointF(8, 96), QPointF(392, 96)}) {
        QRadialGradient g(c - QPointF(0.8, 0.8), 3);
        g.setColorAt(0, QColor(150, 165, 172));
        g.setColorAt(1, QColor(40, 50, 55));
        p.setPen(QPen(QColor(12, 16, 18), 0.6));
        p.setBrush(g);
        p.drawEllipse(c, 2.4, 2.4);
        p.setPen(QPen(QColor(20, 26, 30), 0.8));
        p.drawLine(c + QPointF(-1.4, 1.4), c + QPointF(1.4, -1.4));
    }
}

void drawPanelLegends(QPainter& p) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(7);
    f.setBold(true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    p.setFont(f);
    p.setPen(QColor(120, 150, 175, 200));
    // The legends sit just below the oscilloscope and spectrum wells, aligned left and right
    // within those wells' widths.
    p.drawText(QRectF(16, 214, 171, 12), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("WAVE"));
    p.drawText(QRectF(208, 216, 177, 11), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("SPECTRUM"));
}

void drawButtonRow(QPainter& p) {
    const QRectF row(3, 263, 394, 33);
    QLinearGradient g(0, row.top(), 0, row.bottom());
    g.setColorAt(0, QColor(34, 44, 49));
    g.setColorAt(1, QColor(46, 59, 64));
    p.setPen(QPen(QColor(255, 255, 255, 30), 1));
    p.setBrush(g);
    p.drawRoundedRect(row, 6, 6);
    // Sockets behind the round transport buttons.
    struct Socket {
        qreal x, y, size;
    };
    for (Socket s : {Socket{184, 266, 27}, Socket{220, 266, 28}, Socket{256, 266, 27}, Socket{292, 266, 27},
                     Socket{328, 266, 27}, Socket{364, 266, 27}}) {
        // Each socket is centred on its button and reaches 2 pixels beyond it, dark up to 80 % of
        // that radius and fading to clear at the rim: a 27-pixel button gets a socket of radius
        // 15.5.
        const QPointF c(s.x + s.size / 2, s.y + s.size / 2);
        QRadialGradient hole(c, s.size / 2 + 2);
        hole.setColorAt(0.8, QColor(8, 11, 13, 200));
        hole.setColorAt(1, QColor(8, 11, 13, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(hole);
        p.drawEllipse(c, s.size / 2 + 2, s.size / 2 + 2);
    }
    // The recording-level groove: the level line `ImageVolLine` lies in it at (29, 277) 128 x 5.
    const QRectF groove(27, 275.5, 139, 8);
    p.setPen(QPen(QColor(255, 255, 255, 45), 1));
    p.setBrush(QColor(14, 19, 22));
    p.drawRoundedRect(groove, 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(26, 34, 38));
    p.drawRect(QRectF(29, 277, 134, 5));
    // Tick marks of the level scale under the groove.
    p.setPen(QPen(QColor(120, 150, 175, 120), 0.8));
    for (int i = 0; i <= 8; ++i) {
        // Nine ticks spaced 129 / 8 = 16.125 apart, from 31.5 to 160.5; the first, middle and last
        // are longer.
        const qreal x = 31.5 + i * 129.0 / 8;
        p.drawLine(QPointF(x, 286), QPointF(x, i % 4 == 0 ? 290 : 288.5));
    }
}

QPixmap background(qreal ratio) {
    QPixmap pm = canvas(400, 300, ratio);
    QPainter p(&pm);
    prepare(p);
    // Brushed dark metal with a soft vertical gradient, lighter along the top edge.
    QLinearGradient g(0, 0, 0, 300);
    g.setColorAt(0, QColor(72, 89, 96));
    g.setColorAt(0.12, QColor(58, 73, 79));
    g.setColorAt(0.7, kBack);
    g.setColorAt(1, QColor(42, 54, 58));
    p.fillRect(QRectF(0, 0, 400, 300), g);
    // Faint horizontal lines every 2 pixels imitate brushed metal. Every third line (y / 2
    // divisible by 3) is stronger, with alpha 7 against 3.
    for (int y = 0; y < 300; y += 2) {
        p.setPen(QPen(QColor(255, 255, 255, (y / 2) % 3 == 0 ? 7 : 3), 0.5));
        p.drawLine(QPointF(0, y + 0.25), QPointF(400, y + 0.25));
    }
    // Outer frame: dark edge, then an inner highlight.
    p.setPen(QPen(QColor(10, 14, 16), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, 399, 299));
    p.setPen(QPen(QColor(255, 255, 255, 45), 1));
    p.drawRect(QRectF(1.5, 1.5, 397, 297));

    drawTitle(p);
    drawDisplayArea(p);

    // Level display wells: frames just outside the panels, the panels in the skin colour.
    recessedPanel(p, QRectF(16, 95, 171, 116), 2, kBack);
    recessedPanel(p, QRectF(208, 95, 177, 118), 2, kBack);
    recessedPanel(p, QRectF(14, 230, 371, 31), 2, kBack);
    drawScrews(p);
    drawPanelLegends(p);
    drawButtonRow(p);
    return pm;
}

// ---- Program icon -------------------------------------------------------------------------

void drawProgramIcon(QPainter& p, qreal s) {
    // Designed in a 64 x 64 space and scaled to the requested size, so a 16-pixel icon is drawn at
    // a quarter of that.
    prepare(p);
    p.scale(s / 64.0, s / 64.0);
    QLinearGradient metal(0, 0, 0, 64);
    metal.setColorAt(0, QColor(100, 122, 132));
    metal.setColorAt(0.5, QColor(56, 72, 79));
    metal.setColorAt(1, QColor(30, 39, 43));
    p.setPen(QPen(kEdge, 2));
    p.setBrush(metal);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 13, 13);
    // Waveform behind the microphone.
    QPainterPath wave;
    // Twelve bars 4.3 apart, each centred on y 30 (34 minus 4) with its listed height.
    const qreal heights[] = {4, 9, 15, 8, 19, 11, 6, 14, 20, 9, 13, 5};
    for (int i = 0; i < 12; ++i) {
        const qreal x = 8 + i * 4.3, h = heights[i];
        wave.addRoundedRect(QRectF(x, 34 - h / 2 - 4, 2.4, h), 1.2, 1.2);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 175, 255, 110));
    p.drawPath(wave);
    // Microphone capsule, cradle and stand.
    QLinearGradient capsule(22, 0, 42, 0);
    capsule.setColorAt(0, QColor(120, 165, 225));
    capsule.setColorAt(0.45, QColor(215, 235, 255));
    capsule.setColorAt(1, QColor(110, 150, 210));
    p.setPen(QPen(QColor(20, 30, 50), 1.5));
    p.setBrush(capsule);
    p.drawRoundedRect(QRectF(24, 10, 16, 28), 8, 8);
    p.setPen(QPen(QColor(40, 60, 90, 150), 1.2));
    for (qreal y : {18.0, 22.0, 26.0})
        p.drawLine(QPointF(26.5, y), QPointF(37.5, y));
    QPainterPath cradle;
    // The cradle is the lower half of an ellipse around the capsule, followed by the stand's
    // upright and foot as separate subpaths in the same round-capped stroke.
    cradle.arcMoveTo(QRectF(18, 16, 28, 30), 180);
    cradle.arcTo(QRectF(18, 16, 28, 30), 180, 180);
    cradle.moveTo(32, 46);
    cradle.lineTo(32, 53);
    cradle.moveTo(24, 54);
    cradle.lineTo(40, 54);
    p.setPen(QPen(kText, 3.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(cradle);
    // The red recording light.
    QRadialGradient led(QPointF(50, 13), 5);
    led.setColorAt(0, QColor(255, 150, 130));
    led.setColorAt(0.6, kRecordRed);
    led.setColorAt(1, QColor(120, 20, 20));
    p.setPen(QPen(QColor(60, 8, 8), 1));
    p.setBrush(led);
    p.drawEllipse(QPointF(50, 13), 4.5, 4.5);
}

// One button family: its name becomes the pictures Image<name>1 (normal) and Image<name>2 (hover),
// and its glyph function builds the path for the given logical size.
struct ButtonDef {
    const char* name;
    int width, height;
    Body body;
    GlyphFn glyph;
};

std::vector<ButtonDef> buttonDefs() {
    return {
        {"Folder", 19, 19, Body::Square, [](QSizeF) { return folderGlyph(QRectF(4.5, 5, 10, 9)); }},
        {"Setting", 19, 19, Body::Square, [](QSizeF s) { return gearGlyph(centre(s), 6, 4.2, 1.7, 8); }},
        {"Help", 19, 19, Body::Square, [](QSizeF s) { return questionGlyph(centre(s)); }},
        {"Info", 19, 19, Body::Square, [](QSizeF s) { return infoGlyph(centre(s)); }},
        {"Min", 19, 19, Body::Square, [](QSizeF) { return roundRect(QRectF(5, 11.5, 9, 2), 0.6); }},
        {"Close", 19, 19, Body::Square, [](QSizeF s) { return crossGlyph(centre(s), 3.6, 1.9); }},
        {"Boost", 19, 19, Body::Square, [](QSizeF) { return boostGlyph(); }},
        {"Vista", 27, 27, Body::Round, [](QSizeF s) { return mixerGlyph(centre(s)); }},
        {"XP", 27, 27, Body::Round, [](QSizeF s) { return levelsGlyph(centre(s)); }},
        {"Pause", 27, 27, Body::Round, [](QSizeF s) { return pauseGlyph(centre(s)); }},
        {"Stop", 27, 27, Body::Round, [](QSizeF s) { return stopGlyph(centre(s)); }},
        {"Play", 27, 27, Body::Round, [](QSizeF s) { return playGlyph(centre(s)); }},
        {"Show", 27, 27, Body::Round, [](QSizeF s) { return listArrowGlyph(centre(s), true); }},
        {"Hide", 27, 27, Body::Round, [](QSizeF s) { return listArrowGlyph(centre(s), false); }},
        {"CloseP", 28, 28, Body::Round, [](QSizeF s) { return crossGlyph(centre(s), 4.6, 2.3); }},
        {"Tag", 27, 27, Body::Round, [](QSizeF s) { return tagGlyph(centre(s)); }},
        {"Save", 27, 27, Body::Round, [](QSizeF s) { return saveGlyph(centre(s)); }},
    };
}

qreal screenPixelRatio() {
    // The highest ratio of all screens, so the pictures stay crisp on each of them.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    return ratio > 0 ? ratio : 1.0;
}

// The program icon's sizes: window lists, task bars and the About box.
constexpr int kIconSizes[] = {16, 32, 48, 64};

QPixmap paintProgramIcon(int logicalSize, qreal ratio) {
    QPixmap pm = canvas(logicalSize, logicalSize, ratio);
    QPainter p(&pm);
    // drawProgramIcon sets the render hints itself, so this painter needs no separate prepare().
    drawProgramIcon(p, logicalSize);
    return pm;
}

// The icon's pictures, painted once at the screen's ratio on first use.
const std::vector<QPixmap>& iconPixmaps() {
    // A function-local static: the four sizes are painted on first use at the ratio of that moment
    // and kept for the rest of the run.
    static const std::vector<QPixmap> pixmaps = [] {
        std::vector<QPixmap> painted;
        for (int size : kIconSizes)
            painted.push_back(paintProgramIcon(size, screenPixelRatio()));
        return painted;
    }();
    return pixmaps;
}

} // namespace

TForm4::TForm4(bool vistaOrLater, qreal pixelRatio)
    : m_ratio(pixelRatio > 0 ? pixelRatio : screenPixelRatio()), m_threshold(thresholdMarker()) {
    // Registers a picture without painting it; insert replaces any earlier entry of the same name.
    const auto add = [this](const QString& name, QSize size, std::function<QPixmap(qreal)> paint) {
        m_pictures.insert(name, Picture{size, std::move(paint)});
    };
    for (const ButtonDef& def : buttonDefs()) {
        const QString base = QStringLiteral("Image") + QLatin1String(def.name);
        const QSize size(def.width, def.height);
        for (bool hover : {false, true})
            add(base + (hover ? '2' : '1'), size, [def, hover](qreal ratio) {
                return button(def.width, def.height, def.body, hover, def.glyph, ratio);
            });
    }
    for (bool hover : {false, true}) {
        const QChar suffix = hover ? '2' : '1';
        add(QStringLiteral("ImageRecord") + suffix, {28, 28},
            [hover](qreal r) { return recordButton(hover, r); });
        add(QStringLiteral("ImageHandle") + suffix, {11, 21},
            [hover](qreal r) { return handleButton(hover, r); });
    }
    // ImageControl1 and ImageControl2 are only aliases. They point at the Vista or XP picture
    // pair, and resolve() maps them whenever a picture is asked for.
    const QString control = vistaOrLater ? QStringLiteral("ImageVista") : QStringLiteral("ImageXP");
    m_aliases.insert(QStringLiteral("ImageControl1"), control + '1');
    m_aliases.insert(QStringLiteral("ImageControl2"), control + '2');

    // One 16 x 16 icon per output format row, registered under the row's icon name and drawn with
    // the row's colour as its band.
    for (const OutputFormatRow& row : OutputFormatRows())
        add(QLatin1String(row.icon), {16, 16},
            [band = QColor::fromRgb(row.iconColour)](qreal r) { return formatIcon(band, r); });
    add(QStringLiteral("ImageUp"), {16, 16}, [](qreal r) { return sortArrow(true, r); });
    add(QStringLiteral("ImageDown"), {16, 16}, [](qreal r) { return sortArrow(false, r); });
    add(QStringLiteral("ImageListMenu0"), {16, 16}, [](qreal r) { return tabMarker(false, r); });
    add(QStringLiteral("ImageListMenu1"), {16, 16}, [](qreal r) { return tabMarker(true, r); });
    add(QStringLiteral("ImageDo"), {86, 42}, [](qreal r) { return thresholdIllustration(r); });
    add(QStringLiteral("ImageForm1"), {400, 300}, [](qreal r) { return background(r); });
    // The image is turned into a pixmap regardless of the ratio, so the marker keeps its 7 x 32
    // device pixels for copying pixel for pixel into the level meter.
    add(QStringLiteral("ImageThresh"), m_threshold.size(),
        [image = m_threshold](qreal) { return QPixmap::fromImage(image); });
}

// Names that are not aliases map to themselves.
QString TForm4::resolve(const QString& name) const {
    return m_aliases.value(name, name);
}

bool TForm4::contains(const QString& name) const {
    return m_pictures.contains(resolve(name));
}

// Lists every picture name, then the alias names; an alias is listed even though it has no picture
// of its own.
QStringList TForm4::names() const {
    return m_pictures.keys() + m_aliases.keys();
}

// Unknown names give an invalid QSize, and no picture is painted to answer.
QSize TForm4::pictureSize(const QString& name) const {
    const auto it = m_pictures.constFind(resolve(name));
    return it == m_pictures.cend() ? QSize() : it->size;
}

// Looks up the cache by the resolved name, so an alias and its target share one painted pixmap. On
// a miss the picture is painted at the store's ratio and kept; an unknown name returns a null
// pixmap and caches nothing.
QPixmap TForm4::pixmap(const QString& name) const {
    const QString key = resolve(name);
    const auto painted = m_painted.constFind(key);
    if (painted != m_painted.cend()) return *painted;
    const auto it = m_pictures.constFind(key);
    if (it == m_pictures.cend()) return {};
    const QPixmap pm = it->paint(m_ratio);
    m_painted.insert(key, pm);
    return pm;
}

TForm4& Form4() {
    // One store for the whole program, built on first call with vistaOrLater true, so
    // ImageControl1 and ImageControl2 resolve to the Vista pictures.
    static TForm4 store(true);
    return store;
}

// Returns the prepainted picture whose logical size matches. Any other size is painted on each
// call and not kept.
QPixmap programIconPixmap(int logicalSize) {
    for (const QPixmap& pm : iconPixmaps())
        if (pm.deviceIndependentSize().toSize() == QSize(logicalSize, logicalSize)) return pm;
    return paintProgramIcon(logicalSize, screenPixelRatio());
}

QIcon programIcon() {
    // Built once from all four prepainted sizes, so QIcon can pick the closest one for each place
    // it is shown.
    static const QIcon icon = [] {
        QIcon built;
        for (const QPixmap& pm : iconPixmaps())
            built.addPixmap(pm);
        return built;
    }();
    return icon;
}
