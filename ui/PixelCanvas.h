#pragma once
// The display panels' own drawing (level display, oscilloscope, player spectrum): pixels, lines
// and boxes straight into an RGB32 image, so the pictures match the design pixel for pixel.
#include <QImage>

#include <algorithm>
#include <cstdlib>

// Pixel drawing with the classic canvas rules straight into the rows of an RGB32 image;
// everything outside is clipped.
class PixelCanvas {
public:
    explicit PixelCanvas(QImage& image)
        : m_bits(image.bits()), m_stride(image.bytesPerLine()), m_width(image.width()),
          m_height(image.height()) {}

    void pixel(int x, int y, QRgb c) {
        if (x >= 0 && y >= 0 && x < m_width && y < m_height) row(y)[x] = c;
    }
    // From (x0, y) up to, not including, (x1, y). dotted: every other pixel from the start.
    void hLine(int x0, int x1, int y, QRgb c, bool dotted = false) {
        const int step = x1 >= x0 ? 1 : -1;
        for (int x = x0, i = 0; x != x1; x += step, ++i)
            if (!dotted || i % 2 == 0) pixel(x, y, c);
    }
    void vLine(int x, int y0, int y1, QRgb c, bool dotted = false) {
        const int step = y1 >= y0 ? 1 : -1;
        for (int y = y0, i = 0; y != y1; y += step, ++i)
            if (!dotted || i % 2 == 0) pixel(x, y, c);
    }
    // Any line from (x0, y0) towards (x1, y1), end point excluded (Bresenham).
    void line(int x0, int y0, int x1, int y1, QRgb c) {
        const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
        const int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
        int err = dx - dy;
        int x = x0, y = y0;
        while (x != x1 || y != y1) {
            pixel(x, y, c);
            const int e2 = 2 * err;
            if (e2 > -dy) {
                err -= dy;
                x += sx;
            }
            if (e2 < dx) {
                err += dx;
                y += sy;
            }
        }
    }
    // Both corners inclusive.
    void fill(int left, int top, int right, int bottom, QRgb c) {
        left = std::max(left, 0);
        top = std::max(top, 0);
        right = std::min(right, m_width - 1);
        bottom = std::min(bottom, m_height - 1);
        for (int y = top; y <= bottom; ++y)
            std::fill(row(y) + left, row(y) + std::max(left, right + 1), c);
    }

private:
    QRgb* row(int y) { return reinterpret_cast<QRgb*>(m_bits + static_cast<qsizetype>(y) * m_stride); }

    uchar* m_bits;
    qsizetype m_stride;
    int m_width, m_height;
};
