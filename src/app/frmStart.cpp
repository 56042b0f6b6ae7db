/*
 * Lays out the welcome page and handles its two buttons. The constructor writes the headings, then
 * draws the five steps in one loop, each stair's position worked out from its index. Next leads on
 * to PageId::Wiz1 and closes this page only when ShowPage reports success; Cancel hands over to
 * CancelWizard.
 */
#include "app/WizardRecord.h"
#include "app/frmStart.h"

#include "app/CenterForm.h"
#include "app/PageSequence.h"
#include "app/WizardLook.h"
#include "settings/WizardSettings.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Indexed by the loop in the constructor, which counts to a fixed 5: a step added or removed here
// needs that bound, and the 5 in the page's texts, changed too.
const char* const kStepTitles[] = {
    "Designate a splash screen",
    "Choose features for your title",
    "Fine-tune the user interface",
    "Enter ordering instructions for users",
    "Build the title player",
};

// The staircase, in twips: each step a bar one stair down and to the right
// of the one before, its number under it, a line from it to its title.
constexpr double kStairLeft = 480;
constexpr double kStairTop = 1320;
// Each stair starts where the one before ends, so the fifth covers 480 + 4 * 540 = 2640 to 3180,
// still left of the titles at 3600.
constexpr double kStairWidth = 540;
constexpr double kStairRise = 570;
constexpr double kStairBar = 90;
constexpr double kTitleLeft = 3600;

// The page becomes the label's parent and deletes it, so callers may drop the pointer.
QLabel* AddLabel(QWidget* page, const char* name, const char* text, const QFont& font, double left, double top,
                 double width, double height)
{
    auto* label = new QLabel(QString::fromUtf8(text), page);
    label->setObjectName(name);
    label->setFont(font);
    PlaceTwips(label, left, top, width, height);
    return label;
}

}  // namespace

frmStart::frmStart() : WizardPage("frmStart")
{
    AddLabel(this, "lblWelcome", "This wizard designs a catalog or kiosk title.", WizardFont("Arial", 12, true), 480,
             240, 7170, 360);
    AddLabel(this, "lblStepsIntro", "There are 5 steps to creating a title:", WizardFont("Arial", 9.75, true), 480,
             720, 7170, 300);

    const QFont numberFont = WizardFont("Arial", 14, true);
    const QFont titleFont = WizardFont("Arial", 9.75);
    for (int i = 0; i < 5; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        const double left = kStairLeft + i * kStairWidth;
        const double top = kStairTop + i * kStairRise;
        QWidget* stair = AddStepBar(this, ("shpStair" + n).constData(), true, left, top, kStairWidth, kStairBar);
        stair->setAccessibleName(QString("Step %1").arg(i + 1));
        stair->setAccessibleDescription(QString("Step %1 of 5: %2").arg(i + 1).arg(kStepTitles[i]));
        QLabel* number = AddLabel(this, ("lblStairNumber" + n).constData(), n.constData(), numberFont, left,
                                  top + kStairBar + 15, kStairWidth, 360);
        number->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        SetTextColor(number, kDarkRed);

        // A filled line: a frame's line of one pixel is lost between device
        // pixels at 1.5 times scale.
        AddStepBar(this, ("linStair" + n).constData(), true, left + kStairWidth, top + (kStairBar - 15) / 2,
                   kTitleLeft - 60 - left - kStairWidth, 15);

        // Centred on the bar's height: for the first stair the title runs from 1320 + 45 - 150 =
        // 1215 to 1515, so its middle is at 1365, as is the bar's.
        QLabel* title = AddLabel(this, ("lblStairTitle" + n).constData(), kStepTitles[i], titleFont, kTitleLeft,
                                 top + kStairBar / 2 - 150, kPageWidth - 120 - kTitleLeft, 300);
        title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

    m_buttons = AddWizardButtons(this, {nullptr, nullptr, "btnNext", "&Next>", "btnCancel", "Cancel",
                                        "If you're ready to start, click", "Next"});
    connect(m_buttons.next, &QPushButton::clicked, this, [this] { btnNext_Click(); });
    connect(m_buttons.cancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
}

// The page stays open when no name is given or ShowPage returns false, so the user can try again
// from here.
void frmStart::btnNext_Click()
{
    RecordCenter(this);
    // A new title is named first; on a second pass the name is already known.
    if (Settings().TitleFile.empty() && !AskTitleName(this))
        return;
    if (ShowPage(PageId::Wiz1))
        close();
}

void frmStart::btnCancel_Click() { CancelWizard(this); }
