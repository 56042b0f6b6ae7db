#pragma once
// The entry macros with which a page is composed from its panes. A topic's
// entry macro string holds macros separated by semicolons:
//
//   MasterPane(n)                     the topic jumped to shows in pane n
//   PaneWindow(n,left,top,width,height)  pane n's place, per cent of the page area
//   PaneColors(n,nsr,sr)              pane n's colours, &Hbbggrr (or decimal)
//   PaneTopic(n,context)              pane n shows the topic with that context string
//
// Names compare ignoring case; blanks around names and arguments are
// ignored; empty items are skipped. A string that is "@" and a context
// string says that the topic belongs to that page (a topic shown in a
// secondary pane).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct Macro {
    std::string name;
    std::vector<std::string> arguments;
    std::string text;  // as written, for messages
};

struct PanePlan {
    bool placed = false;              // a PaneWindow was given
    double left = 0, top = 0, width = 100, height = 100;  // per cent
    std::optional<std::uint32_t> nsrColor;  // 0x00bbggrr
    std::optional<std::uint32_t> srColor;
    std::string topic;                // PaneTopic's context string
};

struct PagePlan {
    int masterPane = 1;
    std::map<int, PanePlan> panes;    // by pane number; the master pane is always there
    std::string ownerPage;            // "@Page": the page the topic belongs to
    std::vector<std::string> problems;  // "Unknown macro: Foo(1)", for the status bar
};

// The items of a macro string, split at semicolons outside parentheses and quotes.
std::vector<std::string> SplitMacros(const std::string& macros);
// One macro "Name(a, b)" or "Name"; nothing when it is not of that form.
std::optional<Macro> ParseMacro(const std::string& item);
// A colour argument: "&Hbbggrr", "&H0080FF&" or decimal; nothing when empty ("&H") or not a number.
std::optional<std::uint32_t> ParseColor(const std::string& text);
// What the entry macros make of a page.
PagePlan PlanPage(const std::string& macros);
