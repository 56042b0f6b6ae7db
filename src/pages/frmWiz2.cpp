/*
 * Offers the title's features as check boxes and stores each change in the settings at once,
 * without waiting for the page to be left. Tables drive the plain features: a row gives the box's
 * name, caption and settings flag, from which the constructor builds, connects and then loads the
 * boxes. Help stands apart, since its box also controls the file button and the path shown below
 * it. Loading comes after connecting, so a saved value that changes a box passes through the same
 * handler as a click.
 */
#include "app/WizardRecord.h"
#include "pages/frmWiz2.h"

#include "pages/PageControls.h"
#include "app/PageRules.h"
#include "platform/ui/UiService.h"
#include "app/WizardLook.h"
#include "settings/WizardSettings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <span>
#include <string_view>

namespace {

const StepPage::Definition kDefinition{
    "frmWiz2",
    2,
    "Choose features for your title",
    {"btnBack", "<&Back", "btnNext", "&Next>", "btnCancel", "Cancel", "To continue, click", "Next"},
    PageId::Wiz1,
    PageId::Wiz3,
};

// A feature box and the flag it sets.
struct Feature {
    const char* name;
    const char* caption;
    // A pointer to member names a field, not an object; it is joined to the settings when it is
    // used, as in Settings().*flag.
    bool WizardSettings::*flag;
};

// Table order is row order, from the top. A new row also needs its name in kLoadOrder, or its box
// starts checked whatever the settings say.
const Feature kNavigation[] = {
    {"chkTextSearch", "Full-text search", &WizardSettings::HasSearch},
    {"chkKeyword", "Keyword index", &WizardSettings::HasKeyword},
    {"chkBrowse", "Browse sequences", &WizardSettings::HasBrowse},
    {"chkHistory", "History list", &WizardSettings::HasHistory},
    {"chkBack", "Backtrack ", &WizardSettings::HasBack},
};
const Feature kEditing[] = {
    {"chkPrint", "Print", &WizardSettings::HasPrinting},
    {"chkSelect", "Copy", &WizardSettings::HasSelect},
};

// The order in which loading sets the boxes (Help last, on its own).
const char* const kLoadOrder[] = {"chkBrowse", "chkBack", "chkHistory", "chkTextSearch", "chkKeyword",
                                  "chkSelect", "chkPrint"};

// Compares text, not pointers, through string_view. The constructor applies the result without a
// test, so every name in kLoadOrder must be in one of the two tables.
bool WizardSettings::*FlagOf(std::string_view name)
{
    for (const auto& group : {std::span<const Feature>(kNavigation), std::span<const Feature>(kEditing)})
        for (const Feature& f : group)
            if (name == f.name)
                return f.flag;
    return nullptr;
}

// Twips: the two frames side by side, the boxes in rows inside them.
constexpr double kFrameTop = 480;
// The second frame starts at 360 + 3555 + 300 = 4215 and ends at 7770, level with the right edge
// of the label above.
constexpr double kFrameWidth = 3555;
constexpr double kFrameHeight = 2250;
constexpr double kBoxLeft = 240;
constexpr double kBoxTop = 360;
// Boxes 300 high leave 60 between rows; the fifth runs from 1800 to 2100, inside the frame's 2250.
constexpr double kBoxPitch = 360;
constexpr double kBoxHeight = 300;

QGroupBox* AddFrame(QWidget* parent, const char* name, const char* caption, double left)
{
    auto* frame = new QGroupBox(QString::fromUtf8(caption), parent);
    frame->setObjectName(name);
    frame->setFont(WizardFont("MS Sans Serif", 9.75, true));
    PlaceTwips(frame, left, kFrameTop, kFrameWidth, kFrameHeight);
    return frame;
}

// The boxes keep the page's own font, not the frame's bold one.
QCheckBox* AddFeatureBox(QGroupBox* frame, const char* name, const char* caption, int row, double width)
{
    QCheckBox* box = AddCheckBox(frame, name, caption, kBoxLeft, kBoxTop + row * kBoxPitch, width, kBoxHeight);
    box->setFont(WizardFont("MS Sans Serif", 8.25));
    // Checked before any handler is connected, so this writes no setting.
    box->setChecked(true);
    return box;
}

}  // namespace

frmWiz2::frmWiz2() : StepPage(kDefinition)
{
    QWidget* area = contentArea();
    AddLabel(area, "lblFeatures", "Features you choose here will appear on the menus and button bar.", 360, 60,
             7410, 300);

    QGroupBox* navigation = AddFrame(area, "fraNavigation", "Navigation/Search", 360);
    QGroupBox* editing = AddFrame(area, "fraEditing", "Editing Features", 360 + kFrameWidth + 300);

    auto connectFlag = [this](QCheckBox* box, bool WizardSettings::*flag) {
        // The flag is captured by value, since the parameter is gone by the time the handler runs.
        connect(box, &QCheckBox::toggled, this, [flag](bool checked) { Settings().*flag = checked; });
    };
    int row = 0;
    for (const Feature& f : kNavigation)
        connectFlag(AddFeatureBox(navigation, f.name, f.caption, row++, kFrameWidth - 2 * kBoxLeft), f.flag);
    row = 0;
    for (const Feature& f : kEditing)
        connectFlag(AddFeatureBox(editing, f.name, f.caption, row++, kFrameWidth - 2 * kBoxLeft), f.flag);

    // row is 2 after the editing boxes, so Help stands at 360 + 2 * 360 = 1080.
    m_chkHelp = AddFeatureBox(editing, "chkHelp", "Help", row, 1080);
    m_chkHelp->setChecked(false);
    // Starting 30 higher centres the button, 360 high, on the box, 300 high.
    m_btnHelpFile = AddButton(editing, "btnHelpFile", "Help Filename", 1440, kBoxTop + row * kBoxPitch - 30, 1500, 360);
    m_btnHelpFile->setFont(WizardFont("MS Sans Serif", 8.25));
    m_btnHelpFile->setEnabled(false);
    m_Label9 = AddLabel(editing, "Label9", "Help File Name:", kBoxLeft, 1500, kFrameWidth - 2 * kBoxLeft, 255);
    m_Label9->setFont(WizardFont("MS Sans Serif", 8.25));
    m_Label9->hide();
    // Bold, two lines high; a long path keeps its file name in sight.
    m_lblHFN = AddLabel(editing, "lblHFN", "", kBoxLeft, 1755, kFrameWidth - 2 * kBoxLeft, 420);
    m_lblHFN->setFont(WizardFont("MS Sans Serif", 8.25, true));
    m_lblHFN->setWordWrap(true);
    m_lblHFN->hide();

    connect(m_chkHelp, &QCheckBox::toggled, this, [this] { chkHelp_Click(); });
    connect(m_btnHelpFile, &QPushButton::clicked, this, [this] { btnHelpFile_Click(); });

    // Each box that changes runs its rule, so the flag it stores is the one it shows.
    const WizardSettings& s = Settings();
    // setChecked emits toggled when the state changes: a false flag unchecks its box and stores
    // false again, a true one finds the box checked and does nothing.
    for (const char* name : kLoadOrder)
        findChild<QCheckBox*>(name)->setChecked(s.*FlagOf(name));
    m_chkHelp->setChecked(s.HasHelp);
    ShowPath(m_lblHFN, QString::fromStdString(s.HelpFileName));
}

void frmWiz2::chkHelp_Click()
{
    const bool checked = m_chkHelp->isChecked();
    // The help file's name is kept when Help is switched off, so it is there again when Help is
    // switched back on.
    Settings().HasHelp = checked;
    m_btnHelpFile->setEnabled(checked);
    m_Label9->setVisible(checked);
    m_lblHFN->setVisible(checked);
}

void frmWiz2::btnHelpFile_Click()
{
    FileDialogRequest request;
    request.filter = kHelpFileFilter;
    // The label's text may be shortened, so the whole path comes from ShownPath.
    request.fileName = ShownPath(m_lblHFN).toStdString();
    request.flags = DlgFileMustExist | DlgHideReadOnly;
    if (const auto path = Ui().ShowOpenDialog(request)) {
        Settings().HelpFileName = *path;
        ShowPath(m_lblHFN, QString::fromStdString(*path));
    }
}
