#pragma once
// Placing the system's fixed windows, in twips.
class QWidget;

// Fixes the window's size (not resizable, no minimise or maximise).
void SetFormSizeTwips(QWidget* window, double widthTwips, double heightTwips);
// Left and top edges, width and height of a window in twips.
double FormLeftTwips(const QWidget* window);
double FormTopTwips(const QWidget* window);
double FormWidthTwips(const QWidget* window);
double FormHeightTwips(const QWidget* window);
// Left = centreX - width / 2, Top = centreY - height / 2; not kept on the screen.
void CenterFormOn(QWidget* window, double centreXTwips, double centreYTwips);
void CenterOnScreen(QWidget* window);
