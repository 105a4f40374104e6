// The auto-programming wiring schematic: the interface board on the left, the switching FET
// with its gate resistor and pull-down in the middle, the module in its test fixture on the
// right, all drawn with QPainter on a white 533 x 325 image.
#include "eeprom/SchematicPicture.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kWidth = 533;
constexpr int kHeight = 325;

// Rows of the wires that run from the board to the module, and the left edges of the two.
constexpr int kBoardRight = 134;
constexpr int kModuleLeft = 414;
constexpr int kRowE2Vcc = 82;
constexpr int kRowGpio = 122;
constexpr int kRowProg = 162;
constexpr int kRowPackPlus = 202;
constexpr int kRowPackMinus = 228;
constexpr int kRowGround = 254;

QFont schematicFont(int pixelSize, bool bold = false, bool italic = false)
{
    // Named explicitly so the picture does not depend on the desktop's default font.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// Lines are drawn half a pixel off the grid so one-pixel strokes cover whole pixels and stay
// sharp; text goes through here to be placed on the grid itself.
void text(QPainter& p, const QRect& box, int flags, const QString& s, const QFont& font)
{
    p.save();
    p.resetTransform();
    p.setFont(font);
    p.drawText(box, flags, s);
    p.restore();
}

void wire(QPainter& p, std::initializer_list<QPointF> points) { p.drawPolyline(QPolygonF(QList<QPointF>(points))); }

void dot(QPainter& p, double x, double y)
{
    p.save();
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(x, y), 2.5, 2.5);
    p.restore();
}

// A zigzag resistor along a line from `from` to `to` (horizontal or vertical): short leads at
// each end and six strokes of the zigzag between them.
void resistor(QPainter& p, QPointF from, QPointF to)
{
    const QPointF along = (to - from) / std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
    const QPointF across(along.y(), along.x());
    const double length = std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
    constexpr double lead = 6;
    constexpr double amplitude = 5;
    const double step = (length - 2 * lead) / 6;
    QPolygonF zig;
    zig << from << from + along * lead;
    for (int i = 0; i < 6; ++i) {
        const double side = (i % 2 == 0) ? amplitude : -amplitude;
        zig << from + along * (lead + step * (i + 0.5)) + across * side;
    }
    zig << to - along * lead << to;
    p.drawPolyline(zig);
}

// Earth symbol hanging from the end of a wire at (x, y).
void ground(QPainter& p, double x, double y)
{
    p.drawLine(QPointF(x - 8, y), QPointF(x + 8, y));
    p.drawLine(QPointF(x - 5, y + 3), QPointF(x + 5, y + 3));
    p.drawLine(QPointF(x - 2, y + 6), QPointF(x + 2, y + 6));
}

// N-channel enhancement MOSFET centred on (cx, cy): gate lead to the left ending at
// (cx - 28, cy), drain at the top and source at the bottom, both on x = cx + 12 and ending
// 30 pixels above and below the centre.
void nChannelMosfet(QPainter& p, double cx, double cy)
{
    const double gate = cx - 8;
    const double channel = cx - 2;
    const double leads = cx + 12;
    p.drawEllipse(QPointF(cx + 4, cy), 21, 21);
    p.drawLine(QPointF(cx - 28, cy), QPointF(gate, cy));
    p.drawLine(QPointF(gate, cy - 13), QPointF(gate, cy + 13));
    // Three channel segments: the broken line of an enhancement device.
    p.drawLine(QPointF(channel, cy - 15), QPointF(channel, cy - 8));
    p.drawLine(QPointF(channel, cy - 4), QPointF(channel, cy + 4));
    p.drawLine(QPointF(channel, cy + 8), QPointF(channel, cy + 15));
    wire(p, {{channel, cy - 11}, {leads, cy - 11}, {leads, cy - 30}});
    wire(p, {{channel, cy + 11}, {leads, cy + 11}, {leads, cy + 30}});
    wire(p, {{channel, cy}, {leads, cy}, {leads, cy + 11}});
    // The body arrow points at the channel, as for an N-channel device.
    p.save();
    p.setBrush(Qt::black);
    const QPointF arrow[] = {{channel + 1, cy}, {channel + 8, cy - 3.5}, {channel + 8, cy + 3.5}};
    p.drawPolygon(arrow, 3);
    p.restore();
}

// A box with a two-line title at its top.
void block(QPainter& p, const QRect& box, const QString& title, const QString& subtitle)
{
    p.drawRect(box);
    text(p, QRect(box.x(), box.y() + 6, box.width(), 14), Qt::AlignCenter, title, schematicFont(11, true));
    text(p, QRect(box.x(), box.y() + 20, box.width(), 13), Qt::AlignCenter, subtitle, schematicFont(10));
}

// Pin name written inside a box beside the point where a wire meets its edge.
void pinName(QPainter& p, int edgeX, int row, bool insideToTheLeft, const QString& name)
{
    const QRect box = insideToTheLeft ? QRect(edgeX - 90, row - 7, 84, 14) : QRect(edgeX + 6, row - 7, 84, 14);
    text(p, box, (insideToTheLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, name, schematicFont(10));
}

} // namespace

QPixmap autoProgrammingSchematic()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate(0.5, 0.5);
    p.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);

    text(p, QRect(0, 6, kWidth, 18), Qt::AlignCenter, QStringLiteral("Auto-Programming Connections"),
        schematicFont(12, true));

    // The interface board and its outputs.
    block(p, QRect(14, 32, kBoardRight - 14, 236), QStringLiteral("AX7100"), QStringLiteral("Interface Board"));
    pinName(p, kBoardRight, kRowE2Vcc, true, QStringLiteral("E2 VCC"));
    pinName(p, kBoardRight, kRowGpio, true, QStringLiteral("GPIO"));
    pinName(p, kBoardRight, kRowPackPlus, true, QStringLiteral("PACK+"));
    pinName(p, kBoardRight, kRowPackMinus, true, QStringLiteral("PACK\u2212"));
    pinName(p, kBoardRight, kRowGround, true, QStringLiteral("GND"));

    // The module, inside the test fixture.
    QPen dashed = p.pen();
    dashed.setStyle(Qt::DashLine);
    p.save();
    p.setPen(dashed);
    p.drawRect(QRect(398, 78, 126, 200));
    p.restore();
    text(p, QRect(398, 81, 126, 13), Qt::AlignCenter, QStringLiteral("Test Fixture"), schematicFont(10, false, true));
    block(p, QRect(kModuleLeft, 98, 96, 170), QStringLiteral("kr4470X"), QStringLiteral("Module"));
    pinName(p, kModuleLeft, kRowProg, false, QStringLiteral("PROG"));
    pinName(p, kModuleLeft, kRowPackPlus, false, QStringLiteral("PACK+"));
    pinName(p, kModuleLeft, kRowPackMinus, false, QStringLiteral("PACK\u2212"));
    pinName(p, kModuleLeft, kRowGround, false, QStringLiteral("GND"));

    // The programming supply: E2 VCC into the FET's drain, the source out to PROG.
    constexpr double fetX = 270;
    constexpr double fetLeads = fetX + 12;
    nChannelMosfet(p, fetX, kRowGpio);
    text(p, QRect(300, kRowGpio - 22, 40, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Q1"),
        schematicFont(10, true));
    wire(p, {{kBoardRight, kRowE2Vcc}, {fetLeads, kRowE2Vcc}, {fetLeads, kRowGpio - 30}});
    wire(p, {{fetLeads, kRowGpio + 30}, {fetLeads, kRowProg}, {kModuleLeft, kRowProg}});

    // GPIO drives the gate through R1; R2 holds the gate low while GPIO is not driven.
    constexpr double gateLeft = fetX - 28;
    constexpr double junction = 214;
    p.drawLine(QPointF(kBoardRight, kRowGpio), QPointF(150, kRowGpio));
    resistor(p, QPointF(150, kRowGpio), QPointF(196, kRowGpio));
    p.drawLine(QPointF(196, kRowGpio), QPointF(gateLeft, kRowGpio));
    text(p, QRect(146, kRowGpio - 22, 54, 13), Qt::AlignCenter, QStringLiteral("R1 1k"), schematicFont(10));
    dot(p, junction, kRowGpio);
    p.drawLine(QPointF(junction, kRowGpio), QPointF(junction, kRowGpio + 6));
    resistor(p, QPointF(junction, kRowGpio + 6), QPointF(junction, kRowGpio + 44));
    p.drawLine(QPointF(junction, kRowGpio + 44), QPointF(junction, kRowGpio + 50));
    ground(p, junction, kRowGpio + 50);
    text(p, QRect(224, kRowGpio + 12, 40, 13), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("R2"),
        schematicFont(10));
    text(p, QRect(224, kRowGpio + 25, 40, 13), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("100k"),
        schematicFont(10));

    // Pack terminals and ground straight across to the module.
    p.drawLine(QPointF(kBoardRight, kRowPackPlus), QPointF(kModuleLeft, kRowPackPlus));
    p.drawLine(QPointF(kBoardRight, kRowPackMinus), QPointF(kModuleLeft, kRowPackMinus));
    p.drawLine(QPointF(kBoardRight, kRowGround), QPointF(kModuleLeft, kRowGround));
    constexpr double groundTap = 168;
    dot(p, groundTap, kRowGround);
    p.drawLine(QPointF(groundTap, kRowGround), QPointF(groundTap, kRowGround + 8));
    ground(p, groundTap, kRowGround + 8);

    p.end();
    return QPixmap::fromImage(image);
}
