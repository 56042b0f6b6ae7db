#pragma once
// What the navigator's tabs beside Pages have in common: the open title, the
// edits they make (each through OpenTitle::Do, a refusal shown), the page the
// author chooses in them, and a refresh after every edit, undo and redo that
// waits until the tab is shown, so that hidden tabs cost nothing on a title
// of many thousand pages.
#include <QModelIndex>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class EditCommand;
class OpenTitle;
class QTreeView;

// The role of a navigator item's Page ID (0: not a page).
inline constexpr int kNavigatorPageRole = Qt::UserRole + 1;

class NavigatorTab : public QWidget {
    Q_OBJECT
public:
    // currentPage gives the page chosen in the main window (0: none).
    NavigatorTab(OpenTitle& title, std::function<std::int32_t()> currentPage, QWidget* parent = nullptr);
    // Shows the title as it is now (at once when shown, else when next shown).
    void Refresh();

signals:
    // The author chose a page here.
    void PageChosen(std::int32_t pageId);
    // An edit of this tab was made.
    void Edited();

protected:
    // Fills the tab from the title.
    virtual void Rebuild() = 0;
    // Does an edit; false (with the refusal shown) when it was not made.
    bool Do(std::unique_ptr<EditCommand> command);
    // Tells PageChosen when the author moves to a page of the view.
    void FollowPages(QTreeView* view);
    void showEvent(QShowEvent* event) override;

    OpenTitle& m_title;
    std::function<std::int32_t()> m_currentPage;
    // True while Rebuild sets the view's current item, which is no choice of the author's.
    bool m_rebuilding = false;

private:
    bool m_stale = true;
};
