/*
 * Fills a form from one page of the open project and turns what the author does in it into edit
 * commands. ShowPage reads the page, fills the controls and remembers the values it put there. The
 * commit handlers compare the controls with those remembered values or with the project, and hand
 * a command to Apply. Apply runs it through the title, shows the page again and then emits Edited.
 * m_busy is set while controls are filled, an edit runs or a question is open, and the handlers
 * that make edits return at once while it is set.
 */
#include "PagePropertiesPanel.h"

#include "authoring/OpenTitle.h"
#include "authoring/PageEdits.h"
#include "authoring/PageProperties.h"
#include "platform/ui/UiService.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDockWidget>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStringListModel>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The rows of the keyword tree (in column 0) and of the search group list keep their group's ID
// here. The combo boxes use the same role without naming it, as it is the default one of addItem,
// itemData and findData.
constexpr int kGroupIdRole = Qt::UserRole;

// Qt reads the std::string as UTF-8 here and writes UTF-8 in S, so a text comes back unchanged
// from a trip through a field.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string S(const QString& text)
{
    return text.toStdString();
}

// A label for a control: its mnemonic moves the focus there.
QLabel* BuddyLabel(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// A label for the reason a typed text is refused, shown under its field.
QLabel* ProblemLabel(const QString& objectName, const QString& accessibleName, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setAccessibleName(accessibleName);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x20));
    label->setPalette(palette);
    // A hidden label takes no room in the layout, so the fields below move down only while
    // ShowProblem has a reason to show.
    label->setVisible(false);
    return label;
}

// An empty problem clears and hides the label. The reason also becomes the field's accessible
// description, since a screen reader at the field would not read a label that is not its buddy.
void ShowProblem(QLabel* label, QWidget* field, const std::string& problem)
{
    label->setText(Q(problem));
    label->setVisible(!problem.empty());
    field->setAccessibleDescription(Q(problem));
}

// Reduces the groups to pairs that compare with ==. ShowPage tests them against what a list shows
// now; a new name, another ID or just another order counts as a change and fills the list again.
std::vector<std::pair<std::int32_t, std::string>> GroupsOf(const std::vector<NamedGroup>& groups)
{
    std::vector<std::pair<std::int32_t, std::string>> list;
    for (const NamedGroup& group : groups)
        list.emplace_back(group.GroupId, group.Name);
    return list;
}

// No newline follows the last command, and a page without commands gives an empty text.
// EntryCommandsFromText takes the text apart again when it is checked or committed.
QString CommandsText(const std::vector<std::string>& commands)
{
    QStringList lines;
    for (const std::string& command : commands)
        lines << Q(command);
    return lines.join('\n');
}

}  // namespace

// The panel keeps a reference to the title, which must therefore outlive it. The child widgets
// belong to the panel through Qt's parent chain.
PagePropertiesPanel::PagePropertiesPanel(OpenTitle& title, QWidget* parent) : QWidget(parent), m_title(title)
{
    setObjectName("pageProperties");
    setAccessibleName("Page properties");

    m_titleEdit = new QLineEdit(this);
    m_titleEdit->setObjectName("txtPageTitle");
    m_titleEdit->setAccessibleName("Page title");
    m_context = new QLineEdit(this);
    m_context->setObjectName("txtContextString");
    m_context->setAccessibleName("Context string");
    m_contextProblem = ProblemLabel("lblContextStringProblem", "Context string problem", this);
    m_template = new QLineEdit(this);
    m_template->setObjectName("txtTemplate");
    m_template->setAccessibleName("Template");
    m_template->setReadOnly(true);
    m_home = new QCheckBox("Home pa&ge", this);
    m_home->setObjectName("chkHomePage");
    m_home->setAccessibleName("Home page");
    m_browseGroup = new QComboBox(this);
    m_browseGroup->setObjectName("cboBrowseGroup");
    m_browseGroup->setAccessibleName("Browse group");
    m_browsePosition = new QSpinBox(this);
    m_browsePosition->setObjectName("spnBrowsePosition");
    m_browsePosition->setAccessibleName("Position in the browse group");

    // The mnemonics of the panel keep clear of the menus' and the navigator's.
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(BuddyLabel("Tit&le:", m_titleEdit, this), m_titleEdit);
    form->addRow(BuddyLabel("Conte&xt string:", m_context, this), m_context);
    form->addRow(m_contextProblem);
    form->addRow(new QLabel("Template:", this), m_template);
    form->addRow(m_home);
    form->addRow(BuddyLabel("Bro&wse group:", m_browseGroup, this), m_browseGroup);
    form->addRow(BuddyLabel("Pos&ition:", m_browsePosition, this), m_browsePosition);

    // Keywords: the page's, by group, and a row to add one.
    m_keywords = new QTreeWidget(this);
    m_keywords->setObjectName("lstPageKeywords");
    m_keywords->setAccessibleName("Keywords of the page");
    m_keywords->setHeaderLabels({"Group", "Keyword"});
    m_keywords->setRootIsDecorated(false);
    m_keywords->setUniformRowHeights(true);
    m_keywords->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_keywords->setMinimumHeight(90);
    auto* removeShortcut = new QAction("Remove Keyword", m_keywords);
    removeShortcut->setShortcut(QKeySequence::Delete);
    // With the widget context Delete removes a keyword only while the list itself has the focus;
    // in the text fields it still deletes characters.
    removeShortcut->setShortcutContext(Qt::WidgetShortcut);
    m_keywords->addAction(removeShortcut);
    connect(removeShortcut, &QAction::triggered, this, &PagePropertiesPanel::RemoveKeyword);
    m_keywordGroup = new QComboBox(this);
    m_keywordGroup->setObjectName("cboKeywordGroup");
    m_keywordGroup->setAccessibleName("Keyword group");
    for (QComboBox* combo : {m_browseGroup, m_keywordGroup}) {
        // Long group names do not widen the panel.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(8);
    }
    m_keyword = new QLineEdit(this);
    m_keyword->setObjectName("txtKeyword");
    m_keyword->setAccessibleName("Keyword to add");
    m_keyword->setPlaceholderText("New keyword");
    // The model stays empty until LoadTitleKeywords fills it, which happens when the keyword field
    // gets the focus.
    m_keywordModel = new QStringListModel(this);
    m_completer = new QCompleter(m_keywordModel, this);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_keyword->setCompleter(m_completer);
    m_addKeyword = new QPushButton("A&dd", this);
    m_addKeyword->setObjectName("btnAddKeyword");
    m_addKeyword->setAccessibleName("Add keyword");
    m_addKeyword->setAutoDefault(false);
    m_removeKeyword = new QPushButton("Remo&ve", this);
    m_removeKeyword->setObjectName("btnRemoveKeyword");
    m_removeKeyword->setAccessibleName("Remove keyword");
    m_removeKeyword->setAutoDefault(false);
    auto* addRow = new QHBoxLayout;
    addRow->addWidget(m_keywordGroup);
    addRow->addWidget(m_keyword, 1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_addKeyword);
    buttonRow->addWidget(m_removeKeyword);

    m_searchGroups = new QListWidget(this);
    m_searchGroups->setObjectName("lstPageSearchGroups");
    m_searchGroups->setAccessibleName("Search groups of the page");
    m_searchGroups->setMinimumHeight(70);

    m_commands = new QPlainTextEdit(this);
    m_commands->setObjectName("txtEntryCommands");
    m_commands->setAccessibleName("On-entry commands, one a line");
    // Tab leaves the field instead of typing a tab, and the loss of focus then commits the
    // commands through eventFilter.
    m_commands->setTabChangesFocus(true);
    m_commands->setMinimumHeight(70);
    // A plain text edit has no editingFinished signal, so the filter watches for the loss of
    // focus. The line edits below are filtered for Undo and Redo, and the keyword field also for
    // gaining the focus.
    m_commands->installEventFilter(this);
    for (QWidget* field : std::initializer_list<QWidget*>{m_titleEdit, m_context, m_keyword})
        field->installEventFilter(this);
    m_commandsProblem = ProblemLabel("lblEntryCommandsProblem", "On-entry commands problem", this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(BuddyLabel("Ke&ywords:", m_keywords, this));
    layout->addWidget(m_keywords, 1);
    layout->addLayout(addRow);
    layout->addLayout(buttonRow);
    layout->addWidget(BuddyLabel("Search gro&ups:", m_searchGroups, this));
    layout->addWidget(m_searchGroups, 1);
    layout->addWidget(BuddyLabel("On-ent&ry commands (one a line):", m_commands, this));
    layout->addWidget(m_commands, 1);
    layout->addWidget(m_commandsProblem);

    // editingFinished comes on Return and on leaving the field, so the title is committed either
    // way. The context string below is committed on Return alone; leaving that field makes no
    // edit.
    connect(m_titleEdit, &QLineEdit::editingFinished, this, &PagePropertiesPanel::CommitTitle);
    // textEdited, and clicked and activated below, are emitted for the author's actions and not
    // when ShowPage sets a value from code.
    connect(m_context, &QLineEdit::textEdited, this, &PagePropertiesPanel::CheckContextString);
    connect(m_context, &QLineEdit::returnPressed, this, &PagePropertiesPanel::CommitContextString);
    connect(m_home, &QCheckBox::clicked, this, &PagePropertiesPanel::HomePageClicked);
    connect(m_browseGroup, &QComboBox::activated, this, &PagePropertiesPanel::BrowseGroupChosen);
    connect(m_browsePosition, &QSpinBox::editingFinished, this, &PagePropertiesPanel::CommitBrowsePosition);
    connect(m_keyword, &QLineEdit::returnPressed, this, [this] {
        // Return in the completion list takes the word; the next one adds it.
        if (!m_completer->popup()->isVisible())
            AddKeyword();
    });
    connect(m_addKeyword, &QPushButton::clicked, this, &PagePropertiesPanel::AddKeyword);
    connect(m_removeKeyword, &QPushButton::clicked, this, &PagePropertiesPanel::RemoveKeyword);
    // Clearing the tree in ShowPage also changes the current item, so this turns the button off
    // until a keyword is chosen again.
    connect(m_keywords, &QTreeWidget::currentItemChanged, this,
            [this] { m_removeKeyword->setEnabled(!m_title.ReadOnly() && m_keywords->currentItem()); });
    connect(m_searchGroups, &QListWidget::itemChanged, this, &PagePropertiesPanel::SearchGroupChanged);
    connect(m_commands, &QPlainTextEdit::textChanged, this, &PagePropertiesPanel::CheckEntryCommands);

    // Starts with no page, which gives the remembered values and the controls a defined state
    // before the window names a page.
    ShowPage(0);
}

void PagePropertiesPanel::ShowPage(std::int32_t pageId)
{
    // This must come before m_pageId changes, because CommitEntryCommands writes to the page in
    // m_pageId; later, the commands typed for the old page would go to the new one.
    if (pageId != m_pageId && !m_busy)
        CommitEntryCommands();
    m_pageId = pageId;
    const std::optional<PageProperties> page =
        pageId != 0 && m_title.IsOpen() ? ReadPageProperties(m_title.Project(), pageId) : std::nullopt;
    // A page that cannot be read is treated as no page. The handlers test m_pageId for 0, so none
    // of them makes an edit for it.
    if (!page)
        m_pageId = 0;
    const bool writable = page && !m_title.ReadOnly();
    // From here to the end the handlers that make edits are shut off, so that filling a control is
    // not taken for a change by the author.
    m_busy = true;

    // The remembered texts are set together with the fields. A commit handler sees a change only
    // where the two differ.
    m_shownTitle = page ? Q(page->Title) : QString();
    m_shownContext = page ? Q(page->ContextString) : QString();
    m_titleEdit->setText(m_shownTitle);
    m_context->setText(m_shownContext);
    ShowProblem(m_contextProblem, m_context, "");
    m_template->setText(page ? Q(page->TemplateName) : QString());
    m_home->setChecked(page && page->IsHomePage);

    // Without a page the groups stay empty, so the loops over them below do not run and do not
    // reach into the missing page.
    const TitleGroups groups = page ? ReadTitleGroups(m_title.Project()) : TitleGroups{};
    {
        // Filled again only when the groups changed: a large catalog has hundreds.
        const QSignalBlocker blocker(m_browseGroup);
        // With no page (the window passes through none while it fills its
        // page list) the lists stay as they are.
        if (page && (GroupsOf(groups.Browse) != m_browseGroupsShown || m_browseGroup->count() == 0)) {
            m_browseGroup->clear();
            m_browseGroup->addItem("(none)", 0);
            for (const NamedGroup& group : groups.Browse)
                m_browseGroup->addItem(Q(group.Name), group.GroupId);
            m_browseGroupsShown = GroupsOf(groups.Browse);
        }
        // findData gives -1 for a group that is not in the list; max turns that into row 0, the
        // "(none)" entry.
        m_browseGroup->setCurrentIndex(std::max(0, m_browseGroup->findData(page ? page->BrowseGroupId : 0)));
    }
    m_neighbours = page ? page->BrowseNeighbours : std::vector<std::int32_t>{};
    m_shownPlace = page ? page->BrowsePlace : 0;
    {
        const QSignalBlocker blocker(m_browsePosition);
        const bool grouped = page && page->BrowseGroupId != 0;
        // The neighbours are the other pages of the group, so a page among three of them can take
        // places 1 to 4. Without a group the range is 0 to 0.
        m_browsePosition->setRange(grouped ? 1 : 0, grouped ? static_cast<int>(m_neighbours.size()) + 1 : 0);
        m_browsePosition->setValue(m_shownPlace);
        // A spin box shows its special text when the value is its minimum. Outside a group that is
        // 0, shown as "-"; in a group the text is emptied, or place 1 would show it too.
        m_browsePosition->setSpecialValueText(grouped ? QString() : QString("-"));
    }

    m_keywords->clear();
    for (const PageKeyword& keyword : page ? page->Keywords : std::vector<PageKeyword>{}) {
        // The number stands in for the name when the keyword's group is not among the title's
        // keyword groups, so the row is still listed.
        QString groupName = QString::number(keyword.GroupId);
        for (const NamedGroup& group : groups.Keyword)
            if (group.GroupId == keyword.GroupId)
                groupName = Q(group.Name);
        auto* item = new QTreeWidgetItem(m_keywords, {groupName, Q(keyword.Keyword)});
        item->setData(0, kGroupIdRole, keyword.GroupId);
    }
    {
        if (page && GroupsOf(groups.Keyword) != m_keywordGroupsShown) {
            // The author's choice of group outlives a refill: it is noted by ID and looked up
            // again. If that group is gone, the first one is chosen.
            const int chosen = m_keywordGroup->currentData().toInt();
            m_keywordGroup->clear();
            for (const NamedGroup& group : groups.Keyword)
                m_keywordGroup->addItem(Q(group.Name), group.GroupId);
            m_keywordGroup->setCurrentIndex(std::max(0, m_keywordGroup->findData(chosen)));
            m_keywordGroupsShown = GroupsOf(groups.Keyword);
        }
        // The title's keywords are read when the field is used: a large
        // catalog has tens of thousands, too many to read at every page change.
        m_keywordsStale = true;
        // A field that already has the focus gets no new focus event, so its completion list would
        // stay old unless it is read here.
        if (m_keyword->hasFocus())
            LoadTitleKeywords();
    }
    // With no page the last known answer is kept, so the group box and the placeholder do not
    // flicker while the window passes through no page.
    const bool keywordGroups = page ? !groups.Keyword.empty() : m_keywordGroups;
    m_keyword->setPlaceholderText(keywordGroups ? "New keyword" : "No keyword groups yet");
    // An empty choice of groups says nothing; the field says why instead.
    m_keywordGroup->setVisible(keywordGroups);

    {
        const QSignalBlocker blocker(m_searchGroups);
        // The same groups: only their checks change, and the current row stays.
        const bool same = page && GroupsOf(groups.Search) == m_searchGroupsShown && writable == m_searchGroupsWritable &&
                          m_searchGroups->count() == static_cast<int>(groups.Search.size()) && !groups.Search.empty();
        if (page && !same) {
            m_searchGroups->clear();
            for (const NamedGroup& group : groups.Search) {
                auto* item = new QListWidgetItem(Q(group.Name), m_searchGroups);
                item->setData(kGroupIdRole, group.GroupId);
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | (writable ? Qt::ItemIsUserCheckable : Qt::NoItemFlags));
            }
            if (page && groups.Search.empty())
                new QListWidgetItem("No search groups yet", m_searchGroups);  // no flags: greyed, not checkable
            if (!groups.Search.empty())
                m_searchGroups->setCurrentRow(0);
            m_searchGroupsShown = GroupsOf(groups.Search);
            m_searchGroupsWritable = writable;
        }
        // Row numbers match indexes in groups.Search, because the list was filled in that order or
        // found to hold the same groups. The blocker above keeps these check changes from reaching
        // SearchGroupChanged.
        for (int row = 0; row < static_cast<int>(groups.Search.size()); ++row) {
            const bool in = std::find(page->SearchGroups.begin(), page->SearchGroups.end(), groups.Search[row].GroupId) !=
                            page->SearchGroups.end();
            m_searchGroups->item(row)->setCheckState(in ? Qt::Checked : Qt::Unchecked);
        }
    }

    m_shownCommands = page ? CommandsText(page->EntryCommands) : QString();
    {
        // Blocked so that textChanged does not run CheckEntryCommands: commands already in the
        // project are not marked as a problem until the author types.
        const QSignalBlocker blocker(m_commands);
        m_commands->setPlainText(m_shownCommands);
    }
    ShowProblem(m_commandsProblem, m_commands, "");

    // Must be set before UpdateEnabled, which decides from it whether keywords can be added.
    m_keywordGroups = keywordGroups;
    if (page) {
        UpdateEnabled();
    } else {
        // Later, and only if no page is shown then: the window passes through
        // no page while it fills its page list again, and a field losing the
        // focus to that would leave the author's keyboard nowhere.
        QTimer::singleShot(0, this, [this] {
            if (m_pageId == 0)
                UpdateEnabled();
        });
    }
    m_busy = false;
}

// Reads the whole title's keywords for completion and clears the stale mark, so the next focus
// does not read them again until ShowPage marks them old.
void PagePropertiesPanel::LoadTitleKeywords()
{
    QStringList all;
    if (m_pageId != 0)
        for (const std::string& keyword : TitleKeywords(m_title.Project()))
            all << Q(keyword);
    m_keywordModel->setStringList(all);
    m_keywordsStale = false;
}

// Works from the state ShowPage left (m_pageId, m_shownPlace, m_keywordGroups), so it must run
// after these are set. In a read-only title the texts and lists stay enabled, so they can be read,
// scrolled and copied from, while the controls that only change things are greyed.
void PagePropertiesPanel::UpdateEnabled()
{
    const bool shown = m_pageId != 0;
    const bool writable = shown && !m_title.ReadOnly();
    for (QWidget* field : std::initializer_list<QWidget*>{m_titleEdit, m_context, m_template, m_keywords, m_searchGroups, m_commands})
        field->setEnabled(shown);
    m_titleEdit->setReadOnly(!writable);
    m_context->setReadOnly(!writable);
    m_commands->setReadOnly(!writable);
    m_home->setEnabled(writable);
    m_browseGroup->setEnabled(writable);
    // A place of 0 means the page is in no browse group, so there is no position to change.
    m_browsePosition->setEnabled(writable && m_shownPlace != 0);
    for (QWidget* control : std::initializer_list<QWidget*>{m_keywordGroup, m_keyword, m_addKeyword})
        control->setEnabled(writable && m_keywordGroups);
    m_removeKeyword->setEnabled(writable && m_keywords->currentItem());
}

void PagePropertiesPanel::BeginRename()
{
    if (m_pageId == 0)
        return;
    // The dock is not the direct parent, as a scroll area lies between, so all ancestors are
    // looked through. The dock must be visible first: a field in a hidden dock does not take the
    // focus, and one behind other tabs would not be seen.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* dock = qobject_cast<QDockWidget*>(w)) {
            dock->show();
            dock->raise();
        }
    m_titleEdit->setFocus(Qt::ShortcutFocusReason);
    m_titleEdit->selectAll();
}

void PagePropertiesPanel::CommitPending()
{
    CommitTitle();
    CommitEntryCommands();
}

// The common way for every edit of the panel; gives true when the edit was made. Since ShowPage
// refills the lists, a caller must not use a list or tree item after this call.
bool PagePropertiesPanel::Apply(std::unique_ptr<EditCommand> command)
{
    if (m_busy || m_pageId == 0)
        return false;
    // A focus change or other event that arrives while the edit runs or its outcome is shown must
    // not start a second edit.
    m_busy = true;
    const bool done = ShowOutcome(m_title.Do(std::move(command)));
    m_busy = false;
    // Shown again either way: a refused edit leaves the project as it was.
    ShowPage(m_pageId);
    // Emitted last, with m_busy off and the new state shown, so that a receiver can call ShowPage
    // again.
    if (done)
        emit Edited();
    return done;
}

void PagePropertiesPanel::CommitTitle()
{
    // Return followed by leaving the field signals twice. After the first, ShowPage has made the
    // remembered title equal to the field's text, so the second makes no edit.
    if (m_busy || m_pageId == 0 || m_titleEdit->text() == m_shownTitle)
        return;
    Apply(::RenamePage(m_pageId, S(m_titleEdit->text())));
}

void PagePropertiesPanel::CheckContextString()
{
    if (m_pageId == 0)
        return;
    const QString text = m_context->text();
    // Typing back the page's present context string clears the problem without asking for a check.
    ShowProblem(m_contextProblem, m_context,
                text == m_shownContext ? std::string() : ContextStringProblem(m_title.Project(), m_pageId, S(text)));
}

void PagePropertiesPanel::CommitContextString()
{
    if (m_busy || m_pageId == 0 || m_context->text() == m_shownContext)
        return;
    const std::string typed = S(m_context->text());
    // Checked again at commit, so the decision rests on the project as it is now and not on what
    // the last keystroke found.
    const std::string problem = ContextStringProblem(m_title.Project(), m_pageId, typed);
    if (!problem.empty()) {
        // Refused: the reason stays beside the field, the text in it.
        ShowProblem(m_contextProblem, m_context, problem);
        Ui().Beep();
        return;
    }
    const int jumps = JumpsToPage(m_title.Project(), m_pageId);
    if (jumps > 0) {
        // The question box takes the focus from the fields and runs its own event loop. m_busy
        // keeps the commits this sets off from changing the page under the question.
        m_busy = true;
        const std::string question =
            std::to_string(jumps) + (jumps == 1 ? " jump leads" : " jumps lead") + " to \"" + S(m_shownContext) + "\". " +
            (jumps == 1 ? "It" : "They") + " will be rewritten to lead to \"" + typed + "\".\n\nRename the context string?";
        const MsgResult answer = MsgBox(question, "Rename Context String", MsgButtons::YesNo, MsgIcon::Question, 1);
        m_busy = false;
        if (answer != MsgResult::Yes)
            return;  // the typed text stays, for another try
    }
    Apply(::RenameContextString(m_pageId, typed));
}

void PagePropertiesPanel::HomePageClicked(bool checked)
{
    if (m_busy || m_pageId == 0)
        return;
    if (checked) {
        Apply(::SetHomePage(m_pageId));
        return;
    }
    // The click has already taken the check away, so it is put back. A home page is changed only
    // by checking the box on another page.
    m_home->setChecked(true);
    m_busy = true;
    MsgBox("\"" + S(m_shownTitle) +
               "\" is the title's home page. A title needs one: choose another page first and make it the home page.",
           "Home Page", MsgButtons::OK, MsgIcon::Information);
    m_busy = false;
}

void PagePropertiesPanel::BrowseGroupChosen(int index)
{
    if (m_busy || m_pageId == 0)
        return;
    // The "(none)" row carries 0, so choosing it gives group 0, which takes the page out of its
    // browse group.
    const std::int32_t groupId = m_browseGroup->itemData(index).toInt();
    const std::optional<PageProperties> page = ReadPageProperties(m_title.Project(), m_pageId);
    // activated also comes when the present group is chosen again. Without this test the page
    // would move to the end of its own group.
    if (!page || page->BrowseGroupId == groupId)
        return;
    // At the end of the group it goes to.
    const std::vector<std::int32_t> others = BrowseGroupPages(m_title.Project(), groupId, m_pageId);
    // The last argument is the page to follow, with 0 for the first place. In a group of pages 4,
    // 7 and 9 the page goes after 9; in an empty group it gets 0.
    Apply(::SetBrowsePlace(m_pageId, groupId, others.empty() ? 0 : others.back()));
}

void PagePropertiesPanel::CommitBrowsePosition()
{
    if (m_busy || m_pageId == 0 || m_shownPlace == 0)
        return;
    const int place = m_browsePosition->value();
    if (place == m_shownPlace || place < 1 || place > static_cast<int>(m_neighbours.size()) + 1)
        return;
    const std::int32_t groupId = m_browseGroup->currentData().toInt();
    // Turns the place into the page to follow. With neighbours 4, 7 and 9, place 1 gives 0
    // (first), place 3 gives m_neighbours[1], so the page comes after 7, and place 4 gives
    // m_neighbours[2], the end.
    Apply(::SetBrowsePlace(m_pageId, groupId, place == 1 ? 0 : m_neighbours[place - 2]));
}

void PagePropertiesPanel::AddKeyword()
{
    if (m_busy || m_pageId == 0 || m_keywordGroup->count() == 0)
        return;
    const std::string keyword = S(m_keyword->text().trimmed());
    if (const std::string problem = KeywordProblem(keyword); !problem.empty()) {
        m_busy = true;
        MsgBox(problem, kTitleManagerCaption, MsgButtons::OK, MsgIcon::Exclamation);
        m_busy = false;
        return;
    }
    // The member hides the function of the same name that makes the command, hence the "::". The
    // field is cleared only after success, so a refused keyword can be corrected.
    if (Apply(::AddKeyword(m_pageId, m_keywordGroup->currentData().toInt(), keyword)))
        m_keyword->clear();
}

void PagePropertiesPanel::RemoveKeyword()
{
    const QTreeWidgetItem* item = m_keywords->currentItem();
    // The list stays enabled in a read-only title, and its Delete shortcut with it, so the greyed
    // button alone would not prevent a removal.
    if (!item || m_title.ReadOnly())
        return;
    // Row and focus are noted first, because Apply clears the tree and deletes the item.
    const int row = m_keywords->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
    const bool hadFocus = m_keywords->hasFocus();
    if (Apply(::RemoveKeyword(m_pageId, item->data(0, kGroupIdRole).toInt(), S(item->text(1))))) {
        // The next keyword is current, so that Delete can go on.
        if (m_keywords->topLevelItemCount() > 0)
            m_keywords->setCurrentItem(m_keywords->topLevelItem(std::min(row, m_keywords->topLevelItemCount() - 1)));
        if (hadFocus)
            m_keywords->setFocus();
    }
}

void PagePropertiesPanel::SearchGroupChanged(QListWidgetItem* item)
{
    if (m_busy || m_pageId == 0 || !item)
        return;
    // Group, check and row are copied out now, since the item may be deleted before the queued
    // call runs.
    const std::int32_t groupId = item->data(kGroupIdRole).toInt();
    const bool in = item->checkState() == Qt::Checked;
    const int row = m_searchGroups->row(item);
    // After the list's own handling of the click or key is over: the list is filled anew.
    QMetaObject::invokeMethod(
        this,
        [this, groupId, in, row, page = m_pageId] {
            // The author may have gone to another page before the call runs; the check belonged to
            // the old one, so it is dropped.
            if (page != m_pageId)
                return;
            const bool hadFocus = m_searchGroups->hasFocus();
            Apply(in ? AddToSearchGroup(m_pageId, groupId) : RemoveFromSearchGroup(m_pageId, groupId));
            m_searchGroups->setCurrentRow(std::min(row, m_searchGroups->count() - 1));
            if (hadFocus)
                m_searchGroups->setFocus();
        },
        Qt::QueuedConnection);
}

// Shows the first problem only, so the author is led through faulty commands from the top. It
// makes no edit.
void PagePropertiesPanel::CheckEntryCommands()
{
    std::string problem;
    for (const std::string& command : EntryCommandsFromText(S(m_commands->toPlainText())))
        if (problem.empty())
            problem = EntryCommandProblem(command);
    ShowProblem(m_commandsProblem, m_commands, problem);
}

// Gives true when the commands were committed or there was nothing to commit, and false when a
// command has a problem or the edit was refused.
bool PagePropertiesPanel::CommitEntryCommands()
{
    if (m_busy || m_pageId == 0 || m_title.ReadOnly() || m_commands->toPlainText() == m_shownCommands)
        return true;
    const std::vector<std::string> commands = EntryCommandsFromText(S(m_commands->toPlainText()));
    for (const std::string& command : commands)
        if (const std::string problem = EntryCommandProblem(command); !problem.empty()) {
            // Kept as typed, with the reason under it.
            ShowProblem(m_commandsProblem, m_commands, problem);
            return false;
        }
    // The text may differ while the commands taken from it are the same. That makes no edit, so
    // nothing is added for Undo to take back.
    if (commands == EntryCommandsFromText(S(m_shownCommands)))
        return true;
    return Apply(SetEntryCommands(m_pageId, commands));
}

bool PagePropertiesPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only noticed here and still passed on below, as the field needs it for its own
    // drawing and cursor.
    if (watched == m_commands && event->type() == QEvent::FocusOut)
        CommitEntryCommands();
    if (watched == m_keyword && event->type() == QEvent::FocusIn && m_keywordsStale)
        LoadTitleKeywords();
    // Undo and Redo in a field with nothing typed into it undo the title's
    // edits (the one just made there, most often) instead of the field's.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            const bool untouched = (watched == m_titleEdit && m_titleEdit->text() == m_shownTitle) ||
                                   (watched == m_context && m_context->text() == m_shownContext) ||
                                   (watched == m_keyword && m_keyword->text().isEmpty()) ||
                                   (watched == m_commands && m_commands->toPlainText() == m_shownCommands);
            if (untouched) {
                event->ignore();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The dock is a child of the window, and setWidget gives the scroll area to the dock and the panel
// to the scroll area. The returned pointer is therefore not the caller's to delete, and is valid
// only as long as the dock lives.
PagePropertiesPanel* AddPagePropertiesDock(QMainWindow& window, OpenTitle& title)
{
    auto* dock = new QDockWidget("Page Properties", &window);
    // QMainWindow finds docks by object name when it saves or restores its layout, so a changed
    // name would lose a saved place.
    dock->setObjectName("dockPageProperties");
    // Not closable: no menu would bring it back.
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    auto* panel = new PagePropertiesPanel(title, dock);
    auto* scroll = new QScrollArea(dock);
    scroll->setObjectName("scrPageProperties");
    scroll->setAccessibleName("Page properties");
    // Lets the panel follow the dock's width and height; scroll bars come only when the dock is
    // smaller than the panel's minimum size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(panel);
    dock->setWidget(scroll);
    window.addDockWidget(Qt::RightDockWidgetArea, dock);
    // Room for the page editor in the middle.
    window.resizeDocks({dock}, {280}, Qt::Horizontal);
    return panel;
}

void AddRenameAction(QMenu& pageMenu, PagePropertiesPanel& panel)
{
    // The panel is the receiver of the signal, so the connection ends with it. With no page shown
    // the action does nothing.
    QAction* rename = pageMenu.addAction("&Rename", &panel, &PagePropertiesPanel::BeginRename);
    rename->setObjectName("actRename");
    rename->setShortcut(QKeySequence(Qt::Key_F2));
}
