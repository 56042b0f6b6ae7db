/*
 * Converts between twips and pixels by the primary screen's logical dpi, asked anew on each call
 * and separately for each axis. Without a usable screen it falls back to fixed values.
 */
#include "platform/ui/Twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {

QScreen* Screen() { return QGuiApplication::instance() ? QGuiApplication::primaryScreen() : nullptr; }

double Dpi(bool x)
{
    if (QScreen* s = Screen()) {
        const double dpi = x ? s->logicalDotsPerInchX() : s->logicalDotsPerInchY();
        if (dpi > 0)
            return dpi;
    }
    return 96.0;
}

}  // namespace

double TwipsPerPixelX() { return 1440.0 / Dpi(true); }
double TwipsPerPixelY() { return 1440.0 / Dpi(false); }
// At 96 dpi 100 twips are 6.67 pixels, giving 7. A half goes away from zero here, unlike in
// RoundHalfEven.
int PixelsX(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixelX())); }
int PixelsY(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixelY())); }

double ScreenWidthTwips()
{
    const QScreen* s = Screen();
    return (s ? s->geometry().width() : 1024) * TwipsPerPixelX();
}

double ScreenHeightTwips()
{
    const QScreen* s = Screen();
    return (s ? s->geometry().height() : 768) * TwipsPerPixelY();
}

// 2.5 gives 2 and 3.5 gives 4, as long as the default floating-point rounding mode is in force.
long RoundHalfEven(double value) { return static_cast<long>(std::nearbyint(value)); }
