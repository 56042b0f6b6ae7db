#pragma once
// The Title Manager's main window on an open title: the navigator with the
// title's pages, the menus of its edits, the status bar. The edits are the
// commands of src/authoring; this window only shows them.
#include <QMainWindow>

#include <cstdint>

class OpenTitle;
class PageEditor;
class PagePropertiesPanel;
class QAction;
class QLabel;
class QLineEdit;
class PageListModel;
class QTreeView;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(OpenTitle& title, QWidget* parent = nullptr);
    ~MainWindow() override;
    // The page chosen in the page list (0: none).
    std::int32_t CurrentPageId() const;
    void SelectPage(std::int32_t pageId);

public slots:
    void NewPage();
    void DuplicatePage();
    void DeletePage();
    void Undo();
    void Redo();
    // After an edit made outside this window's own actions (a panel's):
    // shows the title anew and tells every panel.
    void TitleEdited();

signals:
    // After every edit, undo and redo.
    void TitleChanged();

private:
    void Reload();
    void UpdateActions();
    void ShowPage();
    void FilterPages(const QString& filter);

public:
    PageEditor* Editor() const { return m_editor; }

private:

    OpenTitle& m_title;
    QLineEdit* m_filter;
    QTreeView* m_pages;
    PageListModel* m_pageList;
    std::int32_t m_shownPageId = 0;
    std::int32_t m_reloadSelects = 0;  // the page the next Reload chooses (0: the current one)
    bool m_listing = false;  // the list is being changed: its current row follows
    PageEditor* m_editor;
    PagePropertiesPanel* m_properties;
    QLabel* m_status;
    QAction* m_undo;
    QAction* m_redo;
    QAction* m_duplicate;
    QAction* m_delete;
    QAction* m_newPage;
    QAction* m_bold;
    std::int32_t m_lastTemplateId = 0;
};
