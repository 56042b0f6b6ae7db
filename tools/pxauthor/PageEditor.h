#pragma once
// The page editor: the current page's panes in Page Index order, each text
// pane edited in place as rich text. Typed text is committed (one "Typing"
// edit per pane) when the pane loses the focus, when the page changes, and
// after a second without typing.
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <vector>

class OpenTitle;
class QLabel;
class QTextEdit;
class QVBoxLayout;

class PageEditor : public QWidget {
    Q_OBJECT
public:
    explicit PageEditor(OpenTitle& title, QWidget* parent = nullptr);
    // Shows the page (0: none) as the project holds it, after committing typing.
    void ShowPage(std::int32_t pageId);
    // Commits the typed text of every changed pane; false when an edit was refused (its message shown).
    bool CommitTyping();
    QTextEdit* FirstTextPane() const;
    // Bold on or off at the cursor of the focused text pane.
    void ToggleBold();

signals:
    void Edited();
    // Ctrl+click on a jump in a text pane: the target's context string.
    void JumpFollowed(const QString& context);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TextPane {
        QTextEdit* Edit = nullptr;
        std::int32_t TopicId = 0;
        bool Changed = false;
    };
    OpenTitle& m_title;
    QLabel* m_heading;
    QVBoxLayout* m_panes;
    std::vector<TextPane> m_textPanes;
    std::vector<QWidget*> m_paneWidgets;
    QTimer m_idle;
    bool m_rebuilding = false;
};
