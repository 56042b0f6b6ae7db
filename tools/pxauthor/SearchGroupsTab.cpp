/*
 * Fills the navigator's tree in two steps: Rebuild reads just the names of the groups, and the
 * loader set in the constructor reads a group's pages when it is opened. The group id stored on
 * each item carries the group from the first step to the second. Text keys name the items, and
 * NewGroup uses the same key form to choose the group it has just made.
 */
#include "SearchGroupsTab.h"

#include "NewGroupDialog.h"
#include "authoring/GroupEdits.h"
#include "authoring/NavigatorLists.h"
#include "authoring/OpenTitle.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

SearchGroupsTab::SearchGroupsTab(OpenTitle& title, std::function<std::int32_t()> currentPage, QWidget* parent)
    : GroupTreeTab(title, std::move(currentPage), new GroupTreeModel, "treSearchGroups", "Search groups", parent)
{
    setObjectName("tabSearchGroups");
    // A group's pages are read when it is opened.
    LoadGroupsWhenOpened([this](QStandardItem& group) {
        // A page's key starts with its group's key, as in "g3/p12", so a page that lies in two
        // groups has a different key in each.
        const QString key = group.data(kKeyRole).toString();
        for (const PageRef& page : ReadSearchGroupPages(m_title.Project(), group.data(kGroupIdRole).toInt()))
            group.appendRow(PageItem(QString::fromStdString(page.Title), key + QString("/p%1").arg(page.PageId), page.PageId));
    });
    m_newGroup = new QPushButton("&New Group...", this);
    m_newGroup->setObjectName("btnNewSearchGroup");
    m_newGroup->setAccessibleName("New search group");
    connect(m_newGroup, &QPushButton::clicked, this, &SearchGroupsTab::NewGroup);
    m_newGroup->setEnabled(!title.ReadOnly());
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_newGroup);
    buttons->addStretch(1);
    m_layout->addLayout(buttons);
}

void SearchGroupsTab::Rebuild()
{
    const std::vector<GroupPages> groups = ReadSearchGroupNames(m_title.Project());
    Fill([&](QStandardItemModel& model) {
        for (const GroupPages& g : groups) {
            QStandardItem* group = PendingGroupItem(QString::fromStdString(g.Name), QString("g%1").arg(g.GroupId));
            // The loader reads this id when the group is opened; without it the item could not be
            // tied to its search group.
            group->setData(g.GroupId, kGroupIdRole);
            model.appendRow(group);
        }
    });
    m_newGroup->setEnabled(!m_title.ReadOnly());
}

void SearchGroupsTab::NewGroup()
{
    auto* dialog = new NewGroupDialog("New Search Group", this);
    // The dialog is opened without blocking and outlives this method, so it lives on the heap and
    // deletes itself on closing.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        auto command = std::make_unique<NewSearchGroupCommand>(dialog->GroupName());
        // Taken before the move, which leaves command empty. It is used only if Do succeeds.
        NewSearchGroupCommand* made = command.get();  // kept by the title's history once done
        if (Do(std::move(command)))
            ChooseKey(QString("g%1").arg(made->GroupId()));
    });
    dialog->open();
}
