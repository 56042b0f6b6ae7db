#pragma once
// The relations between the project's tables that every edit and every undo
// keeps: each broken one as a sentence naming the rows.
#include <string>
#include <vector>

struct ProjectDatabase;

// Checks that panes point at existing pages, topics, media elements and
// template panes; pages at existing templates and browse groups; keyword,
// search group, contents and entry command rows at existing pages and
// groups; template panes at existing templates; that at most one page is the
// home page; that context strings are unique among pages and topics ignoring
// letter case; that no page has two panes of one Page Index. Gives nothing
// when all hold.
std::vector<std::string> CheckRelations(ProjectDatabase& p);
