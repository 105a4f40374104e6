// Pictures of the program, drawn with QPainter at run time: the main window's backdrop and
// logo, the About box's battery picture and OK button, and the bit markers.
#include "app/Pictures.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

// Drawing happens on a QImage so the pixels do not depend on the screen's format or scale.
QImage blankImage(int width, int height, const QColor& fill = Qt::transparent)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

QFont pictureFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// A point on a dial: angle in degrees, counter-clockwise from 3 o'clock, as a gauge reads.
QPointF onDial(const QPointF& centre, double radius, double degrees)
{
    const double a = qDegreesToRadians(degrees);
    return {centre.x() + radius * std::cos(a), centre.y() - radius * std::sin(a)};
}

// A half-round dial from 180 degrees (empty) to 0 degrees (full) with ticks and a needle.
void drawDial(QPainter& p, const QPointF& centre, double radius, double needleDegrees, const QColor& ink,
    const QColor& needle, double penWidth)
{
    p.setPen(QPen(ink, penWidth, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    p.drawArc(box, 0, 180 * 16);
    for (int i = 0; i <= 6; ++i) {
        const double deg = 180.0 - i * 30.0;
        p.drawLine(onDial(centre, radius, deg), onDial(centre, radius * 0.78, deg));
    }
    p.setPen(QPen(needle, penWidth * 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre, onDial(centre, radius * 0.9, needleDegrees));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(centre, penWidth * 1.3, penWidth * 1.3);
}

} // namespace

QPixmap mainBackgroundPicture()
{
    constexpr int kWidth = 720;
    constexpr int kHeight = 540;
    QImage image = blankImage(kWidth, kHeight, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0.0, QColor(0xF6, 0xF8, 0xFB));
    sky.setColorAt(1.0, QColor(0xE3, 0xE9, 0xEF));
    p.fillRect(image.rect(), sky);

    // Chart paper: fine lines every 20 px, a slightly firmer one every 100 px.
    for (int x = 0; x <= kWidth; x += 20) {
        p.setPen(QPen(QColor(110, 130, 150, x % 100 == 0 ? 34 : 16), 1));
        p.drawLine(QPointF(x + 0.5, 0), QPointF(x + 0.5, kHeight));
    }
    for (int y = 0; y <= kHeight; y += 20) {
        p.setPen(QPen(QColor(110, 130, 150, y % 100 == 0 ? 34 : 16), 1));
        p.drawLine(QPointF(0, y + 0.5), QPointF(kWidth, y + 0.5));
    }

    // A faint discharge curve across the paper: flat plateau, then the knee near empty.
    QPainterPath curve;
    curve.moveTo(20, 150);
    curve.cubicTo(200, 170, 470, 190, 560, 230);
    curve.cubicTo(620, 260, 660, 330, 700, 500);
    p.setPen(QPen(QColor(70, 120, 170, 46), 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);

    // A faint gauge in the lower-right corner.
    drawDial(p, QPointF(600, 520), 150, 48, QColor(80, 100, 120, 40), QColor(170, 60, 50, 46), 4);

    // A faint battery outline in the lower-left corner.
    p.setPen(QPen(QColor(80, 100, 120, 40), 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(24, 470, 120, 50), 6, 6);
    p.drawRect(QRectF(144, 485, 10, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 150, 90, 34));
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(32 + i * 28, 478, 22, 34));

    // The product name in the top-right corner, where the panels leave the backdrop bare.
    p.setFont(pictureFont(22, true));
    p.setPen(QColor(0x8A, 0x9A, 0xAA));
    p.drawText(QRectF(kWidth - 230, 12, 212, 32), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("kr4470X"));
    p.end();
    return QPixmap::fromImage(image);
}

QPixmap aboutPicture()
{
    QImage image = blankImage(64, 64);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const QColor ink(0x2C, 0x3E, 0x50);
    // Terminal cap, then the cell body.
    p.setPen(QPen(ink, 2));
    p.setBrush(QColor(0x9A, 0xA6, 0xB2));
    p.drawRoundedRect(QRectF(25, 3, 14, 7), 2, 2);
    QLinearGradient metal(14, 0, 50, 0);
    metal.setColorAt(0.0, QColor(0xDD, 0xE3, 0xE9));
    metal.setColorAt(0.5, QColor(0xFA, 0xFB, 0xFC));
    metal.setColorAt(1.0, QColor(0xC9, 0xD1, 0xD9));
    p.setBrush(metal);
    p.drawRoundedRect(QRectF(14, 9, 36, 52), 5, 5);

    // Charge level: the lower part of the cell.
    p.setPen(Qt::NoPen);
    QLinearGradient charge(0, 34, 0, 59);
    charge.setColorAt(0.0, QColor(0x5C, 0xC2, 0x74));
    charge.setColorAt(1.0, QColor(0x2E, 0x8B, 0x47));
    p.setBrush(charge);
    p.drawRoundedRect(QRectF(17, 36, 30, 22), 3, 3);

    // Gauge dial on the cell's face.
    p.setPen(QPen(ink, 1.2));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(32, 28), 13, 13);
    drawDial(p, QPointF(32, 30), 10, 55, ink, QColor(0xC0, 0x39, 0x2B), 1.5);
    p.end();
    return QPixmap::fromImage(image);
}

QPixmap mainWindowLogo()
{
    QImage image = blankImage(96, 64);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const QColor ink(0x2C, 0x3E, 0x50);
    // Badge.
    QLinearGradient face(0, 0, 0, 64);
    face.setColorAt(0.0, QColor(0xF4, 0xF7, 0xFA));
    face.setColorAt(1.0, QColor(0xDC, 0xE4, 0xEC));
    p.setPen(QPen(QColor(0x7F, 0x8C, 0x9A), 1));
    p.setBrush(face);
    p.drawRoundedRect(QRectF(0.5, 0.5, 95, 63), 7, 7);

    // A battery lying down with four charge bars of five.
    p.setPen(QPen(ink, 1.6));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(8, 10, 42, 20), 3, 3);
    p.setBrush(ink);
    p.drawRect(QRectF(50, 16, 4, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3F, 0xAE, 0x5A));
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(11 + i * 7.6, 13, 5.6, 14));

    // A small gauge beside it.
    drawDial(p, QPointF(75, 28), 13, 40, ink, QColor(0xC0, 0x39, 0x2B), 1.6);

    p.setFont(pictureFont(14, true));
    p.setPen(ink);
    p.drawText(QRectF(0, 36, 96, 24), Qt::AlignCenter, QStringLiteral("kr4470X"));
    p.end();
    return QPixmap::fromImage(image);
}

QPixmap aboutOkPicture()
{
    QImage image = blankImage(72, 28);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient face(0, 0, 0, 28);
    face.setColorAt(0.0, QColor(0xFA, 0xFB, 0xFC));
    face.setColorAt(1.0, QColor(0xD6, 0xDE, 0xE6));
    p.setPen(QPen(QColor(0x5D, 0x6D, 0x7E), 1.2));
    p.setBrush(face);
    p.drawRoundedRect(QRectF(1, 1, 70, 26), 6, 6);

    p.setFont(pictureFont(14, true));
    p.setPen(QColor(0x1F, 0x2D, 0x3A));
    p.drawText(QRectF(0, 0, 72, 28), Qt::AlignCenter, QStringLiteral("OK"));
    p.end();
    return QPixmap::fromImage(image);
}

QPixmap bitMarkerPicture()
{
    QImage image = blankImage(13, 13);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2C, 0x3E, 0x50));
    const QPointF arrow[] = {{3, 2}, {11, 6.5}, {3, 11}};
    p.drawPolygon(arrow, 3);
    p.end();
    return QPixmap::fromImage(image);
}
