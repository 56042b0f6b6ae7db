/*
 * Lists the findings of an open title and keeps them current while it is edited. Two listeners on
 * the title gather the changed rows and restart a timer; when it runs out, Show checks those rows
 * again, or the whole title when the scope of a change is unknown, and refills the list, adding
 * the compiler findings held from the last build. Rows carry their page and pane as item data,
 * which GoTo sends out as GoToPlace; the handler in AddChecksPanel turns that into a selected page
 * and a focused pane. The title must outlive the panel, whose destructor still calls it.
 */
#include "ChecksPanel.h"

#include "authoring/Checks.h"
#include "MainWindow.h"
#include "PageEditor.h"
#include "authoring/OpenTitle.h"
#include "platform/PathHelpers.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QTimer>
#include <QTreeWidget>

#include <exception>
#include <map>

namespace {

// Both roles are stored on column 0 of a row, so GoTo reads them there whichever column was
// activated.
constexpr int kPageRole = Qt::UserRole;
constexpr int kPaneRole = Qt::UserRole + 1;
// The pause in the edits after which the title is checked again.
constexpr int kCheckPauseMs = 300;

// The rules the panel checks on the project itself.
bool CheckedHere(int number)
{
    // A compiler finding with one of these numbers is left out by Show, because the live check
    // reports it itself. A number listed here without a live check behind it would vanish from the
    // panel; one missing here would be listed twice.
    switch (number) {
    case FindingUnknownJump:
    case FindingBaggageMissing:
    case FindingUndeclaredKeywordTag:
    case FindingUnreachablePage:
    case FindingEmptyTopic:
    case FindingDuplicatePageTitle:
    case FindingNoHomePage:
        return true;
    default:
        return false;
    }
}

QString RuleName(int number)
{
    // A number with no known rule gives an empty name, so a compiler finding of that kind still
    // gets its row.
    const FindingRule* rule = FindingRuleOf(number);
    return rule ? QString::fromUtf8(rule->Name) : QString();
}

}  // namespace

ChecksPanel::ChecksPanel(OpenTitle& title, QWidget* parent) : QDockWidget("Checks", parent), m_title(title)
{
    setObjectName("dockChecks");
    setAccessibleName("Checks");
    // DockWidgetClosable is left out on purpose of the flags: the dock can be moved and floated,
    // but has no close button.
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_list = new QTreeWidget(this);
    m_list->setObjectName("lstChecks");
    m_list->setAccessibleName("Checks");
    m_list->setAccessibleDescription("What a reader of the title would miss; Return or double-click goes to the place");
    m_list->setHeaderLabels({"No.", "Check", "Message", "Page"});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->header()->setStretchLastSection(false);
    // Columns sized by the rows about the ones shown: a large title can have
    // thousands of findings, measured again at every paint otherwise.
    m_list->header()->setResizeContentsPrecision(64);
    m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    setWidget(m_list);
    // Double-click and Return both activate a row.
    connect(m_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { GoTo(item); });

    // Checked after a pause in the edits, once the edit's own work is done
    // and shown: a check of a large title takes a good part of a second, and
    // an author undoing step after step, or a title opening, does not wait
    // for it.
    m_later = new QTimer(this);
    m_later->setSingleShot(true);
    m_later->setInterval(kCheckPauseMs);
    connect(m_later, &QTimer::timeout, this, [this] {
        m_pending = false;
        Show(true);
    });
    // Rows add up over all edits until a check gets through, since several edits can fall into one
    // pause of the timer.
    m_rowsListener = m_title.AddRowsListener([this](const ChangeSet& changes) {
        m_rowsSeen = true;
        m_changes.Tables.insert(m_changes.Tables.end(), changes.Tables.begin(), changes.Tables.end());
    });
    // Relies on the rows listener having run first for the same edit: m_rowsSeen still false here
    // means a change that named no rows, and only a full check can cover it. The same holds when
    // the serial shows that another title was opened since the last check.
    m_listener = m_title.AddChangeListener([this] {
        if (!m_rowsSeen || m_title.OpenSerial() != m_openSerial)
            m_whole = true;
        m_rowsSeen = false;
        m_pending = true;
        // Starting a running timer again begins its pause anew, so a run of quick edits ends in
        // one check.
        m_later->start();
    });
    // The first check also waits for the timer; m_whole starts out true, so it is a full one.
    m_pending = true;
    m_later->start();
}

ChecksPanel::~ChecksPanel()
{
    // Both listeners capture this panel, so they must be gone before it is.
    m_title.RemoveChangeListener(m_listener);
    m_title.RemoveRowsListener(m_rowsListener);
}

void ChecksPanel::ShowCompilerFindings(const std::vector<CompilerFinding>& findings)
{
    // Kept as a copy because every Show clears the list and has to add these rows again.
    m_compiler = findings;
    Refresh();
}

void ChecksPanel::ShowCompilerLog(const std::string& logBytes)
{
    ShowCompilerFindings(ParseCompilerLog(logBytes));
}

void ChecksPanel::Refresh()
{
    // False asks for a full check, whatever rows have been gathered.
    Show(false);
}

void ChecksPanel::Show(bool afterEdits)
{
    // This check covers the edits the timer was waiting for, so a second one is not needed.
    m_later->stop();
    m_pending = false;
    // The finding chosen before stays chosen when it is still there.
    const int row = m_list->currentItem() ? m_list->indexOfTopLevelItem(m_list->currentItem()) : -1;
    QStringList chosen;
    if (const QTreeWidgetItem* item = m_list->currentItem())
        chosen = {item->text(0), item->text(2), item->text(3)};
    // Deletes the items, which is why the chosen row's number and texts are taken before it.
    m_list->clear();
    if (!m_title.IsOpen()) {
        setWindowTitle("Checks");
        return;
    }
    std::map<std::int32_t, QString> pageTitles;
    std::vector<CheckFinding> findings;
    try {
        for (const PageEntry& page : m_title.Pages())
            pageTitles[page.PageId] = QString::fromStdString(page.Title);
        std::string folder = DirectoryPart(m_title.TitleFile());
        if (!folder.empty() && folder.back() != '\\')
            folder += '\\';
        // The gathered rows are enough only for a check after edits, with no change of unknown
        // scope and the same title still open.
        const bool whole = !afterEdits || m_whole || m_title.OpenSerial() != m_openSerial;
        // If the check throws, the flag stays set and the next check is a full one, so
        // half-updated results are not built upon. It is cleared only after the findings are in
        // and the gathered rows dropped.
        m_whole = true;  // until this check is through
        m_openSerial = m_title.OpenSerial();
        findings = whole ? m_checks.CheckAll(m_title.Project(), folder)
                         : m_checks.Update(m_title.Project(), folder, m_changes);
        m_changes = {};
        m_whole = false;
    } catch (const std::exception& e) {
        auto* item = new QTreeWidgetItem(m_list, {"", "", QString("The title could not be checked: %1").arg(e.what()), ""});
        // Page 0 makes GoTo ignore this row: there is no place to go to.
        item->setData(0, kPageRole, 0);
        setWindowTitle("Checks");
        return;
    }
    const auto addRow = [&](int number, const QString& name, const std::string& file, const std::string& text,
                            std::int32_t pageId, int pane) {
        const QString message = (file.empty() ? QString() : QString::fromStdString(file) + ": ") + QString::fromStdString(text);
        // Looking up a page ID that has no title, such as 0, gives an empty string, so the Page
        // column stays blank.
        auto* item = new QTreeWidgetItem(m_list, {QString::number(number), name, message, pageTitles[pageId]});
        item->setData(0, kPageRole, pageId);
        item->setData(0, kPaneRole, pane);
        item->setToolTip(2, message);
    };
    for (const CheckFinding& f : findings)
        addRow(f.Rule, RuleName(f.Rule), f.File, f.Text, f.PageId, f.PaneIndex);
    for (const CompilerFinding& f : m_compiler) {
        if (CheckedHere(f.Number))
            continue;
        // When the topic's place cannot be read, the finding is still listed, with the place as it
        // was default-made.
        CheckPlace place;
        try {
            place = PlaceOfContext(m_title.Project(), f.Topic);
        } catch (const std::exception&) {
        }
        addRow(f.Number, RuleName(f.Number) + " (last build)", f.File + (f.Topic.empty() ? "" : ", topic " + f.Topic),
               f.Text, place.PageId, place.PaneIndex);
    }
    const int count = m_list->topLevelItemCount();
    setWindowTitle(count == 0 ? QString("Checks") : QString("Checks (%1)").arg(count));
    if (count == 0 || row < 0)
        return;
    // The same finding is known by its number, message and page title, not by its row, since rows
    // shift as findings come and go. The name column is not compared.
    for (int i = 0; i < count; ++i) {
        const QTreeWidgetItem* item = m_list->topLevelItem(i);
        if (QStringList({item->text(0), item->text(2), item->text(3)}) == chosen) {
            m_list->setCurrentItem(m_list->topLevelItem(i));
            return;
        }
    }
    // The finding is gone, so the choice stays near where it was: with row 7 chosen before and 5
    // rows left, min(7, 4) chooses row 4.
    m_list->setCurrentItem(m_list->topLevelItem(std::min(row, count - 1)));
}

void ChecksPanel::Step(int by)
{
    const int count = m_list->topLevelItemCount();
    if (count == 0)
        return;
    QTreeWidgetItem* current = m_list->currentItem();
    // With nothing chosen, the start lies just outside the list, so stepping forward lands on the
    // first row and stepping back on the last.
    const int row = current ? m_list->indexOfTopLevelItem(current) : (by > 0 ? -1 : count);
    // The count is added before the second remainder because C++ keeps the sign: from row 0 of 5
    // by -1, -1 % 5 is -1, plus 5 is 4, the last row.
    QTreeWidgetItem* item = m_list->topLevelItem(((row + by) % count + count) % count);
    m_list->setCurrentItem(item);
    m_list->scrollToItem(item);
    GoTo(item);
    // Comes after GoTo, whose handler may have put the focus in a pane; the list takes it back so
    // that stepping can go on.
    m_list->setFocus(Qt::ShortcutFocusReason);
}

void ChecksPanel::GoTo(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const std::int32_t pageId = item->data(0, kPageRole).toInt();
    if (pageId != 0)
        emit GoToPlace(pageId, item->data(0, kPaneRole).toInt());
}

ChecksPanel* AddChecksPanel(MainWindow& window, OpenTitle& title)
{
    auto* panel = new ChecksPanel(title, &window);
    window.addDockWidget(Qt::BottomDockWidgetArea, panel);
    QObject::connect(panel, &ChecksPanel::GoToPlace, &window, [&window](std::int32_t pageId, int paneIndex) {
        window.SelectPage(pageId);
        // SelectPage may leave another page current, so the result is compared before anything is
        // focused; otherwise a pane of the wrong page would get the focus.
        if (window.CurrentPageId() != pageId) {
            // The page list's filter hides the page: it goes.
            if (auto* filter = window.findChild<QLineEdit*>("txtFilter"); filter && !filter->text().isEmpty()) {
                filter->clear();
                window.SelectPage(pageId);
            }
            if (window.CurrentPageId() != pageId)
                return;
        }
        PageEditor* editor = window.Editor();
        QWidget* pane = nullptr;
        if (paneIndex != 0)
            for (QWidget* child : editor->findChildren<QWidget*>())
                if (child->objectName().endsWith(QString("Pane%1").arg(paneIndex)) && child->focusPolicy() != Qt::NoFocus) {
                    // The pane is found by the end of its widget's object name: index 1 matches a
                    // name ending in Pane1 but not one ending in Pane11. Widgets that take no
                    // focus are passed over.
                    pane = child;
                    break;
                }
        if (pane)
            pane->setFocus(Qt::OtherFocusReason);
    });
    // F8 from anywhere in the window: the next finding, and its place
    // (Shift+F8 the one before); the list keeps the focus.
    auto* next = new QAction("Next Finding", &window);
    next->setObjectName("actNextFinding");
    next->setShortcut(QKeySequence(Qt::Key_F8));
    next->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(next, &QAction::triggered, panel, [panel] { panel->Step(1); });
    auto* previous = new QAction("Previous Finding", &window);
    previous->setObjectName("actPreviousFinding");
    previous->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8));
    previous->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(previous, &QAction::triggered, panel, [panel] { panel->Step(-1); });
    // The actions sit in no menu here; adding them to the window is what makes their shortcuts
    // work.
    window.addAction(next);
    window.addAction(previous);
    return panel;
}
