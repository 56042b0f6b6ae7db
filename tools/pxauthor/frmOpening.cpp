/*
 * Shows the recent titles and turns clicks and keys into one of two results: the titleChosen
 * signal, or a wizard command line given to m_start. m_recent holds the paths and m_list shows
 * them in the same order, so a choice is looked up by row number and not by the shown text, which
 * may carry the missing mark. FillRecent rebuilds both together. A removal changes the stored list
 * first and then refills. Opening a recent title or rerunning the wizard on it first passes
 * TitleIsThere.
 */
#include "tools/pxauthor/frmOpening.h"

#include "platform/FileOps.h"
#include "platform/Process.h"
#include "platform/ProgramInfo.h"
#include "platform/RuntimeError.h"
#include "platform/UserFolders.h"
#include "platform/ui/UiService.h"
#include "tools/pxauthor/RecentTitles.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

constexpr const char* kWizardFromRoot = "Wizards\\Catalog\\Tremlis";
constexpr const char* kMissingMark = " (missing)";

// The accessible name is the caption without its mnemonic sign and final dots: "&Open Title..." is
// read out as "Open Title".
QPushButton* AddButton(QWidget* parent, const char* name, const char* caption, const char* description)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    QString accessible = QString::fromUtf8(caption).remove('&');
    if (accessible.endsWith("..."))
        accessible.chop(3);
    button->setAccessibleName(accessible);
    button->setAccessibleDescription(QString::fromUtf8(description));
    return button;
}

}  // namespace

std::string WizardCommandLine(const std::string& titleFile)
{
    // A root without a final backslash gets one before the join: C:\Author gives
    // C:\Author\Wizards\Catalog\Tremlis. The join comes before the quoting, so that the whole path
    // is one argument.
    std::string root = ProgramDirectory();
    if (root.empty() || root.back() != '\\')
        root += '\\';
    std::string line = QuoteArgument(root + kWizardFromRoot);
    if (!titleFile.empty())
        line += " " + QuoteArgument(titleFile);
    return line;
}

frmOpening::frmOpening(QWidget* parent) : QWidget(parent)
{
    setObjectName("frmOpening");
    setWindowTitle(kOpeningCaption);
    setAccessibleName("Title Manager opening screen");
    // The process id that StartProgram gives is dropped here; a starter given to SetStarter takes
    // the place of this one.
    m_start = [](const std::string& commandLine) { StartProgram(commandLine, WindowStyle::NormalFocus); };

    auto* heading = new QLabel("Pandrel Author Title Manager", this);
    heading->setObjectName("lblHeading");
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.3);
    heading->setFont(font);

    auto* recentLabel = new QLabel("&Recent titles:", this);
    recentLabel->setObjectName("lblRecent");
    m_list = new QListWidget(this);
    m_list->setObjectName("lstRecent");
    m_list->setAccessibleName("Recent titles");
    m_list->setAccessibleDescription("The titles opened last; Enter opens the chosen one, Delete takes it off the list");
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // With the buddy set, the label's mnemonic (Alt+R) moves the focus to the list.
    recentLabel->setBuddy(m_list);

    auto* newTitle = AddButton(this, "btnNewTitle", "&New Title", "Starts the Catalog Wizard to make a new title");
    auto* openTitle = AddButton(this, "btnOpenTitle", "&Open Title...", "Chooses a title file to work on");
    auto* openChosen = AddButton(this, "btnOpenRecent", "Op&en", "Opens the chosen recent title");
    m_wizard = AddButton(this, "btnWizard", "&Wizard", "Reruns the Catalog Wizard on the chosen title");
    m_remove = AddButton(this, "btnRemove", "Re&move", "Takes the chosen title off the recent list");
    auto* quit = AddButton(this, "btnQuit", "&Quit", "Ends the Title Manager");
    m_openChosen = openChosen;

    connect(newTitle, &QPushButton::clicked, this, &frmOpening::btnNewTitle_Click);
    connect(openTitle, &QPushButton::clicked, this, &frmOpening::btnOpenTitle_Click);
    connect(openChosen, &QPushButton::clicked, this, &frmOpening::lstRecent_Activated);
    connect(m_wizard, &QPushButton::clicked, this, &frmOpening::btnWizard_Click);
    connect(m_remove, &QPushButton::clicked, this, &frmOpening::btnRemove_Click);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    connect(m_list, &QListWidget::itemActivated, this, &frmOpening::lstRecent_Activated);
    connect(m_list, &QListWidget::currentRowChanged, this, &frmOpening::UpdateButtons);
    // The filter sees a key before the list does, so Delete can be taken while the list has the
    // focus.
    m_list->installEventFilter(this);
    auto* quitKey = new QShortcut(QKeySequence::Quit, this);
    connect(quitKey, &QShortcut::activated, this, &QWidget::close);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(newTitle);
    buttons->addWidget(openTitle);
    buttons->addSpacing(fontMetrics().height());
    buttons->addWidget(openChosen);
    buttons->addWidget(m_wizard);
    buttons->addWidget(m_remove);
    buttons->addStretch();
    buttons->addWidget(quit);

    auto* recent = new QVBoxLayout;
    recent->addWidget(recentLabel);
    recent->addWidget(m_list, 1);

    auto* body = new QHBoxLayout;
    body->addLayout(recent, 1);
    body->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(body, 1);

    // Without these calls Tab would follow the order of creation and reach the list before New
    // Title and Open Title.
    setTabOrder(newTitle, openTitle);
    setTabOrder(openTitle, m_list);
    setTabOrder(m_list, openChosen);
    setTabOrder(openChosen, m_wizard);
    setTabOrder(m_wizard, m_remove);
    setTabOrder(m_remove, quit);

    // Must come after the list and the three buttons that UpdateButtons switches are made, as
    // filling ends in UpdateButtons.
    FillRecent();
    const int em = fontMetrics().horizontalAdvance('M');
    resize(em * 40, fontMetrics().height() * 20);
    newTitle->setFocus();
}

bool frmOpening::eventFilter(QObject* watched, QEvent* event)
{
    // Delete with a modifier held is not taken and goes on to the list.
    if (watched == m_list && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete
        && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        btnRemove_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmOpening::FillRecent()
{
    // Read before m_recent is replaced, since the current row counts in the old list.
    const std::string chosen = ChosenTitle();
    m_recent = ReadRecentTitles();
    m_list->clear();
    // The first row is the fallback when the title chosen before is no longer listed; -1 leaves an
    // empty list without a current row.
    int row = m_recent.empty() ? -1 : 0;
    for (size_t i = 0; i < m_recent.size(); ++i) {
        const std::string& title = m_recent[i];
        const bool there = FileExists(title);
        auto* item = new QListWidgetItem(QString::fromStdString(there ? title : title + kMissingMark), m_list);
        if (!there) {
            item->setForeground(palette().brush(QPalette::Disabled, QPalette::Text));
            item->setToolTip("There is no title file by that name any more.");
        }
        if (title == chosen)
            row = static_cast<int>(i);
    }
    m_list->setCurrentRow(row);
    // Called directly as well, because setCurrentRow signals only a change: an empty list that
    // stays at -1 would leave the buttons as they were.
    UpdateButtons();
}

std::string frmOpening::ChosenTitle() const
{
    const int row = m_list ? m_list->currentRow() : -1;
    // A row outside m_recent counts as no choice, so callers need only test for an empty string.
    return row >= 0 && row < static_cast<int>(m_recent.size()) ? m_recent[static_cast<size_t>(row)] : std::string();
}

void frmOpening::UpdateButtons()
{
    const bool chosen = !ChosenTitle().empty();
    m_openChosen->setEnabled(chosen);
    m_wizard->setEnabled(chosen);
    m_remove->setEnabled(chosen);
}

// The empty path leaves the title argument off the command line, which is what sets a new title
// apart from a rerun.
void frmOpening::btnNewTitle_Click() { StartWizard(std::string()); }

void frmOpening::btnOpenTitle_Click()
{
    FileDialogRequest request;
    request.filter = kAuthorFilesFilter;
    request.flags = DlgFileMustExist | DlgHideReadOnly;
    // The folder is proposed only when it exists; otherwise the request keeps its own default.
    const std::string titles = UserTitlesFolder();
    if (!titles.empty() && DirectoryExists(titles))
        request.initialDir = titles;
    const std::optional<std::string> file = Ui().ShowOpenDialog(request);
    if (file)
        emit titleChosen(QString::fromStdString(*file));
}

void frmOpening::btnWizard_Click()
{
    const std::string title = ChosenTitle();
    if (!title.empty() && TitleIsThere(title))
        StartWizard(title);
}

void frmOpening::btnRemove_Click()
{
    const std::string title = ChosenTitle();
    if (!title.empty())
        RemoveTitle(title);
}

// Serves both the Open button and the list's itemActivated signal, so it goes by the current row
// and takes no item.
void frmOpening::lstRecent_Activated()
{
    const std::string title = ChosenTitle();
    if (!title.empty() && TitleIsThere(title))
        emit titleChosen(QString::fromStdString(title));
}

// Looks at the disk again, as the mark in the list only tells how things stood at the last fill.
// The result is false whether or not the author lets the title be removed, so callers stop either
// way.
bool frmOpening::TitleIsThere(const std::string& titleFile)
{
    if (FileExists(titleFile))
        return true;
    const MsgResult answer = MsgBox("The title " + titleFile + " is not there any more.\n\nTake it off the list of recent titles?",
                                    kOpeningCaption, MsgButtons::YesNo, MsgIcon::Exclamation);
    if (answer == MsgResult::Yes)
        RemoveTitle(titleFile);
    return false;
}

void frmOpening::RemoveTitle(const std::string& titleFile)
{
    // Kept before the refill, which falls back to the first row once the chosen title is gone.
    const int row = m_list->currentRow();
    // Starts from the stored list read afresh, not from m_recent, so that entries stored since the
    // last fill are not lost. When the write fails, the shown list stays as it is.
    if (!WriteRecentTitles(WithoutTitle(ReadRecentTitles(), titleFile))) {
        MsgBox("The list of recent titles cannot be written to " + RecentTitlesFile() + ".", kOpeningCaption, MsgButtons::OK,
               MsgIcon::Exclamation);
        return;
    }
    FillRecent();
    // Keeps the choice near the removed row: taking row 2 out of three leaves two, and min(2, 1)
    // chooses row 1. Removing the last one left gives min(0, -1), so no row.
    m_list->setCurrentRow(std::min(row, m_list->count() - 1));
}

void frmOpening::StartWizard(const std::string& titleFile)
{
    const std::string commandLine = WizardCommandLine(titleFile);
    try {
        // Only a RuntimeError becomes a message here, so a starter has to raise that type for the
        // author to be told; the opening screen stays open in either case.
        m_start(commandLine);
    } catch (const RuntimeError& e) {
        MsgBox("The Catalog Wizard could not be started (" + std::string(kWizardFromRoot) + " in " + ProgramDirectory() +
                   "): " + e.what(),
               kOpeningCaption, MsgButtons::OK, MsgIcon::Exclamation);
    }
}
