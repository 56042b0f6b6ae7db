/*
 * Runs a fixed list of SQL queries over a title's database and turns each row they return into one
 * line of text. The table pairs a description with a statement that selects only breaches, so the
 * loop needs no knowledge of the relations and a new check is just a new entry. Nothing is written
 * to the database, and an empty result means that no query found a breach.
 */
#include "authoring/Relations.h"

#include "engine/Dao.h"
#include "project/ProjectDatabase.h"

namespace {

struct Relation {
    const char* what;  // the broken relation, for the finding
    const char* sql;   // a statement giving one row per breach, its first field naming it
};

// Where a query tests a reference for <> 0 first, 0 counts as "none" and is no breach; a Null
// there gives no row either. The home page query has no GROUP BY, so the table is one group and
// its field is the count: three home pages read "more than one home page: 3". Context strings are
// compared in upper case over pages and topics together, and UNION ALL must stay, since UNION
// would merge the duplicates being counted: "Intro" and "INTRO" give one row, INTRO.
constexpr Relation kRelations[] = {
    {"a pane of a page that is not there",
     "SELECT [Pane ID] FROM [Panes] WHERE [Page ID] NOT IN (SELECT [Page ID] FROM [Page Instances])"},
    {"a pane showing a topic that is not there",
     "SELECT [Pane ID] FROM [Panes] WHERE [Topic ID] <> 0 AND [Topic ID] NOT IN (SELECT [Topic ID] FROM [Topics])"},
    {"a pane showing a media element that is not there",
     "SELECT [Pane ID] FROM [Panes] WHERE [Media Element ID] <> 0 AND [Media Element ID] NOT IN (SELECT [ID] FROM [Media Elements])"},
    {"a pane of a template pane that is not there",
     "SELECT [Pane ID] FROM [Panes] WHERE [Pane Info ID] NOT IN (SELECT [Pane Info ID] FROM [Template Panes])"},
    {"two panes of one page with the same Page Index",
     "SELECT [Page ID] FROM [Panes] GROUP BY [Page ID], [Page Index] HAVING Count(*) > 1"},
    {"a page of a template that is not there",
     "SELECT [Page ID] FROM [Page Instances] WHERE [Template ID] NOT IN (SELECT [Template ID] FROM [Templates])"},
    {"a page in a browse group that is not there",
     "SELECT [Page ID] FROM [Page Instances] WHERE [Browse Group ID] <> 0 AND [Browse Group ID] NOT IN (SELECT [Group ID] FROM [Browse Groups])"},
    {"a template pane of a template that is not there",
     "SELECT [Pane Info ID] FROM [Template Panes] WHERE [Template ID] NOT IN (SELECT [Template ID] FROM [Templates])"},
    {"a keyword of a page that is not there",
     "SELECT [Keyword] FROM [Keyword Lookup] WHERE [Page ID] NOT IN (SELECT [Page ID] FROM [Page Instances])"},
    {"a keyword in a keyword group that is not there",
     "SELECT [Keyword] FROM [Keyword Lookup] WHERE [Group ID] NOT IN (SELECT [Group ID] FROM [Keyword Groups])"},
    {"a search group entry of a page that is not there",
     "SELECT [Page ID] FROM [Search Group Lookup] WHERE [Page ID] NOT IN (SELECT [Page ID] FROM [Page Instances])"},
    {"a search group entry of a group that is not there",
     "SELECT [Group ID] FROM [Search Group Lookup] WHERE [Group ID] NOT IN (SELECT [Group ID] FROM [Search Groups])"},
    {"a contents entry of a page that is not there",
     "SELECT [TOC Text] FROM [Table of Contents] WHERE [Page ID] <> 0 AND [Page ID] NOT IN (SELECT [Page ID] FROM [Page Instances])"},
    {"an entry command of a page that is not there",
     "SELECT [Command] FROM [On Entry Commands] WHERE [Page ID] NOT IN (SELECT [Page ID] FROM [Page Instances])"},
    {"more than one home page",
     "SELECT Count(*) FROM [Page Instances] WHERE [Is Home Page] <> 0 HAVING Count(*) > 1"},
    {"a context string used twice",
     "SELECT c FROM (SELECT upper([Context String]) AS c FROM [Page Instances] UNION ALL "
     "SELECT upper([Context String]) AS c FROM [Topics]) WHERE c IS NOT NULL AND c <> '' GROUP BY c HAVING Count(*) > 1"},
};

}  // namespace

// Findings follow the order of the table; within one relation the row order is not fixed, as no
// statement sorts.
std::vector<std::string> CheckRelations(ProjectDatabase& p)
{
    std::vector<std::string> findings;
    for (const Relation& relation : kRelations) {
        Recordset rs = p.Db->OpenRecordset(relation.sql, dbOpenSnapshot, dbForwardOnly);
        for (; !rs.Eof(); rs.MoveNext()) {
            // The naming field can itself be empty, such as a contents entry without text, so Null
            // is tested before the conversion and the breach is still listed.
            const Variant first = rs.Fields(0).Value();
            findings.push_back(std::string(relation.what) + ": " + (first.IsNull() ? "Null" : first.AsString()));
        }
        rs.Close();
    }
    return findings;
}
