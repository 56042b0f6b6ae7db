#pragma once
// Placing a topic in a pane of a page of the open project.
#include <cstdint>

struct ProjectDatabase;

// Sets Topic ID of the pane at that Page Index on that page, through a
// statement (no cursor moves); changes nothing when there is no such pane.
void SetPaneTopic(ProjectDatabase& p, std::int32_t topicId, std::int32_t pageId, std::uint8_t pageIndex);
