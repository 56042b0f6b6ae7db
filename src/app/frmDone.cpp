/*
 * Shows the closing screen, from which the user views the title, goes on to the Title Manager or
 * leaves. The constructor lays out the controls in twips and connects three buttons to their
 * handlers. Viewing builds the title and waits for its player while events still arrive, so
 * m_building blocks a second run and the close box until it is over. The other two buttons end the
 * program through EndProgram.
 */
#include "app/WizardRecord.h"
#include "app/frmDone.h"

#include "app/FinishWizard.h"
#include "platform/ProgramInfo.h"
#include "app/StepFrame.h"
#include "app/ViewTitle.h"
#include "platform/ui/UiService.h"
#include "platform/WinPath.h"
#include "platform/widgets/PictureBox.h"
#include "app/WizardLook.h"
#include "settings/ResourceFiles.h"
#include "settings/WizardSettings.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {

const char* const kText1 =
    "You now have a working title player, but only one or two pages.  The next step in creating your title is to "
    "add the content and the connections between pages.  This process will take anywhere from hours to weeks, "
    "depending on the size of your title and whether or not all the content has been prepared.  You will use "
    "Pandrel Author's Title Manager to work with your content.";
const char* const kText2 =
    "You can rerun the wizard to make changes in the user interface at any time, simply  by choosing Wizard from "
    "the opening screen of the Title Manager.";
const char* const kText3 =
    "You can make more substantial changes in the user interface with Visual Basic.  For example, you can add "
    "custom menu functions or buttons, change the size of the panes, or change the color scheme. For more "
    "information, see \"Customizing the Title Player\" in the documentation.";

// The heading, the texts and the first step bar start at this left edge. 2400 + 5520 = 7920 is
// also where the rule ends (240 + 7680).
constexpr double kTextLeft = 2400;
constexpr double kTextWidth = 5520;

// The page becomes the label's parent and owns it, so the returned pointer need not be deleted.
QLabel* AddText(QWidget* page, const char* name, const char* text, double top, double height)
{
    auto* label = new QLabel(QString::fromUtf8(text), page);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PlaceTwips(label, kTextLeft, top, kTextWidth, height);
    return label;
}

QPushButton* AddButton(QWidget* page, const char* name, const char* caption, double left, double width)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), page);
    button->setObjectName(name);
    // No default button: Enter must not end the wizard by pressing "Exit".
    button->setAutoDefault(false);
    // The shared top and height put the buttons in one row that ends at 4965, inside the page
    // height of 5130.
    PlaceTwips(button, left, 4590, width, 375);
    return button;
}

// The catalog cover of the installation, as the completion screen's picture.
QPixmap CoverPicture()
{
    // A missing cover must not keep the screen from opening: the result of load is not checked,
    // and an exception gives an empty picture.
    try {
        QPixmap picture;
        // The resource path is in Windows form and has to become a host path before Qt can open
        // it.
        picture.load(QString::fromStdString(HostFromWindows(Settings().ResourcesDir + kCoverPictureFile)), "BMP");
        return picture;
    } catch (...) {
        return {};
    }
}

}  // namespace

frmDone::frmDone() : WizardPage("frmDone", "Wizard Complete", 8160, 5130)
{
    for (int i = 0; i < 4; ++i) {
        const QByteArray name = "shpStep" + QByteArray::number(i + 1);
        // A step of 1410 with a width of 1215 leaves a gap of 195 between bars. The last one runs
        // from 6630 to 7845, within the text column.
        QWidget* bar = AddStepBar(this, name.constData(), true, kTextLeft + i * 1410, 240, 1215, 90);
        bar->setAccessibleName(QString("Step %1").arg(i + 1));
        bar->setAccessibleDescription(QString("Step %1 of 5, done").arg(i + 1));
    }

    auto* picture = new PictureBox(this);  // the cover in its own proportions
    picture->setObjectName("picDone");
    picture->setAccessibleName("Catalog cover");
    picture->setFrameShape(QFrame::Box);
    picture->setPicture(CoverPicture());
    PlaceTwips(picture, 240, 240, 1935, 4095);

    auto* heading = new QLabel("Congratulations", this);
    heading->setObjectName("lblCongratulations");
    heading->setFont(WizardFont("Arial", 12, true, true));
    SetTextColor(heading, kDarkRed);
    PlaceTwips(heading, kTextLeft, 480, kTextWidth, 375);

    AddText(this, "Label1", kText1, 960, 1500);
    AddText(this, "Label2", kText2, 2520, 660);
    AddText(this, "Label3", kText3, 3240, 1020);

    auto* rule = new QFrame(this);
    rule->setObjectName("linRule");
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    PlaceTwips(rule, 240, 4380, 7680, 30);

    QPushButton* exit = AddButton(this, "Command3", "Exit", kTextLeft, 1095);
    QPushButton* see = AddButton(this, "Command1", "See the Finished Title", 3615, 2175);
    QPushButton* manager = AddButton(this, "Command2", "Start Title Manager", 5910, 2010);
    // Passing this as the context ends the connections together with the page.
    connect(exit, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(see, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(manager, &QPushButton::clicked, this, [this] { Command2_Click(); });
    // The way on, not "Exit": a stray Space must not end the program.
    see->setFocus();
}

void frmDone::Command1_Click()
{
    // The build and the player are waited for with the screen live: a second
    // press, the other buttons and the close box must not act meanwhile.
    if (m_building)
        return;
    // The destructor enables the buttons and clears the flag on every way out, including an
    // exception from the build.
    struct Busy {
        frmDone* screen;
        explicit Busy(frmDone* s) : screen(s)
        {
            screen->m_building = true;
            screen->EnableButtons(false);
        }
        ~Busy()
        {
            screen->EnableButtons(true);
            screen->m_building = false;
        }
    } busy(this);
    // The page is hidden, not closed, because closing would delete it and it has to be shown again
    // after the player ends. The result is not needed, as the user has already been told of a
    // failure.
    ViewFinishedTitle(FinishedProject(), Settings(), [this] { hide(); }, [this] { show(); });
}

void frmDone::EnableButtons(bool enabled)
{
    // The buttons are found by object name, so these must match the names given in the
    // constructor; one that is not found is skipped silently.
    for (const char* name : {"Command1", "Command2", "Command3"})
        if (auto* button = findChild<QPushButton*>(name))
            button->setEnabled(enabled);
}

void frmDone::closeEvent(QCloseEvent* event)
{
    if (m_building) {
        // Accepting the event would delete the page while Command1_Click is still running on it.
        event->ignore();
        return;
    }
    WizardPage::closeEvent(event);
}

void frmDone::Command2_Click()
{
    // The program ends only when the start is reported as successful; otherwise this screen stays
    // for another choice.
    if (StartTitleManager(Settings()))
        EndProgram(0);
}

void frmDone::Command3_Click() { EndProgram(0); }

QWidget* ShowCompletionScreen()
{
    // The page has no parent and deletes itself when it closes, so the returned pointer is valid
    // only until then.
    auto* done = new frmDone;
    done->show();
    return done;
}
