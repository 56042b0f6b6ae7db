#include "KeywordsTab.h"

#include "NewGroupDialog.h"
#include "authoring/NavigatorLists.h"
#include "authoring/OpenTitle.h"
#include "authoring/PageEdits.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

KeywordsTab::KeywordsTab(OpenTitle& title, std::function<std::int32_t()> currentPage, QWidget* parent)
    : GroupTreeTab(title, std::move(currentPage), new QStandardItemModel, "treKeywords", "Keywords", parent)
{
    setObjectName("tabKeywords");
    m_newGroup = new QPushButton("&New Group...", this);
    m_newGroup->setObjectName("btnNewKeywordGroup");
    m_newGroup->setAccessibleName("New keyword group");
    connect(m_newGroup, &QPushButton::clicked, this, &KeywordsTab::NewGroup);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_newGroup);
    buttons->addStretch(1);
    m_layout->addLayout(buttons);
}

void KeywordsTab::NewGroup()
{
    auto* dialog = new NewGroupDialog("New Keyword Group", this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        auto command = std::make_unique<NewGroupCommand>(NewGroupCommand::Kind::Keyword, dialog->GroupName());
        NewGroupCommand* made = command.get();  // kept by the title's history once done
        if (Do(std::move(command)))
            ChooseKey(QString("g%1").arg(made->GroupId()));
    });
    dialog->open();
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
    m_newGroup->setEnabled(!m_title.ReadOnly());
}
