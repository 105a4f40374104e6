// Window geometry in twips (15 to a pixel) and colours written &HBBGGRR, converted for Qt.
#pragma once

#include <QColor>
#include <QWidget>
#include <cmath>
#include <cstdint>

namespace platform {

constexpr int kTwipsPerPixel = 15;

constexpr int twipsToPixels(double twips)
{
    return static_cast<int>(twips / kTwipsPerPixel + (twips < 0 ? -0.5 : 0.5));
}
constexpr double pixelsToTwips(int pixels) { return static_cast<double>(pixels) * kTwipsPerPixel; }

// A colour written &H00BBGGRR (blue in the high byte).
inline QColor vbColor(uint32_t bbggrr)
{
    return QColor(static_cast<int>(bbggrr & 0xFF), static_cast<int>((bbggrr >> 8) & 0xFF),
        static_cast<int>((bbggrr >> 16) & 0xFF));
}
// The &H00BBGGRR value of a colour.
inline uint32_t vbColorValue(const QColor& c)
{
    return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8)
        | (static_cast<uint32_t>(c.blue()) << 16);
}

// Places a widget by twips within its parent.
inline void setGeometryTwips(QWidget* w, double left, double top, double width, double height)
{
    w->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}
inline double leftTwips(const QWidget* w) { return pixelsToTwips(w->x()); }
inline double topTwips(const QWidget* w) { return pixelsToTwips(w->y()); }
inline double widthTwips(const QWidget* w) { return pixelsToTwips(w->width()); }
inline double heightTwips(const QWidget* w) { return pixelsToTwips(w->height()); }
inline void setTopTwips(QWidget* w, double top) { w->move(w->x(), twipsToPixels(top)); }

} // namespace platform
