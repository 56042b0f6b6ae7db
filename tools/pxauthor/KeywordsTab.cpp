#include "KeywordsTab.h"

#include "authoring/NavigatorLists.h"
#include "authoring/OpenTitle.h"

#include <QStandardItemModel>

KeywordsTab::KeywordsTab(OpenTitle& title, std::function<std::int32_t()> currentPage, QWidget* parent)
    : GroupTreeTab(title, std::move(currentPage), new GroupTreeModel, "treKeywords", "Keywords", parent)
{
    setObjectName("tabKeywords");
    // A group's keywords are read when it is opened.
    LoadGroupsWhenOpened([this](QStandardItem& group) {
        const QString groupKey = group.data(kKeyRole).toString();
        for (const KeywordPages& k : ReadKeywords(m_title.Project(), group.data(kGroupIdRole).toInt())) {
            const QString keyword = QString::fromStdString(k.Keyword);
            const QString keywordKey = groupKey + "/k" + keyword.toLower();
            QStandardItem* item = GroupItem(keyword, keywordKey);
            for (const PageRef& page : k.Pages)
                item->appendRow(PageItem(QString::fromStdString(page.Title), keywordKey + QString("/p%1").arg(page.PageId),
                                         page.PageId));
            group.appendRow(item);
        }
    });
}

void KeywordsTab::Rebuild()
{
    const std::vector<KeywordGroupEntry> groups = ReadKeywordGroupNames(m_title.Project());
    Fill([&](QStandardItemModel& model) {
        for (const KeywordGroupEntry& g : groups) {
            QStandardItem* group = PendingGroupItem(QString::fromStdString(g.Name), QString("g%1").arg(g.GroupId));
            group->setData(g.GroupId, kGroupIdRole);
            model.appendRow(group);
        }
    });
}
