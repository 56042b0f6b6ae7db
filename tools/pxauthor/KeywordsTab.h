#pragma once
// The navigator's Keywords tab: each keyword group, its keywords, and the
// pages that have each keyword; New Group... makes a keyword group.
#include "GroupTreeTab.h"

class QPushButton;

class KeywordsTab : public GroupTreeTab {
    Q_OBJECT
public:
    KeywordsTab(OpenTitle& title, std::function<std::int32_t()> currentPage, QWidget* parent = nullptr);

public slots:
    void NewGroup();

protected:
    void Rebuild() override;

private:
    QPushButton* m_newGroup;
};
