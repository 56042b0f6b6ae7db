#pragma once
// A small drawing of a template's panes for the New Page dialog: the page
// composed as the player composes it, each pane a rectangle in its place and
// colours, a text pane with its non-scrolling band and a few grey lines, a
// picture pane with a picture mark.
#include "TemplateLayout.h"

#include <QColor>
#include <QImage>
#include <QSize>

// The picture mark's sky, filling the middle of every picture pane.
inline const QColor kPictureMarkColor{0x7f, 0x9c, 0xc0};

// The page area of an icon of that logical size at that device pixel ratio:
// where ComposePage places the panes, in device pixels.
QSize IconPageArea(const QSize& logical, qreal devicePixelRatio);

// The drawing, devicePixelRatio times the logical size in pixels and marked
// with that ratio, so that it stays crisp on a 2x screen.
QImage DrawTemplateIcon(const TemplateLayout& layout, const QSize& logical, qreal devicePixelRatio);
