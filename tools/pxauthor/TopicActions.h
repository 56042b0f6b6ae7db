#pragma once
// The main window's actions on the text pane being edited: Insert Jump...
// (Edit menu), Italic, Underline, alignment, Font... and Colour... (Format menu), and
// following a jump to its page.
#include <QObject>
#include <QPointer>

class MainWindow;
class OpenTitle;
class PageEditor;
class QAction;
class QMenu;
class TopicEditor;

class TopicActions : public QObject {
    Q_OBJECT
public:
    TopicActions(MainWindow& window, OpenTitle& title, PageEditor& editor, QMenu& editMenu, QMenu& formatMenu);
    // The text pane with the focus, else the one that had it last (nothing when gone).
    TopicEditor* CurrentEditor() const;

public slots:
    void InsertJump();
    void ToggleItalic();
    void ToggleUnderline();
    void ChooseFont();
    void ChooseColour();
    // Shows the page (or the page of the topic) with the context string and
    // puts the focus in its text pane; says so when there is none.
    void FollowJump(const QString& context);

private:
    MainWindow& m_window;
    OpenTitle& m_title;
    PageEditor& m_editor;
    QPointer<TopicEditor> m_last;
};
