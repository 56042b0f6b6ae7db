/*
 * Runs a search through the whole title and lists one row per hit, each row carrying the Page ID
 * that activating it sends out through goToPage. ShowForm switches the same widgets between
 * finding and replacing. ReplaceAll hands the title a single command, then runs Find again so that
 * the list matches the changed topics. The window takes part only through signals: aboutToReplace
 * comes before the edit and replaced only after it has succeeded.
 */
#include "tools/pxauthor/FindInTitleDialog.h"

#include "authoring/FindInTitle.h"
#include "authoring/OpenTitle.h"
#include "platform/ui/Outcome.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kPageIdRole = Qt::UserRole;

// The switch has no default, and topic text breaks out to the last return because it alone needs
// the hit's own name: a TopicName of "Intro" gives "Text of Intro".
QString WhereText(const FindHit& hit)
{
    switch (hit.Where) {
    case FoundIn::PageTitle: return "Page title";
    case FoundIn::ContextString: return "Context string";
    case FoundIn::TopicText: break;
    }
    return "Text of " + QString::fromStdString(hit.TopicName);
}

}  // namespace

FindInTitleDialog::FindInTitleDialog(OpenTitle& title, QWidget* parent) : QDialog(parent), m_title(title)
{
    setObjectName("dlgFind");
    m_text = new QLineEdit(this);
    m_text->setObjectName("txtFind");
    m_text->setAccessibleName("Find what");
    auto* textLabel = new QLabel("Fi&nd what:", this);
    textLabel->setBuddy(m_text);
    m_replacement = new QLineEdit(this);
    m_replacement->setObjectName("txtReplace");
    m_replacement->setAccessibleName("Replace with");
    m_replaceLabel = new QLabel("Re&place with:", this);
    m_replaceLabel->setBuddy(m_replacement);
    m_matchCase = new QCheckBox("Match &case", this);
    m_matchCase->setObjectName("chkMatchCase");
    m_matchCase->setAccessibleName("Match case");

    m_find = new QPushButton("&Find", this);
    m_find->setObjectName("btnFind");
    m_find->setAccessibleName("Find");
    // Enter in the text fields presses Find. The other two buttons give up autoDefault, which a
    // dialog's buttons have by default, so that focus on them doesn't make them the default
    // instead.
    m_find->setDefault(true);
    m_replaceAll = new QPushButton("Replace &All", this);
    m_replaceAll->setObjectName("btnReplaceAll");
    m_replaceAll->setAccessibleName("Replace all");
    m_replaceAll->setAutoDefault(false);
    auto* close = new QPushButton("Close", this);
    close->setObjectName("btnClose");
    close->setAccessibleName("Close");
    close->setAutoDefault(false);

    m_found = new QTreeWidget(this);
    m_found->setObjectName("lstFound");
    m_found->setAccessibleName("Found");
    m_found->setHeaderLabels({"Page", "Found in", "Text"});
    m_found->setRootIsDecorated(false);
    m_found->setUniformRowHeights(true);
    m_found->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_found->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_summary = new QLabel(this);
    m_summary->setObjectName("lblFound");
    m_summary->setWordWrap(true);

    auto* fields = new QGridLayout;
    fields->addWidget(textLabel, 0, 0);
    fields->addWidget(m_text, 0, 1);
    fields->addWidget(m_replaceLabel, 1, 0);
    fields->addWidget(m_replacement, 1, 1);
    fields->addWidget(m_matchCase, 2, 1);
    fields->setColumnStretch(1, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_find);
    buttons->addWidget(m_replaceAll);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_found, 1);
    layout->addWidget(m_summary);

    setTabOrder(m_text, m_replacement);
    setTabOrder(m_replacement, m_matchCase);
    setTabOrder(m_matchCase, m_find);
    setTabOrder(m_find, m_replaceAll);
    setTabOrder(m_replaceAll, m_found);
    setTabOrder(m_found, close);

    connect(m_find, &QPushButton::clicked, this, &FindInTitleDialog::Find);
    connect(m_replaceAll, &QPushButton::clicked, this, &FindInTitleDialog::ReplaceAll);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(m_found, &QTreeWidget::itemActivated, this, &FindInTitleDialog::GoToChosen);
    // Both buttons need some text, and replacing also needs a title that can be written. The call
    // after the connect sets the state for the empty field the dialog starts with.
    const auto enable = [this] {
        const bool some = !m_text->text().isEmpty();
        m_find->setEnabled(some);
        m_replaceAll->setEnabled(some && !m_title.ReadOnly());
    };
    connect(m_text, &QLineEdit::textChanged, this, enable);
    enable();
    // At least 70 average characters wide and 22 text lines high, but not below the size hint:
    // with 7 by 16 pixel characters that is 490 by 352.
    resize(sizeHint().expandedTo(QSize(fontMetrics().averageCharWidth() * 70, fontMetrics().height() * 22)));
}

// Can be called while the dialog is already open: the rows of the replace form are shown or hidden
// in place, typed text stays, and raise and activateWindow bring the window forward.
void FindInTitleDialog::ShowForm(bool replace)
{
    m_replaceForm = replace;
    setWindowTitle(replace ? "Replace in Title" : "Find in Title");
    m_replaceLabel->setVisible(replace);
    m_replacement->setVisible(replace);
    m_replaceAll->setVisible(replace);
    show();
    raise();
    activateWindow();
    m_text->setFocus();
    m_text->selectAll();
}

void FindInTitleDialog::Find()
{
    m_found->clear();
    const std::string text = m_text->text().toStdString();
    if (text.empty())
        return;
    const std::vector<FindHit> hits = FindInTitle(m_title.Project(), text, {m_matchCase->isChecked()});
    int matches = 0;
    // A hit is a place, which can hold several matches, so the two are counted apart: hits with 3
    // and 1 matches read "Found 4 times in 2 places". A hit with Page ID 0 is still listed, as
    // "(on no page)".
    for (const FindHit& hit : hits) {
        const QString page = hit.PageId != 0 ? QString::fromStdString(hit.PageTitle) : QString("(on no page)");
        auto* item = new QTreeWidgetItem(m_found, {page, WhereText(hit), QString::fromStdString(hit.Excerpt)});
        item->setData(0, kPageIdRole, hit.PageId);
        matches += hit.Matches;
    }
    m_summary->setText(hits.empty() ? QString("\"%1\" is nowhere in the title.").arg(m_text->text())
                                    : QString("Found %1 times in %2 places.").arg(matches).arg(hits.size()));
    // With the first row current and the list focused, the keyboard can go straight on to a page.
    // Without hits the focus stays where it was, ready for other text.
    if (!hits.empty()) {
        m_found->setCurrentItem(m_found->topLevelItem(0));
        m_found->setFocus();
    }
}

void FindInTitleDialog::ReplaceAll()
{
    const std::string text = m_text->text().toStdString();
    // Checked here as well as by the button's state, since this method is public and can be called
    // without the button.
    if (text.empty() || m_title.ReadOnly())
        return;
    // Sent before the command is made and done, so that directly connected listeners can finish
    // their own edits first.
    emit aboutToReplace();
    auto command = std::make_unique<ReplaceInTitleCommand>(text, m_replacement->text().toStdString(),
                                                           FindOptions{m_matchCase->isChecked()});
    // The unique_ptr is empty once it is moved into Do, so the counts are read through this
    // pointer. That relies on the title keeping the command alive after a successful Do.
    ReplaceInTitleCommand* replace = command.get();
    const Outcome outcome = m_title.Do(std::move(command));
    // On failure neither the signal nor the new search follows, and the list stays as it was.
    if (!ShowOutcome(outcome))
        return;
    emit replaced();
    // Find writes its own summary, so the replace counts must be set after it or they would be
    // lost.
    Find();
    m_summary->setText(QString("Replaced %1 times in %2 topics; Undo takes it back.").arg(replace->Replaced()).arg(replace->Topics()));
}

void FindInTitleDialog::GoToChosen()
{
    const QTreeWidgetItem* item = m_found->currentItem();
    // No current row and a hit on no page both come out as 0, and neither sends a signal.
    const std::int32_t pageId = item ? item->data(0, kPageIdRole).toInt() : 0;
    if (pageId != 0)
        emit goToPage(pageId);
}
