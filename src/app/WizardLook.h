#pragma once
// The look shared by the wizard's windows: classic dialog grey, the dark red
// of the step markers and hints, fonts by their Windows names with the
// metric-compatible families installed here as fallbacks, and placing
// controls in twips.
#include <QColor>
#include <QFont>

class QWidget;

inline const QColor kDarkRed{0x80, 0x00, 0x00};
inline const QColor kGrey{0x80, 0x80, 0x80};
inline const QColor kWhite{0xFF, 0xFF, 0xFF};
inline const QColor kDialogFace{0xC0, 0xC0, 0xC0};

// "Arial" or "MS Sans Serif" at a point size (11.25 and 9.75 are kept as given).
QFont WizardFont(const char* family, double points, bool bold = false, bool italic = false);
// The windows' default font: MS Sans Serif 8.25.
QFont WizardWindowFont();
// The window's background and its default font (WizardWindowFont).
void ApplyWizardLook(QWidget* window);
// Places a control by left, top, width and height in twips.
void PlaceTwips(QWidget* control, double left, double top, double width, double height);
// Gives every button and frame of the window that has none an accessible
// name: its caption without the access key marker.
void NameControls(QWidget* window);
// The text colour of a label (or any widget's foreground).
void SetTextColor(QWidget* widget, const QColor& color);
