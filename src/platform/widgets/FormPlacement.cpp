#include "platform/widgets/FormPlacement.h"

#include "platform/ui/Twips.h"

#include <QWidget>

void SetFormSizeTwips(QWidget* window, double widthTwips, double heightTwips)
{
    window->setFixedSize(PixelsX(widthTwips), PixelsY(heightTwips));
    window->setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
}

double FormLeftTwips(const QWidget* window) { return window->pos().x() * TwipsPerPixelX(); }
double FormTopTwips(const QWidget* window) { return window->pos().y() * TwipsPerPixelY(); }
double FormWidthTwips(const QWidget* window) { return window->frameGeometry().width() * TwipsPerPixelX(); }
double FormHeightTwips(const QWidget* window) { return window->frameGeometry().height() * TwipsPerPixelY(); }

void CenterFormOn(QWidget* window, double centreXTwips, double centreYTwips)
{
    const double left = centreXTwips - FormWidthTwips(window) / 2.0;
    const double top = centreYTwips - FormHeightTwips(window) / 2.0;
    window->move(static_cast<int>(RoundHalfEven(left / TwipsPerPixelX())), static_cast<int>(RoundHalfEven(top / TwipsPerPixelY())));
}

void CenterOnScreen(QWidget* window)
{
    const double left = (ScreenWidthTwips() - FormWidthTwips(window)) / 2.0;
    const double top = (ScreenHeightTwips() - FormHeightTwips(window)) / 2.0;
    window->move(static_cast<int>(RoundHalfEven(left / TwipsPerPixelX())), static_cast<int>(RoundHalfEven(top / TwipsPerPixelY())));
}
