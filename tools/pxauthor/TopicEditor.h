#pragma once
// A text pane of the page editor: a topic's text edited as rich text with
// the formatting the player shows. Jumps show as links (Ctrl+click, or
// Ctrl+Return at the cursor, follows one); a jump whose target is gone has a
// red wavy underline and says so in its tooltip. Hidden text is kept. Pasted
// rich text is read as RTF when it is offered, else as HTML, else as plain
// text, and keeps only what the player can show.
#include <QTextEdit>

#include <cstdint>
#include <map>
#include <string>

class OpenTitle;
class QMimeData;

class TopicEditor : public QTextEdit {
    Q_OBJECT
public:
    TopicEditor(OpenTitle& title, std::int32_t topicId, QWidget* parent = nullptr);
    std::int32_t TopicId() const { return m_topicId; }

    void SetTopicText(const std::string& rtf);
    std::string TopicText() const;

    // The jump target at a point of the viewport ("" when no jump is there).
    QString JumpAt(const QPoint& viewportPoint) const;
    // The jump target at the cursor ("" when none).
    QString JumpAtCursor() const;
    // The tooltip at a point of the viewport ("" for none).
    QString ToolTipAt(const QPoint& viewportPoint) const;
    // The targets of the jumps marked as leading nowhere, in text order.
    QStringList BrokenJumps() const;
    // Marks again the jumps that lead nowhere (after pages or topics changed).
    void MarkBrokenJumps();

    // Makes the selected text a jump to context; false, changing nothing,
    // without a selection within one paragraph.
    bool MakeJumpFromSelection(const QString& context);

    void ToggleItalic();
    void ToggleUnderline();

signals:
    // Ctrl+click on a jump (or Ctrl+Return in one): the target's context string.
    void JumpFollowed(const QString& context);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    void Follow(const QString& target);
    void UpdateTypingFormat();
    bool TargetExists(const QString& context) const;
    void MarkJumps();
    int CharacterAt(const QPoint& viewportPoint) const;

    OpenTitle& m_title;
    std::int32_t m_topicId;
    bool m_adjusting = false;
    // Whether each target (upper case) exists, looked up once while the text
    // is shown: typing changes no page or topic.
    mutable std::map<QString, bool> m_known;
};
