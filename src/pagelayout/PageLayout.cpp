/*
 * Turns a page plan into pixel rectangles and colours. ComposePage walks the plan's panes and has
 * PanePlace and PaneColor work out each one; PicturePlace and NonScrollingHeight fit content into
 * a pane of a given size. The functions keep no state of their own.
 */
#include "pagelayout/PageLayout.h"

#include <QTextDocument>

#include <algorithm>

QColor PaneColor(std::optional<std::uint32_t> bgr, const QColor& fallback)
{
    if (!bgr)
        return fallback;
    // Red is the low byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(static_cast<int>(*bgr & 0xFF), static_cast<int>((*bgr >> 8) & 0xFF), static_cast<int>((*bgr >> 16) & 0xFF));
}

QRect PanePlace(const PanePlan& pane, const QSize& area)
{
    const auto edge = [](int length, double percent) { return static_cast<int>(length * percent / 100.0 + 0.5); };
    const int l = edge(area.width(), pane.left);
    const int t = edge(area.height(), pane.top);
    // Rounding the sum, not the width, lets neighbours share an edge: at 101 pixels two panes of
    // 50 per cent run from 0 to 51 and from 51 to 101.
    const int r = edge(area.width(), pane.left + pane.width);
    const int b = edge(area.height(), pane.top + pane.height);
    return QRect(l, t, std::max(0, r - l), std::max(0, b - t));
}

std::vector<ComposedPane> ComposePage(const PagePlan& plan, const QSize& area)
{
    std::vector<ComposedPane> panes;
    panes.reserve(plan.panes.size());
    for (const auto& [number, pane] : plan.panes) {
        ComposedPane c;
        c.number = number;
        c.master = number == plan.masterPane;
        c.place = PanePlace(pane, area);
        c.nsrColor = PaneColor(pane.nsrColor);
        c.srColor = PaneColor(pane.srColor);
        c.topic = pane.topic;
        panes.push_back(std::move(c));
    }
    return panes;
}

QRect PicturePlace(const QSize& picture, const QSize& pane)
{
    if (picture.isEmpty() || pane.isEmpty())
        return {};
    const QSize size = picture.scaled(pane, Qt::KeepAspectRatio);
    return QRect(QPoint((pane.width() - size.width()) / 2, (pane.height() - size.height()) / 2), size);
}

int NonScrollingHeight(QTextDocument& document, const QSize& pane, int frameWidth)
{
    if (document.isEmpty())
        return 0;
    document.setTextWidth(std::max(1, pane.width() - 2 * frameWidth));
    // The 1 makes up for the fraction the cast drops: 40.4 with a frame of 1 gives 43.
    const int h = static_cast<int>(document.size().height()) + 2 * frameWidth + 1;
    return std::min(h, std::max(1, pane.height() / 2));
}
