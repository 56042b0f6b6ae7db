#pragma once
// The main window's size, place and layout (its docks and toolbars, and the
// sizes of every splitter in it), kept between runs in the user's
// configuration folder ("Pandrel Author/Layout.ini") and given back to the
// next main window. A place that is off every screen now is not given back.
#include <QString>

class QMainWindow;

// The host path of the file that keeps it ("" when the desktop names no
// configuration folder).
QString LayoutFile();
// Gives the window the layout kept last, if any, and keeps its layout again
// each time it is closed.
void RememberLayout(QMainWindow& window);
// Keeps the window's layout now.
void SaveLayout(const QMainWindow& window);
