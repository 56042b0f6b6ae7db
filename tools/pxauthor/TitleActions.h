#pragma once
// The main window's commands beside its edits of pages: Edit's Cut, Copy and
// Paste (to the focused text field), Find in Title and Replace in Title;
// File's Recent titles and Save Title As...; Title's Properties; Help's About.
// It also watches the title's file: when another program removes or renames
// it, the author is told and offered to save the title under a name.
#include <QObject>
#include <QString>
#include <QTimer>

class FindInTitleDialog;
class MainWindow;
class OpenTitle;
class QAction;
class QFileSystemWatcher;
class QMenu;

class TitleActions : public QObject {
    Q_OBJECT
public:
    TitleActions(MainWindow& window, OpenTitle& title);

    void Cut();
    void Copy();
    void Paste();
    void FindInTitle();
    void ReplaceInTitle();
    void SaveTitleAs();
    void ShowProperties();
    void ShowAbout();
    // Looks whether the title's file is still where it was; tells the author
    // once when it is not.
    void CheckTitleFile();
    FindInTitleDialog* FindDialog() const { return m_find; }

signals:
    // The author chose a title to work on instead (a recent one, or the copy
    // just saved): the program opens it in the place of this one.
    void titleChosen(const QString& titleFile);

private:
    void FillRecent(QMenu* recent);
    void ShowFind(bool replace);

    MainWindow& m_window;
    OpenTitle& m_title;
    FindInTitleDialog* m_find = nullptr;
    QFileSystemWatcher* m_watcher = nullptr;
    QTimer m_poll;
    bool m_toldGone = false;
};

// Adds the commands to the window's menus (File, Edit, Title, Help; made
// when missing).
TitleActions* AddTitleActions(MainWindow& window, OpenTitle& title);
// The menu of the menu bar with that title ("&Title"), added at the end when
// there is none.
QMenu* MenuOf(MainWindow& window, const QString& title);
