#pragma once
// A page composed as the player shows it, from what its entry macros make of
// it (PagePlan): every pane in its place in the page area, sized in per cent
// of it, with its colours; a text pane's non-scrolling region stands above
// its scrolling region, as high as its text and at most half the pane.
// The player composes its pages with it, and the Title Manager its page
// editor, so that an author edits the page as readers will see it.
#include "pagelayout/EntryMacros.h"

#include <QColor>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QTextDocument;

struct ComposedPane {
    int number = 0;
    bool master = false;  // shows the page's own topic
    QRect place;          // in the page area, pixels
    QColor nsrColor;      // the non-scrolling region's background
    QColor srColor;       // the scrolling region's (and a picture pane's) background
    std::string topic;    // PaneTopic's context string, "" for none
};

// The colour of a PaneColors value (0x00bbggrr); fallback when there is none.
QColor PaneColor(std::optional<std::uint32_t> bgr, const QColor& fallback = Qt::white);

// The pane's place in a page area of that size: its per cent of the area,
// each edge rounded to the nearest pixel, so that neighbours meet.
QRect PanePlace(const PanePlan& pane, const QSize& area);

// Every pane of the plan, in pane number order, in a page area of that size.
std::vector<ComposedPane> ComposePage(const PagePlan& plan, const QSize& area);

// Where a picture of that size is drawn in a pane of that size: as large as
// fits, keeping its proportions, in the middle; empty for an empty picture or pane.
QRect PicturePlace(const QSize& picture, const QSize& pane);

// The height of a non-scrolling region that shows the document in a pane of
// that size, inside a frame frameWidth wide on each side: its whole text,
// at most half the pane; 0 for an empty document. Lays the document out at
// the pane's width.
int NonScrollingHeight(QTextDocument& document, const QSize& pane, int frameWidth);
