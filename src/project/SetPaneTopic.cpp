/*
 * Builds one UPDATE statement from integers alone, so no value needs quoting, and picks the pane
 * by page and index together.
 */
#include "project/SetPaneTopic.h"

#include "project/ProjectDatabase.h"

#include <string>

void SetPaneTopic(ProjectDatabase& p, std::int32_t topicId, std::int32_t pageId, std::uint8_t pageIndex)
{
    p.Db->Execute("UPDATE [" + std::string(kPanesTable) + "] SET [Topic ID] = " + std::to_string(topicId) +
                          " WHERE ([Page ID]=" + std::to_string(pageId) + ") AND ([Page Index]=" +
                          std::to_string(pageIndex) + ");");
}
