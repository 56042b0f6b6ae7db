#pragma once
// The names of a project that the build turns into file
// names or lines of the title project file and its companions, checked
// before anything is written: topic names, media file names and the wizard's
// name become file names; context strings, group names, keyword group tags,
// media paths and contents texts become lines. A project comes from other
// authors as often as not, so a name must not reach outside the build
// folder, name a device, cut a path short or add lines of its own.
#include <string>
#include <vector>

class Database;

// One text per refused name, naming its topic, page, group, media element or
// contents entry and saying what is wrong ("the topic \"..\\x\": its name
// holds a path separator"); names are shown in their printable form. Empty
// when every name can be used. Reads the tables through snapshots of its
// own: no cursor of the project moves.
std::vector<std::string> RefusedProjectNames(Database& db);

// The message of a build refused for its names (the texts above, at most
// kRefusedNamesShown of them, then how many more).
inline constexpr std::size_t kRefusedNamesShown = 10;
std::string RefusedNamesMessage(const std::vector<std::string>& refused);
