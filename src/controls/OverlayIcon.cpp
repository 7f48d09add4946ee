/*
 * Draws a set of line icons from paths laid out on a 24-unit grid. shapeOf builds each icon from
 * small helpers for rounded rectangles, open polylines, circles and a shared folder outline. Each
 * icon has a stroked path and an optional filled one. overlayIcon::paint scales the grid to the
 * target square's shorter side and centres it. It then fills the filled part in the given colour
 * and strokes the outline over it with a round pen. IconView is a fixed-size widget that holds an
 * icon and colour and paints them through the same function.
 */
#include "controls/OverlayIcon.h"

#include "theme/AppTheme.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// The radius is an absolute length in grid units, so a radius of 3 on a 6-wide rectangle makes
// both ends fully round.
QPainterPath roundedRect(qreal x, qreal y, qreal w, qreal h, qreal r) {
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return path;
}

// The first point starts a new subpath and the rest join it, so the line stays open. An empty list
// gives an empty path.
QPainterPath polyline(std::initializer_list<QPointF> points) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& p : points) {
        if (first)
            path.moveTo(p);
        else
            path.lineTo(p);
        first = false;
    }
    return path;
}

QPainterPath circle(qreal cx, qreal cy, qreal r) {
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    return path;
}

// A closed folder outline with a tab at the upper left, each outer corner rounded by a 2-unit
// quadratic curve. Both folder icons share it.
QPainterPath folderPath() {
    QPainterPath path;
    path.moveTo(3, 7);
    path.quadTo(3, 5, 5, 5);
    path.lineTo(9.5, 5);
    path.lineTo(11.5, 7);
    path.lineTo(19, 7);
    path.quadTo(21, 7, 21, 9);
    path.lineTo(21, 17);
    path.quadTo(21, 19, 19, 19);
    path.lineTo(5, 19);
    path.quadTo(3, 19, 3, 17);
    path.closeSubpath();
    return path;
}

// Stroked outline parts and filled parts of one icon, in grid units.
struct Shape {
    // Drawn later with a 1.9-unit round pen.
    QPainterPath stroke;
    // Filled without an outline before the stroke is drawn, so strokes always lie on top.
    QPainterPath fill;
};

// Each case builds s.stroke through the alias p, and only some set s.fill. An icon without a fill
// leaves it empty, and paint then skips it. Assigning to p replaces the stroke, while moveTo or
// addPath afterwards adds further subpaths.
Shape shapeOf(OverlayIcon icon) {
    Shape s;
    QPainterPath& p = s.stroke;
    switch (icon) {
    case OverlayIcon::folder:
        p = folderPath();
        break;
    case OverlayIcon::folderPlus:
        p = folderPath();
        // The plus sign is centred at (12, 13), inside the folder's body below the tab.
        p.addPath(polyline({{12, 10.5}, {12, 15.5}}));
        p.addPath(polyline({{9.5, 13}, {14.5, 13}}));
        break;
    case OverlayIcon::check:
        p = polyline({{5, 12.5}, {10, 17.5}, {19, 7}});
        break;
    case OverlayIcon::checkCircle:
        // The disc is filled in the icon colour, and paint strokes the tick over it in the
        // knockout ink.
        s.fill = circle(12, 12, 9);
        p = polyline({{8, 12.3}, {11, 15.2}, {16.2, 9.2}});
        break;
    case OverlayIcon::cross:
        p = polyline({{6, 6}, {18, 18}});
        p.addPath(polyline({{18, 6}, {6, 18}}));
        break;
    // One continuous stroke: down the outer side, round the bottom, up the inner side, over the
    // top and back down into the inner loop.
    case OverlayIcon::paperclip: {
        p.moveTo(16.5, 7);
        p.lineTo(16.5, 16);
        p.cubicTo(16.5, 21, 8, 21, 8, 16);
        p.lineTo(8, 6.5);
        p.cubicTo(8, 3, 13.5, 3, 13.5, 6.5);
        p.lineTo(13.5, 15.5);
        p.cubicTo(13.5, 17.5, 11, 17.5, 11, 15.5);
        p.lineTo(11, 8);
        break;
    }
    case OverlayIcon::arrowUp:
        p = polyline({{12, 19}, {12, 5}});
        p.addPath(polyline({{6, 11}, {12, 5}, {18, 11}}));
        break;
    case OverlayIcon::microphone:
        // A radius of 3 on the 6-wide capsule makes its ends semicircles. The moveTo then starts
        // the stand's curve as a separate open subpath.
        p = roundedRect(9, 3, 6, 11, 3);
        p.moveTo(5.5, 11);
        p.cubicTo(5.5, 19.5, 18.5, 19.5, 18.5, 11);
        p.addPath(polyline({{12, 17.5}, {12, 21}}));
        break;
    case OverlayIcon::tune:
        p = polyline({{4, 7}, {20, 7}});
        p.addPath(polyline({{4, 17}, {20, 17}}));
        // The two filled circles sit on the lines as slider knobs at different positions.
        s.fill = circle(9, 7, 2.6);
        s.fill.addPath(circle(15, 17, 2.6));
        break;
    case OverlayIcon::chevronDown:
        p = polyline({{6, 9.5}, {12, 15.5}, {18, 9.5}});
        break;
    case OverlayIcon::tree:
        p = roundedRect(9, 3, 6, 5, 1.5);
        p.addPath(roundedRect(3, 16, 6, 5, 1.5));
        p.addPath(roundedRect(15, 16, 6, 5, 1.5));
        p.addPath(polyline({{12, 8}, {12, 12}}));
        p.addPath(polyline({{6, 16}, {6, 12}, {18, 12}, {18, 16}}));
        break;
    case OverlayIcon::speedometer:
        p.moveTo(4, 17);
        // arcTo joins the current point to the arc's start with a straight line, and (4, 17) lies
        // almost on that start, so the join is nearly zero length. Sweeping −220 from 200 degrees
        // runs clockwise over the top and ends at −20 degrees on the right.
        p.arcTo(QRectF(3, 5, 18, 18), 200, -220);
        p.addPath(polyline({{12, 14}, {16, 9.5}}));
        s.fill = circle(12, 14, 1.6);
        break;
    case OverlayIcon::shield:
        p.moveTo(12, 3);
        p.lineTo(19.5, 6);
        p.lineTo(19.5, 11.5);
        p.cubicTo(19.5, 16, 16.5, 19.5, 12, 21);
        p.cubicTo(7.5, 19.5, 4.5, 16, 4.5, 11.5);
        p.lineTo(4.5, 6);
        p.closeSubpath();
        break;
    case OverlayIcon::search:
        p = circle(10.5, 10.5, 6);
        p.addPath(polyline({{15, 15}, {20, 20}}));
        break;
    case OverlayIcon::error:
        p = circle(12, 12, 9);
        p.addPath(polyline({{12, 7.5}, {12, 13}}));
        s.fill = circle(12, 16.3, 1.2);
        break;
    case OverlayIcon::info:
        p = circle(12, 12, 9);
        p.addPath(polyline({{12, 11}, {12, 16.5}}));
        s.fill = circle(12, 7.8, 1.2);
        break;
    case OverlayIcon::radar:
        // The needle ends at (18.4, 5.6), 6.4 units out along both axes, which is about 9.05 from
        // the centre: on the outer circle at 45 degrees.
        p = circle(12, 12, 9);
        p.addPath(circle(12, 12, 5));
        p.addPath(polyline({{12, 12}, {18.4, 5.6}}));
        s.fill = circle(12, 12, 1.5);
        break;
    case OverlayIcon::warning:
        p.moveTo(12, 3.5);
        p.lineTo(21, 19.5);
        p.lineTo(3, 19.5);
        p.closeSubpath();
        p.addPath(polyline({{12, 9.5}, {12, 14}}));
        s.fill = circle(12, 16.8, 1.1);
        break;
    case OverlayIcon::lock:
        p = roundedRect(5, 10.5, 14, 10, 2.5);
        p.moveTo(8, 10.5);
        p.lineTo(8, 7.5);
        p.cubicTo(8, 2.5, 16, 2.5, 16, 7.5);
        p.lineTo(16, 10.5);
        s.fill = circle(12, 15.5, 1.4);
        break;
    case OverlayIcon::verified: {
        // A rosette: a circle with eight soft bumps, and a tick.
        QPainterPath rosette;
        // Sixteen points every 22.5 degrees alternate between radius 9.2 and 7.6. The eight outer
        // points make the bumps, joined by straight lines.
        for (int i = 0; i < 16; ++i) {
            const qreal angle = i * M_PI / 8;
            const qreal r = (i % 2 == 0) ? 9.2 : 7.6;
            const QPointF pt(12 + r * std::cos(angle), 12 + r * std::sin(angle));
            if (i == 0)
                rosette.moveTo(pt);
            else
                rosette.lineTo(pt);
        }
        rosette.closeSubpath();
        s.fill = rosette;
        p = polyline({{8.3, 12.2}, {11, 14.9}, {15.9, 9.4}});
        break;
    }
    case OverlayIcon::copy:
        // Only the visible L of the back sheet is drawn. It starts and ends on the front sheet's
        // edges at 8.5, so no line crosses the front sheet.
        p = roundedRect(8.5, 8.5, 11.5, 11.5, 2.5);
        p.moveTo(15.5, 8.5);
        p.lineTo(15.5, 6);
        p.quadTo(15.5, 4, 13.5, 4);
        p.lineTo(6, 4);
        p.quadTo(4, 4, 4, 6);
        p.lineTo(4, 13.5);
        p.quadTo(4, 15.5, 6, 15.5);
        p.lineTo(8.5, 15.5);
        break;
    case OverlayIcon::codeBracket:
        p = polyline({{9, 6.5}, {4, 12}, {9, 17.5}});
        p.addPath(polyline({{15, 6.5}, {20, 12}, {15, 17.5}}));
        break;
    case OverlayIcon::sync:
        p.moveTo(19, 10);
        // Both arcs sweep 160 degrees counter-clockwise on the same circle, one from 10 degrees
        // over the top and one from 190 degrees under the bottom. This leaves gaps at the sides,
        // where the arrowheads at (19, 10) and (5, 14) sit.
        p.arcTo(QRectF(5, 5, 14, 14), 10, 160);
        p.addPath(polyline({{19, 5.5}, {19, 10}, {14.5, 10}}));
        p.moveTo(5, 14);
        p.arcTo(QRectF(5, 5, 14, 14), 190, 160);
        p.addPath(polyline({{5, 18.5}, {5, 14}, {9.5, 14}}));
        break;
    case OverlayIcon::checklist:
        p = polyline({{3.5, 7}, {5.5, 9}, {9, 5}});
        p.addPath(polyline({{3.5, 15}, {5.5, 17}, {9, 13}}));
        p.addPath(polyline({{12, 7}, {20.5, 7}}));
        p.addPath(polyline({{12, 15}, {20.5, 15}}));
        break;
    case OverlayIcon::dot:
        // Only a filled circle; the stroke stays empty and draws nothing.
        s.fill = circle(12, 12, 4);
        break;
    case OverlayIcon::eye:
    case OverlayIcon::eyeOff:
        p.moveTo(2.5, 12);
        p.cubicTo(5, 7, 8.5, 5, 12, 5);
        p.cubicTo(15.5, 5, 19, 7, 21.5, 12);
        p.cubicTo(19, 17, 15.5, 19, 12, 19);
        p.cubicTo(8.5, 19, 5, 17, 2.5, 12);
        p.closeSubpath();
        p.addPath(circle(12, 12, 3));
        // The crossed-out eye shares the whole eye and adds one diagonal slash.
        if (icon == OverlayIcon::eyeOff)
            p.addPath(polyline({{4, 4}, {20, 20}}));
        break;
    case OverlayIcon::letterG:
        p.moveTo(19, 8);
        // The arc starts 30 degrees above the right side and sweeps 300 degrees counter-clockwise
        // to −30 degrees, leaving the opening on the right. The two lines then climb to the middle
        // and run inward as the crossbar.
        p.arcTo(QRectF(4, 4, 16, 16), 30, 300);
        p.lineTo(20, 12);
        p.lineTo(13, 12);
        break;
    case OverlayIcon::command:
        // The command key's looped square.
        p.addPath(circle(7, 7, 2.5));
        p.addPath(circle(17, 7, 2.5));
        p.addPath(circle(7, 17, 2.5));
        p.addPath(circle(17, 17, 2.5));
        p.addPath(roundedRect(9.5, 9.5, 5, 5, 0));
        break;
    case OverlayIcon::focusFrame:
        p = polyline({{4, 9}, {4, 4}, {9, 4}});
        p.addPath(polyline({{15, 4}, {20, 4}, {20, 9}}));
        p.addPath(polyline({{20, 15}, {20, 20}, {15, 20}}));
        p.addPath(polyline({{9, 20}, {4, 20}, {4, 15}}));
        s.fill = circle(12, 12, 2);
        break;
    case OverlayIcon::home:
        p = polyline({{4, 11}, {12, 4.5}, {20, 11}});
        p.addPath(polyline({{6, 9.5}, {6, 19.5}, {18, 19.5}, {18, 9.5}}));
        p.addPath(polyline({{10, 19.5}, {10, 14}, {14, 14}, {14, 19.5}}));
        break;
    case OverlayIcon::history:
        p.moveTo(4.5, 12);
        // Sweeping −330 from 180 degrees goes clockwise almost all the way round. This leaves a
        // 30-degree gap just below the left side, where the arrowhead sits.
        p.arcTo(QRectF(4.5, 4.5, 15, 15), 180, -330);
        p.addPath(polyline({{2.5, 10}, {4.5, 12.5}, {6.8, 10.2}}));
        p.addPath(polyline({{12, 8}, {12, 12.5}, {15, 14.5}}));
        break;
    case OverlayIcon::bolt:
        p = polyline({{13.5, 3},
                      {5.5, 13.5},
                      {11.5, 13.5},
                      {10.5, 21},
                      {18.5, 10.5},
                      {12.5, 10.5},
                      {13.5, 3}});
        break;
    case OverlayIcon::add:
        p = polyline({{12, 5}, {12, 19}});
        p.addPath(polyline({{5, 12}, {19, 12}}));
        break;
    case OverlayIcon::gear:
        p = circle(12, 12, 3);
        // Eight spokes every 45 degrees run from radius 5.5 to 8.5. They start inside the 6-unit
        // ring and stick out of it as teeth, around a 3-unit hub.
        for (int i = 0; i < 8; ++i) {
            const qreal a = i * M_PI / 4;
            p.addPath(polyline({{12 + 5.5 * std::cos(a), 12 + 5.5 * std::sin(a)},
                                {12 + 8.5 * std::cos(a), 12 + 8.5 * std::sin(a)}}));
        }
        p.addPath(circle(12, 12, 6));
        break;
    case OverlayIcon::keyboard:
        p = roundedRect(3, 6, 18, 12, 2);
        // Two rows of four 1.5-unit keys sit 3.5 units apart from x = 5.75. The last key ends at
        // 17.75, inside the body that spans 3 to 21.
        for (int i = 0; i < 4; ++i) {
            s.fill.addPath(roundedRect(5.75 + i * 3.5, 8.75, 1.5, 1.5, 0.3));
            s.fill.addPath(roundedRect(5.75 + i * 3.5, 11.75, 1.5, 1.5, 0.3));
        }
        p.addPath(polyline({{8, 15.5}, {16, 15.5}}));
        break;
    case OverlayIcon::person:
        p = circle(12, 8.5, 3.5);
        p.moveTo(5, 19.5);
        p.cubicTo(5, 15.5, 8, 13.5, 12, 13.5);
        p.cubicTo(16, 13.5, 19, 15.5, 19, 19.5);
        break;
    case OverlayIcon::bell:
        p.moveTo(6, 16.5);
        p.lineTo(6, 11);
        p.cubicTo(6, 7, 8.5, 5, 12, 5);
        p.cubicTo(15.5, 5, 18, 7, 18, 11);
        p.lineTo(18, 16.5);
        p.lineTo(19.5, 18);
        p.lineTo(4.5, 18);
        p.closeSubpath();
        p.addPath(polyline({{10, 20.5}, {14, 20.5}}));
        p.addPath(polyline({{12, 3}, {12, 5}}));
        break;
    case OverlayIcon::storage:
        p = roundedRect(4, 4.5, 16, 6, 1.5);
        p.addPath(roundedRect(4, 13.5, 16, 6, 1.5));
        s.fill = circle(7.5, 7.5, 1);
        s.fill.addPath(circle(7.5, 16.5, 1));
        break;
    case OverlayIcon::cloudSync:
        p.moveTo(7, 18);
        p.cubicTo(3.5, 18, 2.5, 13, 6.2, 12);
        p.cubicTo(6.5, 7, 13.5, 6, 15.5, 10);
        p.cubicTo(20.5, 9.5, 22, 18, 17, 18);
        p.closeSubpath();
        p.addPath(polyline({{10, 14.5}, {12, 12.5}, {14, 14.5}}));
        break;
    case OverlayIcon::help:
        p = circle(12, 12, 9);
        p.moveTo(9.5, 9.5);
        p.cubicTo(9.5, 6.5, 14.5, 6.5, 14.5, 9.5);
        p.cubicTo(14.5, 11.5, 12, 11.5, 12, 13.5);
        s.fill = circle(12, 16.8, 1.1);
        break;
    case OverlayIcon::openInNew:
        p = polyline({{11, 5}, {5, 5}, {5, 19}, {19, 19}, {19, 13}});
        p.addPath(polyline({{14, 5}, {19, 5}, {19, 10}}));
        p.addPath(polyline({{19, 5}, {11.5, 12.5}}));
        break;
    case OverlayIcon::star:
    case OverlayIcon::starFilled:
        // Ten points every 36 degrees, starting straight up, alternate between an outer radius of
        // 9 and an inner one of 3.9 around (12, 12.6). The filled variant reuses the same path as
        // its fill, so it is both filled and outlined.
        for (int i = 0; i < 10; ++i) {
            const qreal angle = -M_PI / 2 + i * M_PI / 5;
            const qreal r = i % 2 == 0 ? 9 : 3.9;
            const QPointF point(12 + r * std::cos(angle), 12.6 + r * std::sin(angle));
            if (i == 0)
                p.moveTo(point);
            else
                p.lineTo(point);
        }
        p.closeSubpath();
        if (icon == OverlayIcon::starFilled)
            s.fill = p;
        break;
    case OverlayIcon::chatBubble:
        p.moveTo(6, 4.5);
        p.lineTo(18, 4.5);
        p.quadTo(20, 4.5, 20, 6.5);
        p.lineTo(20, 14.5);
        p.quadTo(20, 16.5, 18, 16.5);
        p.lineTo(9, 16.5);
        p.lineTo(5, 20);
        p.lineTo(5, 16.3);
        p.quadTo(4, 16, 4, 14.5);
        p.lineTo(4, 6.5);
        p.quadTo(4, 4.5, 6, 4.5);
        p.closeSubpath();
        break;
    case OverlayIcon::calendar:
        p = roundedRect(4, 5.5, 16, 14.5, 2);
        p.addPath(polyline({{4, 10}, {20, 10}}));
        p.addPath(polyline({{8.5, 3.5}, {8.5, 7}}));
        p.addPath(polyline({{15.5, 3.5}, {15.5, 7}}));
        break;
    case OverlayIcon::globe:
        p = circle(12, 12, 9);
        // The 4-by-9 ellipse adds the meridian oval inside the outer circle.
        p.addEllipse(QPointF(12, 12), 4, 9);
        p.addPath(polyline({{3, 12}, {21, 12}}));
        break;
    case OverlayIcon::editNote:
        p = polyline({{4, 7}, {15, 7}});
        p.addPath(polyline({{4, 11.5}, {12, 11.5}}));
        p.addPath(polyline({{4, 16}, {9, 16}}));
        p.addPath(
            polyline({{12.5, 19.5}, {12.5, 17}, {18.5, 11}, {21, 13.5}, {15, 19.5}, {12.5, 19.5}}));
        break;
    case OverlayIcon::accessibility:
        p = polyline({{5, 8.5}, {12, 10}, {19, 8.5}});
        p.addPath(polyline({{12, 10}, {12, 14}}));
        p.addPath(polyline({{8.5, 20.5}, {12, 14}, {15.5, 20.5}}));
        s.fill = circle(12, 5, 1.8);
        break;
    case OverlayIcon::palette:
        p.moveTo(12, 3);
        p.cubicTo(6.5, 3, 3, 7, 3, 12);
        p.cubicTo(3, 17, 7, 21, 12, 21);
        p.cubicTo(14, 21, 14, 19, 13, 18);
        p.cubicTo(12, 16.5, 13, 15, 14.5, 15);
        p.lineTo(17, 15);
        p.cubicTo(19.5, 15, 21, 13.5, 21, 11);
        p.cubicTo(21, 6.5, 17, 3, 12, 3);
        p.closeSubpath();
        s.fill = circle(7.5, 11, 1.3);
        s.fill.addPath(circle(10, 7, 1.3));
        s.fill.addPath(circle(14.5, 7, 1.3));
        s.fill.addPath(circle(17, 10.5, 1.3));
        break;
    case OverlayIcon::terminal:
        // A console window with a prompt and a cursor line.
        p = roundedRect(3, 4.5, 18, 15, 2);
        p.addPath(polyline({{7, 9.5}, {10, 12}, {7, 14.5}}));
        p.addPath(polyline({{12, 15}, {17, 15}}));
        break;
    }
    return s;
}

} // namespace

namespace overlayIcon {

void paint(QPainter& painter, const QRectF& square, OverlayIcon icon, const QColor& color) {
    const Shape shape = shapeOf(icon);
    // A 36×30 square gives a scale of 30 / 24 = 1.25. The translation (18, 15) − (15, 15) then
    // centres the 30 px drawing with 3 px on each side horizontally.
    const qreal scale = qMin(square.width(), square.height()) / 24.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Translating before scaling keeps the offset in pixels while the path coordinates stay in
    // grid units.
    painter.translate(square.center() - QPointF(12 * scale, 12 * scale));
    painter.scale(scale, scale);
    // Only these two icons stroke their tick over a filled badge.
    const bool knockout = icon == OverlayIcon::checkCircle || icon == OverlayIcon::verified;
    // The fill goes down first, so the stroke always lies over it.
    if (!shape.fill.isEmpty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPath(shape.fill);
    }
    // Ticks over a filled badge are drawn in the ink that goes on accent fills.
    QPen pen(knockout ? AppTheme::dark().palette.ink : color, 1.9, Qt::SolidLine, Qt::RoundCap,
             Qt::RoundJoin);
    // The pen width is in grid units and scales with the icon: 1.9 × 1.5 = 2.85 px in a 36 px
    // square.
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape.stroke);
    painter.restore();
}

} // namespace overlayIcon

IconView::IconView(OverlayIcon icon, QColor color, int size, QWidget* parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_color(std::move(color)) {
    setFixedSize(size, size);
    // Only the icon's own pixels are painted; the rest of the square is left transparent.
    setAttribute(Qt::WA_TranslucentBackground);
}

// Stores both values and repaints; the size stays fixed from the constructor.
void IconView::setIcon(OverlayIcon icon, QColor color) {
    m_icon = icon;
    m_color = std::move(color);
    update();
}

void IconView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    overlayIcon::paint(p, rect(), m_icon, m_color);
}
