#pragma once
// Named controls placed in twips, as the step pages build them. Every control
// carries its name as object name, so tests find it by name.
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
