#pragma once
// The navigator's Keywords tab: each keyword group, its keywords, and the
// pages that have each keyword.
#include "GroupTreeTab.h"

class KeywordsTab : public GroupTreeTab {
    Q_OBJECT
public:
    KeywordsTab(OpenTitle& title, std::function<std::int32_t()> currentPage, QWidget* parent = nullptr);

protected:
    void Rebuild() override;
};
