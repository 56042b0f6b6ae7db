#include "KeywordsTab.h"

#include "authoring/NavigatorLists.h"
#include "authoring/OpenTitle.h"

#include <QStandardItemModel>

KeywordsTab::KeywordsTab(OpenTitle& title, std::function<std::int32_t()> currentPage, QWidget* parent)
    : GroupTreeTab(title, std::move(currentPage), new QStandardItemModel, "treKeywords", "Keywords", parent)
{
    setObjectName("tabKeywords");
}

void KeywordsTab::Rebuild()
{
    const std::vector<KeywordGroupEntry> groups = ReadKeywordGroups(m_title.Project());
    Fill([&](QStandardItemModel& model) {
        for (const KeywordGroupEntry& g : groups) {
            const QString groupKey = QString("g%1").arg(g.GroupId);
            QStandardItem* group = GroupItem(QString::fromStdString(g.Name), groupKey);
            for (const KeywordPages& k : g.Keywords) {
                const QString keyword = QString::fromStdString(k.Keyword);
                const QString keywordKey = groupKey + "/k" + keyword.toLower();
                QStandardItem* item = GroupItem(keyword, keywordKey);
                for (const PageRef& page : k.Pages)
                    item->appendRow(PageItem(QString::fromStdString(page.Title), keywordKey + QString("/p%1").arg(page.PageId),
                                             page.PageId));
                group->appendRow(item);
            }
            model.appendRow(group);
        }
    });
}
