#pragma once
// Checks (the dock at the bottom of the main window): the findings of the
// open title, brought up to date after every edit, undo and redo, and the
// title compiler's findings of the last build beside them. Each row gives
// the rule's number, its name, the message and the page; double-click or
// Return goes to the place; F8 and Shift+F8 step through them from
// anywhere in the window.
#include "authoring/Checks.h"
#include "authoring/LiveChecks.h"
#include "compiled/Findings.h"

#include <QDockWidget>

#include <cstdint>
#include <string>
#include <vector>

class MainWindow;
class OpenTitle;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

class ChecksPanel : public QDockWidget {
    Q_OBJECT
public:
    explicit ChecksPanel(OpenTitle& title, QWidget* parent = nullptr);
    ~ChecksPanel() override;

    // The findings of the title compiler's last build (they replace the
    // earlier build's). Those of the rules the panel checks itself are kept
    // current by it and are not listed twice; the others stay until the next
    // build. The log form takes the bytes of the compiler's .LOG file.
    void ShowCompilerFindings(const std::vector<CompilerFinding>& findings);
    void ShowCompilerLog(const std::string& logBytes);

    // Checks the title again now (after an edit it happens by itself, after a pause).
    void Refresh();
    // Whether a check after an edit is still to come.
    bool CheckPending() const { return m_pending; }
    // Chooses the next finding (by -1: the one before; round at the ends)
    // and goes to its place.
    void Step(int by);
    QTreeWidget* List() const { return m_list; }

signals:
    // The place of a finding: the page (never 0) and the pane's Page Index (0: none).
    void GoToPlace(std::int32_t pageId, int paneIndex);

private:
    void GoTo(QTreeWidgetItem* item);
    // The findings brought up to date: after edits whose rows are known,
    // by looking again at those rows only; else by a full check.
    void Show(bool afterEdits);

    OpenTitle& m_title;
    QTreeWidget* m_list;
    int m_listener = 0;
    bool m_pending = false;
    QTimer* m_later;  // the check after a pause in the author's edits
    std::vector<CompilerFinding> m_compiler;
    LiveChecks m_checks;    // the rows the last check read, kept for the next
    int m_rowsListener = 0;
    ChangeSet m_changes;    // the rows of the edits since the last check
    bool m_rowsSeen = false;
    bool m_whole = true;    // a change of unknown scope since the last check
    std::uint64_t m_openSerial = 0;
};

// The panel docked at the bottom of the window, going to the places of its
// findings there: the page selected, the pane focused when there is one.
ChecksPanel* AddChecksPanel(MainWindow& window, OpenTitle& title);
