/*
 * Draws a template's layout as a small image, working in device pixels throughout. IconPageArea
 * turns the logical size into pixels, ComposePage places the panes in that area, and each pane is
 * filled, marked by its type and framed. Only at the end is the image given its device pixel
 * ratio. Line thickness and gaps are multiples of one unit, so that the drawing keeps its look at
 * higher ratios.
 */
#include "TemplateIcon.h"

#include "pagelayout/PageLayout.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

const QColor kPageColor{0xf0, 0xf0, 0xf0};  // where no pane lies
const QColor kEdgeColor{0x80, 0x80, 0x80};
const QColor kLineColor{0xa0, 0xa0, 0xa0};
const QColor kMountainColor{0x4f, 0x6e, 0x52};
const QColor kSunColor{0xf2, 0xc9, 0x4c};

void DrawTextLines(QPainter& painter, const QRect& pane, const QColor& nsr, int unit)
{
    // The non-scrolling band above the scrolling region, then the text.
    const int band = std::max(unit, pane.height() / 5);
    painter.fillRect(QRect(pane.left(), pane.top(), pane.width(), band), nsr);
    const int left = pane.left() + 3 * unit, right = pane.right() - 3 * unit;
    if (right - left < 3 * unit)
        return;
    int line = 0;
    // Lines are one unit thick, four apart, and stop two units above the bottom or after six. In a
    // pane 50 high at top 0 with unit 1, the band takes 10 and the lines start at 13, 17, 21, 25,
    // 29 and 33.
    for (int y = pane.top() + band + 3 * unit; y + unit <= pane.bottom() - 2 * unit && line < 6; y += 4 * unit, ++line) {
        const int width = (right - left) * (line % 3 == 2 ? 3 : 5) / 5;  // every third line ends a paragraph
        painter.fillRect(QRect(left, y, width, unit), kLineColor);
    }
}

void DrawPictureMark(QPainter& painter, const QRect& pane, int unit)
{
    // Three fifths of the shorter edge: a pane of 40 by 30 gives 18. The mark is then 24 wide, as
    // that leaves a unit on each side; where 4:3 does not fit, it is square. A mark under four
    // units is not drawn at all.
    const int side = std::min(pane.width(), pane.height()) * 3 / 5;
    if (side < 4 * unit)
        return;
    QRect mark(0, 0, side * 4 / 3 <= pane.width() - 2 * unit ? side * 4 / 3 : side, side);
    mark.moveCenter(pane.center());
    painter.fillRect(mark, kPictureMarkColor);
    // Hills along the bottom third and a sun in the upper corner, clear of the middle.
    QPainterPath hills;
    // QRect's bottom() and right() name the last pixel inside, so one is added to reach the mark's
    // edge.
    hills.moveTo(mark.left(), mark.bottom() + 1);
    hills.lineTo(mark.left() + mark.width() * 0.35, mark.top() + mark.height() * 0.7);
    hills.lineTo(mark.left() + mark.width() * 0.55, mark.top() + mark.height() * 0.85);
    hills.lineTo(mark.left() + mark.width() * 0.75, mark.top() + mark.height() * 0.68);
    hills.lineTo(mark.right() + 1, mark.bottom() + 1);
    hills.closeSubpath();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(hills, kMountainColor);
    const double r = mark.height() * 0.12;
    painter.setPen(Qt::NoPen);
    painter.setBrush(kSunColor);
    painter.drawEllipse(QPointF(mark.right() - 2.2 * r, mark.top() + 2.2 * r), r, r);
    // Smoothing serves the slopes and the sun only; the frame needs sharp pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(kEdgeColor);
    painter.setBrush(Qt::NoBrush);
    // A one pixel outline reaches one pixel beyond the rectangle's size, so it is shrunk to stay
    // inside.
    painter.drawRect(mark.adjusted(0, 0, -1, -1));
}

}  // namespace

QSize IconPageArea(const QSize& logical, qreal devicePixelRatio)
{
    return QSize(static_cast<int>(std::lround(logical.width() * devicePixelRatio)),
                 static_cast<int>(std::lround(logical.height() * devicePixelRatio)));
}

QImage DrawTemplateIcon(const TemplateLayout& layout, const QSize& logical, qreal devicePixelRatio)
{
    const QSize area = IconPageArea(logical, devicePixelRatio);
    QImage image(area, QImage::Format_ARGB32_Premultiplied);
    image.fill(kPageColor);
    // Drawn in device pixels, with lines a whole number of them thick.
    const int unit = std::max(1, static_cast<int>(std::lround(devicePixelRatio)));
    QPainter painter(&image);
    for (const ComposedPane& pane : ComposePage(layout.Plan, area)) {
        if (pane.place.isEmpty())
            continue;
        // A pane whose type is not known, or is neither 1 nor 2, still gets its colour and frame.
        const auto type = layout.PaneTypes.find(pane.number);
        painter.fillRect(pane.place, pane.srColor);
        if (type != layout.PaneTypes.end() && type->second == 1)
            DrawTextLines(painter, pane.place, pane.nsrColor, unit);
        else if (type != layout.PaneTypes.end() && type->second == 2)
            DrawPictureMark(painter, pane.place, unit);
        painter.setPen(QPen(kEdgeColor, 0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(pane.place.adjusted(0, 0, -1, -1));
    }
    painter.setPen(QPen(kEdgeColor, 0));
    painter.drawRect(QRect(QPoint(0, 0), area).adjusted(0, 0, -1, -1));
    painter.end();
    // Set after painting: a painter begun on an image with a ratio would scale the device pixel
    // coordinates used above once more.
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}
