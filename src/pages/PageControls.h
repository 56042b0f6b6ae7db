#pragma once
// Named controls placed in twips, as the step pages build them. Every control
// carries its name as object name, so tests find it by name.
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

QLabel* AddLabel(QWidget* parent, const char* name, const char* text, double left, double top, double width,
                 double height);
QPushButton* AddButton(QWidget* parent, const char* name, const char* caption, double left, double top, double width,
                       double height);
QCheckBox* AddCheckBox(QWidget* parent, const char* name, const char* caption, double left, double top, double width,
                       double height);
// Option buttons with the same parent form one group.
QRadioButton* AddOption(QWidget* parent, const char* name, const char* caption, double left, double top, double width,
                        double height);

// Shows a path in a label two lines high, so that the file name stays in
// sight: the whole path when it fits on one line, else the folder (shortened
// in the middle) on the first line and the file name on the second. The
// whole path is the label's tooltip and its "path" property.
void ShowPath(QLabel* label, const QString& path);
// The whole path a label shows.
QString ShownPath(const QLabel* label);
