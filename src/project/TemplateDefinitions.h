#pragma once
// Page template definitions as the wizard's configuration file gives them.
//
// After the file's four leading items the values stand in this order:
//   the number of templates T; then for each template: Name, Bitmap, Tag,
//   HasMasterPane (flag), the number of panes P; then for each pane: Bitmap,
//   Type (0 to 255), DefaultName, IsMaster (flag), ProjectWideID.
// Counts, Type and ProjectWideID are whole numbers (ConfigWholeNumber); a count
// below 1 gives no template or pane.
#include "project/ConfigReader.h"

#include <cstdint>
#include <string>
#include <vector>

struct PaneDef {
    std::string DefaultName;
    std::string Bitmap;
    std::uint8_t Type = 0;
    bool IsMaster = false;
    std::int32_t ProjectWideID = 0;
};

struct TemplateDef {
    std::string Name;
    std::string Bitmap;
    std::string Tag;
    std::vector<PaneDef> Panes;
    bool HasMasterPane = false;
};

// The configuration file's name in the wizard's own directory.
inline constexpr const char* ConfigFileName = "Tremlis.cfg";

// Reads every template definition from the reader's position (the leading
// items already dropped), in file order. Raises RuntimeError naming the file
// and the missing value when the file ends first (ErrInputPastEndOfFile), and
// ErrOverflow for a Type outside 0 to 255 or a count or ID outside 32 bits.
std::vector<TemplateDef> ReadTemplateDefinitions(ConfigReader& reader);

// Opens the configuration file at a Windows path, drops its four leading items
// and reads all its template definitions. A missing file raises 53 (or 76).
std::vector<TemplateDef> ReadConfigFile(const std::string& path);
