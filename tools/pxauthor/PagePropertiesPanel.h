#pragma once
// The page properties panel, docked right of the page editor: the current
// page's title, context string (checked as it is typed), template, home
// page, browse group and position, keywords by group, search groups and
// on-entry commands. Each change is one edit of src/authoring through
// OpenTitle::Do; after it the panel says Edited so that the window reloads
// (and tells the panel the page again).
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class EditCommand;


class OpenTitle;
class QCheckBox;
class QComboBox;
class QCompleter;
class QLabel;
class QLineEdit;
class QListWidget;
class QMainWindow;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStringListModel;
class QTreeWidget;
class QListWidgetItem;

class PagePropertiesPanel : public QWidget {
    Q_OBJECT
public:
    explicit PagePropertiesPanel(OpenTitle& title, QWidget* parent = nullptr);
    // Shows the page (0: none) as the project holds it now, after committing
    // the on-entry commands typed for the page shown before.
    void ShowPage(std::int32_t pageId);
    std::int32_t PageId() const { return m_pageId; }
    // Page > Rename: the focus in the title field with its text selected.
    void BeginRename();
    // Commits what was typed and not yet committed (title, on-entry commands),
    // before an undo or redo.
    void CommitPending();

signals:
    void Edited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateEnabled();
    void LoadTitleKeywords();
    bool Apply(std::unique_ptr<EditCommand> command);
    void CommitTitle();
    void CheckContextString();
    void CommitContextString();
    void HomePageClicked(bool checked);
    void BrowseGroupChosen(int index);
    void CommitBrowsePosition();
    void AddKeyword();
    void RemoveKeyword();
    void SearchGroupChanged(QListWidgetItem* item);
    void CheckEntryCommands();
    bool CommitEntryCommands();

    OpenTitle& m_title;
    std::int32_t m_pageId = 0;
    // What the page had when shown, to tell the author's changes apart.
    QString m_shownTitle;
    QString m_shownContext;
    QString m_shownCommands;
    int m_shownPlace = 0;
    std::vector<std::int32_t> m_neighbours;
    // The groups the lists show now (ID, name), to fill them again only when they change.
    using GroupList = std::vector<std::pair<std::int32_t, std::string>>;
    GroupList m_browseGroupsShown;
    GroupList m_keywordGroupsShown;
    GroupList m_searchGroupsShown;
    bool m_searchGroupsWritable = false;
    bool m_keywordGroups = false;
    bool m_keywordsStale = true;
    bool m_busy = false;

    QLineEdit* m_titleEdit;
    QLineEdit* m_context;
    QLabel* m_contextProblem;
    QLineEdit* m_template;
    QCheckBox* m_home;
    QComboBox* m_browseGroup;
    QSpinBox* m_browsePosition;
    QTreeWidget* m_keywords;
    QPushButton* m_removeKeyword;
    QComboBox* m_keywordGroup;
    QLineEdit* m_keyword;
    QPushButton* m_addKeyword;
    QCompleter* m_completer;
    QStringListModel* m_keywordModel;
    QListWidget* m_searchGroups;
    QPlainTextEdit* m_commands;
    QLabel* m_commandsProblem;
};

// The panel in a dock on the right of the window; gives the panel.
PagePropertiesPanel* AddPagePropertiesDock(QMainWindow& window, OpenTitle& title);
// Page > Rename (F2), added to the page menu.
void AddRenameAction(QMenu& pageMenu, PagePropertiesPanel& panel);
