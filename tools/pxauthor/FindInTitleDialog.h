#pragma once
// The "Find in Title" dialog (also "Replace in Title"): the text looked for
// in the pages' titles, context strings and topic texts, the places it was
// found listed (Enter or a double-click goes to the page), and in its replace
// form the text that replaces it in the topics, as one edit that Undo takes
// back whole.
#include <QDialog>

#include <cstdint>

class OpenTitle;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class FindInTitleDialog : public QDialog {
    Q_OBJECT
public:
    FindInTitleDialog(OpenTitle& title, QWidget* parent = nullptr);
    // The find form or the replace form; the focus in the text looked for.
    void ShowForm(bool replace);
    bool IsReplaceForm() const { return m_replaceForm; }
    void Find();
    void ReplaceAll();

signals:
    void goToPage(std::int32_t pageId);
    // The replace changed topics (the window shows them again); committed
    // typing first is the window's part (aboutToReplace).
    void aboutToReplace();
    void replaced();

private:
    void GoToChosen();

    OpenTitle& m_title;
    bool m_replaceForm = false;
    QLineEdit* m_text;
    QLabel* m_replaceLabel;
    QLineEdit* m_replacement;
    QCheckBox* m_matchCase;
    QPushButton* m_find;
    QPushButton* m_replaceAll;
    QTreeWidget* m_found;
    QLabel* m_summary;
};
