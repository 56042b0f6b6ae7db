#pragma once
// A compiled title player: a copy of the player runtime program with the
// player's layout appended, so that the file is both runnable and
// self-contained. The file ends with
//
//   [runtime program][layout][layout length: 8 bytes, little-endian]["PXLAYOUT"]
//
// The layout is UTF-8 JSON, written by the player compiler from the
// project's form files:
//
//   { "format": 1, "project": "Shop", "title": "Catalog Player",
//     "startup": "CatPX", "helpFile": "Shop.hlp" or "",
//     "orderInstructions": text (the Caption of the order form's lblInstructions),
//     "forms": [ { "name", "file", "class", "caption", "width", "height",
//                  "menus":   [ { "name", "index"?, "caption", "shortcut", "visible", "items": [...] } ],
//                  "buttons": [ { "name", "index"?, "caption", "left", "top", "width", "height", "visible" } ],
//                  "labels":  [ { "name", "index"?, "caption", "left", "top", "width", "height", "visible" } ],
//                  "dialogs": [ { "name", "class", "helpFile" } ] } ] }
//
// Positions and sizes are twips; "visible" is false for what the form file
// hides. Menus are nested as in the form.
#include <optional>
#include <string>

inline constexpr char kPayloadMagic[] = "PXLAYOUT";

// The program bytes with the layout appended (the program's bytes are taken
// over: a runtime of several megabytes is not copied again).
std::string AppendPayload(std::string programBytes, const std::string& layout);
// The layout a file's bytes carry, or nothing.
std::optional<std::string> PayloadOf(const std::string& fileBytes);
// The layout carried by the host file (read from its end), or nothing.
std::optional<std::string> ReadPayloadFile(const std::string& hostPath);

// A readable account of the layout, for the title given (its base path).
// Gives nothing when the layout is not valid JSON of the form above.
std::optional<std::string> DescribeLayout(const std::string& layout, const std::string& title);
