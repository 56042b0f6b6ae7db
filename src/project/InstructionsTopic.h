#pragma once
// The ordering instructions topic: the wizard's own, shown by the player's
// order form and never as a page. Found by its context string Instructions
// (in any case), else by its name INSTRUCTIONS, since the Title Manager may
// rename either; the lowest Topic ID wins when several rows match.
#include <cstdint>
#include <optional>

class Database;

inline constexpr const char* kInstructionsTopicName = "INSTRUCTIONS";
inline constexpr const char* kInstructionsContext = "Instructions";

// The Topic ID of the ordering instructions topic, or nothing when the
// project has none. Raises the engine's errors.
std::optional<std::int32_t> FindInstructionsTopic(Database& db);
