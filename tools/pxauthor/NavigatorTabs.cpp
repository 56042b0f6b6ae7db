/*
 * Builds four tabs and wires each to the main window in both directions: page choices and edits go
 * from the tab to the window, and the window's TitleChanged comes back to the tab's Refresh.
 */
#include "NavigatorTabs.h"

#include "BrowseTab.h"
#include "ContentsTab.h"
#include "KeywordsTab.h"
#include "MainWindow.h"
#include "SearchGroupsTab.h"

#include <QLineEdit>
#include <QTabWidget>

void AddNavigatorTabs(MainWindow& window, QTabWidget& navigator, OpenTitle& title)
{
    MainWindow* w = &window;
    // The window's pointer is captured by value because the tabs are handed this function and
    // outlive the locals here.
    const auto currentPage = [w] { return w->CurrentPageId(); };
    const auto add = [&](NavigatorTab* tab, const QString& label) {
        navigator.addTab(tab, label);
        QObject::connect(tab, &NavigatorTab::PageChosen, w, [w](std::int32_t pageId) {
            w->SelectPage(pageId);
            // A page the Pages filter hides is shown with the filter cleared.
            if (w->CurrentPageId() != pageId)
                if (auto* filter = w->findChild<QLineEdit*>("txtFilter"); filter && !filter->text().isEmpty()) {
                    // The filter must be cleared before the page is selected again, or the second
                    // attempt would meet the same hidden row as the first.
                    filter->clear();
                    w->SelectPage(pageId);
                }
        });
        QObject::connect(tab, &NavigatorTab::Edited, w, &MainWindow::TitleEdited);
        QObject::connect(w, &MainWindow::TitleChanged, tab, &NavigatorTab::Refresh);
    };
    add(new ContentsTab(title, currentPage, &navigator), "&Contents");
    add(new BrowseTab(title, currentPage, &navigator), "&Browse");
    add(new KeywordsTab(title, currentPage, &navigator), "&Keywords");
    add(new SearchGroupsTab(title, currentPage, &navigator), "&Search groups");
}
