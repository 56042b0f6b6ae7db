#include "app/WizardRecord.h"
#include "pages/frmWiz5.h"

#include "app/CenterForm.h"
#include "app/FinishPlan.h"
#include "app/FinishWizard.h"
#include "app/InitializeWizard.h"
#include "platform/ProgramInfo.h"
#include "platform/RuntimeError.h"
#include "platform/ui/UiService.h"
#include "platform/WinPath.h"
#include "app/WizardLook.h"
#include "settings/WizardSettings.h"
#include "app/frmDone.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

namespace {

const StepPage::Definition kDefinition{
    "frmWiz5",
    5,
    "Build the title player",
    {"btnBack", "<&Back", "btnFinish", "&Finish", "btnCancel", "Cancel", "When you're finished, click", "Finish"},
    PageId::Wiz4,
    std::nullopt,
};

const char* const kExplanation =
    "The title player is the Visual Basic application with which end users view your title's contents.  It "
    "contains the menus and buttons that you chose earlier in the wizard.";

// The title's own icon where the installation has it, else the system's.
QPixmap ProgramIcon()
{
    try {
        const QIcon icon(QString::fromStdString(HostFromWindows(Settings().IconFile)));
        if (!icon.isNull())
            return icon.pixmap(48, 48);
    } catch (...) {
    }
    return QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48);
}

}  // namespace

frmWiz5::frmWiz5() : StepPage(kDefinition)
{
    QWidget* area = contentArea();
    auto* icon = new QLabel(area);
    icon->setObjectName("imgPlayer");
    icon->setPixmap(ProgramIcon());
    icon->setAccessibleName("Title player");
    icon->setAlignment(Qt::AlignCenter);
    PlaceTwips(icon, 600, 480, 720, 720);

    auto* text = new QLabel(QString::fromUtf8(kExplanation), area);
    text->setObjectName("lblExplanation");
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setFont(WizardFont("Arial", 9.75));
    PlaceTwips(text, 1680, 480, 5760, 720);

    // What Finish will write, worked out from the choices as they stand.
    auto* heading = new QLabel(QString::fromUtf8(kPlanHeading), area);
    heading->setObjectName("lblFinishPreview");
    PlaceTwips(heading, 1680, 1230, 5760, 240);
    auto* list = new QListWidget(area);
    list->setObjectName("lstFinishPreview");
    list->setAccessibleName(QString::fromUtf8(kPlanHeading));
    list->setSelectionMode(QAbstractItemView::NoSelection);
    // Information only: the keyboard stays on the page's buttons.
    list->setFocusPolicy(Qt::ClickFocus);
    // Long paths wrap inside the list instead of running past its edge.
    list->setWordWrap(true);
    list->setTextElideMode(Qt::ElideNone);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setResizeMode(QListView::Adjust);
    list->setSpacing(2);  // wrapped lines stay apart from the next item
    PlaceTwips(list, 1680, 1470, 5760, 1350);
    heading->setBuddy(list);
    const WizardSettings& s = Settings();
    try {
        for (const PlanItem& item : PlanFinish(s, s.IsNewTitle ? nullptr : &StoredChoices()).items) {
            list->addItem(QString::fromStdString(PlanLine(item)));
            if (const std::string source = PlanSourceLine(item); !source.empty())
                list->addItem(QString::fromStdString(source));
        }
    } catch (const std::exception& e) {
        list->addItem(QString::fromStdString(std::string("(not known: ") + e.what() + ")"));
    }
}

void frmWiz5::onNext() { Finish(); }

void frmWiz5::closeEvent(QCloseEvent* event)
{
    if (m_finishing) {
        event->ignore();
        return;
    }
    StepPage::closeEvent(event);
}

void frmWiz5::SetButtonsEnabled(bool enabled)
{
    // Disabling the focused button leaves the page without focus; the
    // keyboard goes back where it was when the buttons come back.
    if (!enabled)
        m_focusBeforeFinish = focusWidget();
    backButton()->setEnabled(enabled);
    nextButton()->setEnabled(enabled);
    cancelButton()->setEnabled(enabled);
    if (enabled && m_focusBeforeFinish)
        m_focusBeforeFinish->setFocus();
}

void frmWiz5::Finish()
{
    if (m_finishing)
        return;
    RecordCenter(this);
    m_finishing = true;
    SetButtonsEnabled(false);
    Ui().SetBusyCursor(true);
    bool done = false;
    std::vector<AuthorEdit> kept;
    try {
        // Planned again: the author may have changed a player file while
        // this page was shown, and that change is kept too.
        WizardSettings& s = Settings();
        done = BuildPlayerAndProject(FinishedProject(), s, PlanFinish(s, s.IsNewTitle ? nullptr : &StoredChoices()), &kept);
    } catch (const std::exception& e) {
        MsgBox(std::string("The title could not be finished: ") + e.what(), kWizardCaption, MsgButtons::OK, MsgIcon::Exclamation);
    }
    Ui().SetBusyCursor(false);
    SetButtonsEnabled(true);
    m_finishing = false;
    if (!kept.empty())
        MsgBox(KeptEditsMessage(kept), kWizardCaption, MsgButtons::OK, MsgIcon::Information);
    if (!done)
        return;  // the user has been told; every choice is kept for another try

    if (Settings().IsNewTitle) {
        ShowCompletionScreen();
        close();
        return;
    }
    StartTitleManager(Settings());
    EndProgram(0);
}
