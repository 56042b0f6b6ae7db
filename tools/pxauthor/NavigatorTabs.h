#pragma once
// Puts the navigator's tabs beside Pages (Contents, Browse, Keywords, Search
// groups) into the main window's navigator: a page chosen in them is chosen
// in the window, their edits refresh the window, and every edit, undo and
// redo of the window refreshes them.
class MainWindow;
class OpenTitle;
class QTabWidget;

void AddNavigatorTabs(MainWindow& window, QTabWidget& navigator, OpenTitle& title);
