#pragma once
// The navigator's Search groups tab: each search group with its pages; New
// Group... makes a search group.
#include "GroupTreeTab.h"

class QPushButton;

class SearchGroupsTab : public GroupTreeTab {
    Q_OBJECT
public:
    SearchGroupsTab(OpenTitle& title, std::function<std::int32_t()> currentPage, QWidget* parent = nullptr);

public slots:
    void NewGroup();

protected:
    void Rebuild() override;

private:
    QPushButton* m_newGroup;
};
