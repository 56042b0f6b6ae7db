#pragma once
// The title's Table of Contents and its edits, each a command for
// OpenTitle::Do (EditCommand.h). The contents are the table's rows in table
// order, each with its indent; an entry's subentries are the rows right after
// it that are indented deeper, and they move, indent and outdent with it.
// Entries are named by their place in that order (0 the first). Every edit
// keeps each entry at most one level deeper than the one above it, the first
// at level 0.
#include "authoring/EditCommand.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ContentsEntry {
    std::string Text;
    std::int32_t PageId = 0;  // the page the entry opens (0: none)
    int Indent = 0;
    bool operator==(const ContentsEntry&) const = default;
};

// Every entry in table order.
std::vector<ContentsEntry> ReadContents(ProjectDatabase& p);
// The context strings of the pages that the entries open, by Page ID.
std::map<std::int32_t, std::string> ContentsPageNames(ProjectDatabase& p);

// The place after an entry's last subentry.
std::size_t SubtreeEnd(const std::vector<ContentsEntry>& entries, std::size_t index);

// Where MoveInContents takes an entry: before the entry now at Before
// (entries.size(): to the end), at Indent.
struct ContentsPlace {
    std::size_t Before = 0;
    int Indent = 0;
    bool operator==(const ContentsPlace&) const = default;
};
// The places that swap an entry, with its subentries, with the sibling above
// or below it (the keyboard's way of dragging); nothing when it has none.
std::optional<ContentsPlace> PlaceAbove(const std::vector<ContentsEntry>& entries, std::size_t index);
std::optional<ContentsPlace> PlaceBelow(const std::vector<ContentsEntry>& entries, std::size_t index);

// The after argument of AddToContents that puts the entry at the end.
inline constexpr int kContentsEnd = -1;

// A contents entry opening a page, under the page's title, right after the
// entry at after (kContentsEnd: at the end, at level 0): at that entry's
// level, or as its first subentry when it has subentries.
std::unique_ptr<EditCommand> AddToContents(std::int32_t pageId, int after);

// An entry's text, not empty (the page it opens stays).
std::unique_ptr<EditCommand> SetContentsText(std::size_t index, const std::string& text);

// Removes an entry; its subentries move up one level in its place.
std::unique_ptr<EditCommand> RemoveFromContents(std::size_t index);

// Moves an entry with its subentries before the entry now at before
// (entries.size(): to the end), the entry at indent and its subentries
// below it as they were. Refuses a place inside the entry's own subentries
// and an indent that would leave an entry more than one level below the one
// above it (or the first entry not at level 0).
std::unique_ptr<EditCommand> MoveInContents(std::size_t index, std::size_t before, int indent);

// One level deeper (no deeper than one below the entry above it) or one
// level up (not above level 0), with the entry's subentries.
std::unique_ptr<EditCommand> IndentInContents(std::size_t index);
std::unique_ptr<EditCommand> OutdentInContents(std::size_t index);
