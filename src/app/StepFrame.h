#pragma once
// The common frame of the wizard's pages: the Back / Next / Cancel row with
// its hint at the bottom right (the welcome page and every step page), and
// across the top of a step page the five step markers, the current step's
// title and the rule under them. Positions are in twips on a page of
// 8130 x 5130.
class QLabel;
class QPushButton;
class QWidget;

// Where a step page's own controls go: between the rule and the hint.
inline constexpr double kStepContentTop = 1440;
inline constexpr double kStepContentBottom = 4320;
inline constexpr double kPageWidth = 8130;

struct WizardButtonNames {
    const char* backName;  // nullptr: the page has no Back button
    const char* backCaption;
    const char* nextName;
    const char* nextCaption;
    const char* cancelName;
    const char* cancelCaption;
    const char* hint;      // "To continue, click"
    const char* hintWord;  // "Next", shown in dark red after the hint
};

struct WizardButtons {
    QPushButton* back = nullptr;
    QPushButton* next = nullptr;  // the default button (Next or Finish)
    QPushButton* cancel = nullptr;
    QLabel* hint = nullptr;
    QLabel* hintWord = nullptr;
};

// The three buttons of 855 x 350 twips in one row at the bottom right, and
// the hint just above them; Next (Finish) is the default button.
WizardButtons AddWizardButtons(QWidget* page, const WizardButtonNames& names);

// How a step marker looks next to the current step.
enum class StepLook { Done, Current, Later };
StepLook StepLookFor(int step, int currentStep);

// The five markers (a bar of 1215 x 90 twips over the step's number in
// Arial 36 bold): done steps a filled dark-red bar and a grey number, the
// current step an outlined bar and a dark-red number, later steps an
// outlined bar and a white number. Under the current marker the step's title
// in Arial 11.25 bold italic, then the rule across the page. Objects are
// named shpStep1..5 (with the property "stepLook": "done", "current",
// "later"), lblStep1..5, lblStepTitle and linRule.
void AddStepMarkers(QWidget* page, int currentStep, const char* title);

// A dark-red bar, filled or outlined (the markers of the welcome page too).
QWidget* AddStepBar(QWidget* parent, const char* objectName, bool filled, double left, double top, double width,
                    double height);
