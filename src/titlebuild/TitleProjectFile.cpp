/*
 * Supplies the contents text and a few lookups for the title project file. TableOfContentsText
 * walks the project's shared contents cursor and gathers its rows in a TextLines, while the
 * lookups run queries of their own and move no shared cursor.
 */
#include "titlebuild/TitleProjectFile.h"

#include "titlebuild/BuildText.h"
#include "titlebuild/TopicLookups.h"
#include "platform/CodePage.h"
#include "platform/ui/Progress.h"
#include "project/ProjectDatabase.h"

bool KeywordGroupIsUsed(ProjectDatabase& p, std::int32_t groupId)
{
    Recordset rows = p.Db->OpenRecordset("SELECT * FROM [" + std::string(kKeywordLookupTable) +
                                                     "] WHERE [Group ID] = " + std::to_string(groupId),
                                                 dbOpenSnapshot, dbForwardOnly);
    // A forward-only count need not be the total right after opening, but it is above zero once a
    // row matches.
    return rows.RecordCount() > 0;
}

std::string KeywordGroupTag(ProjectDatabase& p, std::int32_t groupId)
{
    if (groupId <= 0)
        return {};
    Recordset rows = p.Db->OpenRecordset("SELECT [PXTag] FROM [" + std::string(kKeywordGroupsTable) +
                                                     "] WHERE [Group ID]=" + std::to_string(groupId),
                                                 dbOpenSnapshot, dbForwardOnly);
    // A positive ID is expected to name an existing group, as its row is read at once.
    return TextOf(rows.Fields(0));
}

std::int32_t HomePageId(ProjectDatabase& p)
{
    try {
        Recordset rows = p.Db->OpenRecordset("SELECT * FROM [" + std::string(kPageInstancesTable) +
                                                         "] WHERE [Is Home Page]=True",
                                                     dbOpenSnapshot, dbForwardOnly);
        // The query sets no order, so with several home pages the engine decides which comes
        // first.
        return rows.RecordCount() != 0 ? rows.Fields("Page ID").AsLong() : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

TextLines& TextLines::operator<<(const std::string& line)
{
    // Conversion happens on appending, so m_bytes holds finished 8-bit text and must not be
    // converted again.
    m_bytes += AnsiFromUtf8(line);
    m_bytes += "\r\n";
    return *this;
}

std::string TableOfContentsText(ProjectDatabase& p)
{
    TextLines lines;
    Recordset& toc = p.TableOfContents;
    if (CountRecords(toc) > 0) {
        for (toc.MoveFirst(); !toc.Eof(); toc.MoveNext()) {
            const Variant page = toc.Fields("Page ID").Value();
            const Variant indent = toc.Fields("Indent").Value();
            // "Start" on a page with context string "home" and Indent 1 gives "Start,home,1"; with
            // Null page and Indent it gives "Start,,".
            lines << TextOf(toc.Fields("TOC Text")) + "," + (page.IsNull() ? std::string() : PageContextString(p, page.AsLong())) +
                         "," + (indent.IsNull() ? std::string() : std::to_string(indent.AsLong()));
            StepProgress(1);
        }
    }
    return lines.Bytes();
}
