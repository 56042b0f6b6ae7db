/*
 * Shows keyword groups as a tree, with their keywords and the pages of each, and adds new groups.
 * Rebuild puts in the group rows alone; the loader set in the constructor reads a group's keywords
 * and pages when it is opened. The loader depends on the id that Rebuild stores under
 * kGroupIdRole.
 */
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
    : GroupTreeTab(title, std::move(currentPage), new GroupTreeModel, "treKeywords", "Keywords", parent)
{
    setObjectName("tabKeywords");
    // A group's keywords are read when it is opened.
    LoadGroupsWhenOpened([this](QStandardItem& group) {
        const QString groupKey = group.data(kKeyRole).toString();
        for (const KeywordPages& k : ReadKeywords(m_title.Project(), group.data(kGroupIdRole).toInt())) {
            const QString keyword = QString::fromStdString(k.Keyword);
            // The group's key leads each key below it, so a page listed under several keywords has
            // a different key in each place: page 12 under "Valve" in group 3 is "g3/kvalve/p12".
            const QString keywordKey = groupKey + "/k" + keyword.toLower();
            QStandardItem* item = GroupItem(keyword, keywordKey);
            for (const PageRef& page : k.Pages)
                item->appendRow(PageItem(QString::fromStdString(page.Title), keywordKey + QString("/p%1").arg(page.PageId),
                                         page.PageId));
            group.appendRow(item);
        }
    });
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
    // open() returns at once, so the dialog lives on the heap and deletes itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        auto command = std::make_unique<NewGroupCommand>(NewGroupCommand::Kind::Keyword, dialog->GroupName());
        NewGroupCommand* made = command.get();  // kept by the title's history once done
        // The id is read only after Do succeeds, and the key has the same "g" form that Rebuild
        // gives its groups.
        if (Do(std::move(command)))
            ChooseKey(QString("g%1").arg(made->GroupId()));
    });
    dialog->open();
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
    m_newGroup->setEnabled(!m_title.ReadOnly());
}
