#pragma once
// Twips on this screen: one pixel is 1440 twips divided by the logical dots
// per inch (15 at 96 dpi). Sizes and positions of the system's windows are
// given in twips.
class QWidget;

double TwipsPerPixelX();
double TwipsPerPixelY();
int PixelsX(double twips);
int PixelsY(double twips);
// The screen size in twips (1024 x 768 pixels when no screen is known).
double ScreenWidthTwips();
double ScreenHeightTwips();
// Rounds to a whole number, a half going to the even neighbour.
long RoundHalfEven(double value);
