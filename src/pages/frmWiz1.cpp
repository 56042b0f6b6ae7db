/*
 * Shows the splash screen step: two options, a file name and a preview. The text box is the
 * centre: each change of it, from typing, browsing, the stored setting or the No Splash option,
 * runs txtSplashPage_Change, which reloads the preview and has ApplyNextRule set Next. Choosing no
 * splash clears the box, so an empty name is what stands for none. The setting is read in the
 * constructor and written in storeOnLeave.
 */
#include "app/WizardRecord.h"
#include "pages/frmWiz1.h"

#include "platform/FileOps.h"
#include "pages/PageControls.h"
#include "app/PageRules.h"
#include "pages/PictureFile.h"
#include "platform/ui/UiService.h"
#include "platform/widgets/FormPlacement.h"
#include "platform/widgets/PictureBox.h"
#include "app/WizardLook.h"
#include "settings/WizardSettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include <exception>

namespace {

const StepPage::Definition kDefinition{
    "frmWiz1",
    1,
    "Designate a splash screen",
    {"Command2", "<&Back", "Command3", "&Next>", "Command1", "Cancel", "To continue, click", "Next"},
    PageId::Start,
    PageId::Wiz2,
};

// Twips in the content area.
constexpr double kRight = 3240;  // where the controls right of the preview start

}  // namespace

frmWiz1::frmWiz1() : StepPage(kDefinition)
{
    QWidget* area = contentArea();

    m_Image1 = new PictureBox(area);  // the picture as large as fits, in its proportions
    m_Image1->setObjectName("Image1");
    PlaceTwips(m_Image1, 480, 240, 2355, 2115);
    m_Image1->setFrameShape(QFrame::Box);
    m_Image1->setAccessibleName("Splash screen preview");

    AddLabel(area, "lblFilename", "Filename:", kRight, 240, 1200, 255);
    m_txtSplashPage = new QLineEdit(area);
    m_txtSplashPage->setObjectName("txtSplashPage");
    m_txtSplashPage->setAccessibleName("Filename");
    m_txtSplashPage->setAccessibleDescription("The splash screen picture's file");
    PlaceTwips(m_txtSplashPage, kRight, 510, 4410, 330);
    // Matches No Splash Screen being checked below; no signal is connected yet, so the state is
    // set by hand.
    m_txtSplashPage->setEnabled(false);

    m_optNotHome = AddOption(area, "optNotHome", "Use Splash Screen", kRight, 1080, 2400, 300);
    m_optNoSplash = AddOption(area, "optNoSplash", "No Splash Screen", kRight, 1440, 2400, 300);
    m_optNoSplash->setChecked(true);

    m_btnBrowse = AddButton(area, "btnBrowse", "Browse", 6630, 1080, 1020, 360);
    m_btnBrowse->setEnabled(false);

    m_lblNoFile = AddLabel(area, "lblNoFile", kNoSplashFileText, kRight, 1860, 4410, 495);
    m_lblNoFile->setWordWrap(true);
    m_lblNoFile->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblNoFile->hide();

    connect(m_txtSplashPage, &QLineEdit::textChanged, this, [this] { txtSplashPage_Change(); });
    // Switching options toggles both buttons, one on and one off; acting on the one turned on runs
    // a single handler.
    connect(m_optNotHome, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optNotHome_Click();
    });
    connect(m_optNoSplash, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optNoSplash_Click();
    });
    connect(m_btnBrowse, &QPushButton::clicked, this, [this] { btnBrowse_Click(); });

    // Set after the connections, so a stored name loads its preview. An empty one changes nothing
    // and emits nothing, and the page stays at No Splash Screen.
    m_txtSplashPage->setText(QString::fromStdString(Settings().SplashPageName));
    if (!m_txtSplashPage->text().isEmpty())
        m_optNotHome->setChecked(true);
}

void frmWiz1::storeOnLeave() { Settings().SplashPageName = m_txtSplashPage->text().toStdString(); }

void frmWiz1::txtSplashPage_Change()
{
    // This runs at every keystroke, so a half-typed name is normal; it gives a null image, which
    // empties the preview.
    const QImage picture = LoadPicture(m_txtSplashPage->text().toStdString());
    if (picture.isNull()) {
        m_Image1->setPicture({});
        m_Image1->setAccessibleDescription("No picture");
    } else {
        m_Image1->setPicture(QPixmap::fromImage(picture));
        m_Image1->setAccessibleDescription("The picture of " + m_txtSplashPage->text());
    }
    ApplyNextRule();
}

void frmWiz1::optNotHome_Click()
{
    m_txtSplashPage->setEnabled(true);
    m_btnBrowse->setEnabled(true);
    ApplyNextRule();
}

void frmWiz1::optNoSplash_Click()
{
    m_txtSplashPage->setEnabled(false);
    m_txtSplashPage->clear();
    m_btnBrowse->setEnabled(false);
    // clear() emits textChanged when there was text to remove; Next and the note are set here so
    // that they do not depend on it.
    nextButton()->setEnabled(true);
    m_lblNoFile->hide();
}

void frmWiz1::btnBrowse_Click()
{
    FileDialogRequest request;
    request.filter = kSplashPictureFilter;
    // The dialog starts at the picture the name points to, or its folder.
    request.fileName = m_txtSplashPage->text().toStdString();
    request.flags = DlgFileMustExist | DlgHideReadOnly;
    std::optional<std::string> path;
    try {
        path = Ui().ShowOpenDialog(request);
    } catch (const std::exception&) {
        return;  // a dialog that fails to show changes nothing
    }
    // No path means the user cancelled; otherwise setText starts the preview and the Next rule.
    if (path)
        m_txtSplashPage->setText(QString::fromStdString(*path));
}

void frmWiz1::ApplyNextRule()
{
    const std::string text = m_txtSplashPage->text().toStdString();
    const bool usable = IsUsableSplashName(text);
    // Next and the note get opposite states, so a greyed Next comes with its reason. Whether the
    // preview could show the file plays no part in it.
    nextButton()->setEnabled(usable);
    m_lblNoFile->setVisible(!usable);
}
