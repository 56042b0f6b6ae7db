#pragma once
// A rich-text editing box that takes and gives RTF: it wraps words, has a
// vertical scroll bar, toggles bold, italic and underline with Ctrl+B, Ctrl+I
// and Ctrl+U, and keeps the formatting of RTF pasted into it.
#include <QTextEdit>

#include <string>

class RichTextBox : public QTextEdit {
    Q_OBJECT
public:
    explicit RichTextBox(QWidget* parent = nullptr);

    // Replaces the content: RTF is read with its formatting, any other text is
    // shown as plain text (each line a paragraph, blanks kept). UTF-8.
    void SetRtf(const std::string& text);
    // The whole content as an RTF document.
    std::string Rtf() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;
};
