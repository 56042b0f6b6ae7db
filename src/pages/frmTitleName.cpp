/*
 * Lets the user type or browse for a title's project path and commits it on OK. Each change of the
 * text, whether typed, pasted or set by code, runs txtTitleName_Change, which enables OK for a
 * valid name; the event filter stops refused characters as they are typed. btnOK_Click completes
 * the path, shows it and hands it to CommitTitleFile, whose outcome closes the dialog or keeps it
 * open. Cancel and Escape share one way out, through ConfirmExit.
 */
#include "app/WizardRecord.h"
#include "pages/frmTitleName.h"

#include "app/CenterForm.h"
#include "platform/widgets/FormPlacement.h"
#include "app/PageSequence.h"
#include "app/TitleName.h"
#include "platform/ui/UiService.h"
#include "app/WizardLook.h"
#include "settings/WizardSettings.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmTitleName::frmTitleName(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName("frmTitleName");
    setWindowTitle("Title Name");
    ApplyWizardLook(this);
    // Taller than the name alone needs: a note says where titles go.
    SetFormSizeTwips(this, 5370, 3075);

    auto* heading = new QLabel("First, let's give the title a name.", this);
    heading->setObjectName("lblHeading");
    heading->setFont(WizardFont("Arial", 12, true));
    PlaceTwips(heading, 180, 120, 5010, 360);

    auto* explanation = new QLabel(
        "This name will be used (with appropriate extensions) as the filename for the title player executable "
        "file, the Quenby project file, and the title content file.",
        this);
    explanation->setObjectName("lblExplanation");
    explanation->setWordWrap(true);
    explanation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PlaceTwips(explanation, 180, 540, 5010, 660);

    // Qt's Tab key follows the order of creation unless told otherwise, so the name box, Browse,
    // OK and Cancel are made in the order they are visited.
    m_txtTitleName = new QLineEdit(this);
    m_txtTitleName->setObjectName("txtTitleName");
    m_txtTitleName->setAccessibleName("Title name");
    m_txtTitleName->setAccessibleDescription("The full path of the title's project file");
    PlaceTwips(m_txtTitleName, 180, 1350, 3870, 330);
    // The filter sees a key before the line edit does, so a refused one can be held back.
    m_txtTitleName->installEventFilter(this);

    // Where a name alone goes and which drives there are: an ordinary user
    // of the installed package has a titles folder of their own.
    auto* where = new QLabel(QString::fromStdString(TitleFolderNote(Settings().AuthorRootDir)), this);
    where->setObjectName("lblWhere");
    where->setWordWrap(true);
    where->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    PlaceTwips(where, 180, 1770, 5010, 660);

    m_btnBrowse = new QPushButton("Browse", this);
    m_btnBrowse->setObjectName("btnBrowse");
    PlaceTwips(m_btnBrowse, 4170, 1335, 1020, 360);

    m_btnOK = new QPushButton("&OK", this);
    m_btnOK->setObjectName("btnOK");
    PlaceTwips(m_btnOK, 3030, 2520, 1020, 375);
    m_btnOK->setDefault(true);
    m_btnOK->setEnabled(false);

    m_btnCancel = new QPushButton("&Cancel", this);
    m_btnCancel->setObjectName("btnCancel");
    PlaceTwips(m_btnCancel, 4170, 2520, 1020, 375);

    connect(m_txtTitleName, &QLineEdit::textChanged, this, [this] { txtTitleName_Change(); });
    connect(m_btnBrowse, &QPushButton::clicked, this, [this] { btnBrowse_Click(); });
    connect(m_btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });

    m_txtTitleName->setFocus();
    NameControls(this);
    CenterForm(this);
}

bool frmTitleName::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_txtTitleName && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Keys such as the arrows give no text, so the size is tested before at(0). Pasted text
        // does not pass here character by character; IsValidTitleName judges it as a whole.
        if (text.size() == 1 && IsRefusedTitleKey(text.at(0).unicode())) {
            Ui().Beep();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmTitleName::keyPressEvent(QKeyEvent* event)
{
    // Escape presses Cancel (the exit confirmation); the close box alone rejects.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        // click() takes the same path as the mouse, so Escape asks before it quits; QDialog's own
        // handling would reject at once.
        m_btnCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmTitleName::txtTitleName_Change() { m_btnOK->setEnabled(IsValidTitleName(m_txtTitleName->text().toStdString())); }

void frmTitleName::btnBrowse_Click()
{
    // The dialog starts where the name points: the project it names, in the
    // folder a name alone goes in when it names none.
    FileDialogRequest request;
    const std::string typed = m_txtTitleName->text().toStdString();
    request.initialDir = RelativeTitleFolder(Settings().AuthorRootDir);
    // Text that is empty or invalid is not passed on, so the request then has a folder but no file
    // name. "Demo" gets its extension first and its folder next.
    if (!typed.empty() && IsValidTitleName(typed))
        request.fileName = CompleteTitleLocation(CompleteTitleExtension(typed), request.initialDir);
    request.places = {request.initialDir};
    request.filter = "Pandrel Author Files (*.PXA)|*.PXA";
    request.flags = DlgHideReadOnly;
    // Cancelling gives no path and leaves the text as it was. A chosen path is checked like typed
    // text and is not committed until OK.
    if (const auto path = Ui().ShowSaveDialog(request))
        m_txtTitleName->setText(QString::fromStdString(*path));
}

void frmTitleName::btnOK_Click()
{
    std::string path = CompleteTitleExtension(m_txtTitleName->text().toStdString());
    m_txtTitleName->setText(QString::fromStdString(path));
    path = CompleteTitleName(path, Settings().AuthorRootDir);
    // The completed path goes back into the box, so that after StayOpen the user goes on from the
    // full path.
    m_txtTitleName->setText(QString::fromStdString(path));

    switch (CommitTitleFile(Settings(), path)) {
    case TitleNameOutcome::Accepted: accept(); break;
    case TitleNameOutcome::StayOpen: break;
    case TitleNameOutcome::Ended: reject(); break;
    }
}

void frmTitleName::btnCancel_Click()
{
    // Declining the exit leaves the dialog open with its text.
    if (ConfirmExit(this))
        reject();
}
