#pragma once
// A new search group of the title, a command for OpenTitle::Do
// (EditCommand.h). A page's membership in search groups is an edit of the
// page's properties, not of the group.
#include "authoring/EditCommand.h"

#include <cstdint>
#include <string>

// A search group (Group ID one above the largest) under a name not empty and
// not taken by another search group, letter case aside.
class NewSearchGroupCommand : public EditCommand {
public:
    explicit NewSearchGroupCommand(std::string name);
    // The group made by the first Do (0 before).
    std::int32_t GroupId() const { return m_groupId; }

protected:
    Outcome Edit(ProjectDatabase& p, ChangeRecorder& recorder) override;

private:
    std::string m_name;
    std::int32_t m_groupId = 0;
};
