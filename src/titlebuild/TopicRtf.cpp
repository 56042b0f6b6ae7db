/*
 * Gathers the footnote values of topics from the project and hands them to the authoring library,
 * which writes the RTF. The two single-topic writers seek the topic, fill a TopicValues from the
 * lookups and finish with EmitTopic, which reads the text from wherever the Topics cursor then
 * stands. WritePagesRtf instead walks all pages and adds many placeholders to one file. Both ways
 * lean on shared cursors, so the order of seeks and reads matters throughout.
 */
#include "titlebuild/TopicRtf.h"

#include "titlebuild/BuildText.h"
#include "titlebuild/PaneSubstitution.h"
#include "titlebuild/TopicLookups.h"
#include "platform/CodePage.h"
#include "platform/NameRules.h"
#include "platform/ShownText.h"
#include "platform/RuntimeError.h"
#include "qbyutil/Library.h"
#include "platform/ui/Outcome.h"
#include "project/ProjectDatabase.h"

namespace {

// The values of a topic file's footnotes, UTF-8 until they go to the library.
using TopicValues = qby::TopicFootnotes;

// Returns the shared cursor itself, not a copy: any later seek on Topics also changes what the
// caller reads through it.
Recordset& SeekTopic(ProjectDatabase& p, std::int32_t topicId)
{
    Recordset& topics = p.Topics;
    topics.Index(kPrimaryKeyIndex);
    topics.Seek("=", topicId);
    return topics;
}

// Emits the topic on which the Topics cursor stands.
void EmitTopic(ProjectDatabase& p, const std::string& fileName, const TopicValues& v)
{
    Recordset& topics = p.Topics;
    const std::string text = AnsiFromUtf8(TextOf(topics.Fields("Text")));
    // A Null position is passed on as 0.
    const Variant nsr = topics.Fields("NSR Position").Value();
    qby::EmitTopicFile(fileName, TextOf(topics.Fields("Text")), nsr.IsNull() ? 0 : nsr.AsLong(), v);
}

using qby::PlaceholderFile;

}  // namespace

std::string TopicFileName(const std::string& buildDir, const std::string& topicName)
{
    // The build checks the names first; this keeps any other way from
    // writing outside the build folder.
    if (const std::string fault = FileNameFault(topicName); !fault.empty())
        RaiseError(ErrBadFileName, "the topic name \"" + ShownText(topicName) + "\" " + fault);
    // buildDir must come without a trailing backslash, as one is added here.
    return buildDir + "\\" + topicName + ".RTF";
}

void WritePageTopicRtf(ProjectDatabase& p, const Notify& notify, const std::string& buildDir, std::int32_t topicId)
{
    WritePageTopicRtf(p, notify, buildDir, topicId, PanesOfTopic(p, topicId));
}

// The panes must be those of topicId: the page is taken from them, the text and file name from the
// topic.
void WritePageTopicRtf(ProjectDatabase& p, const Notify& notify, const std::string& buildDir, std::int32_t topicId, const TopicPanes& panes)
{
    Recordset& topic = SeekTopic(p, topicId);
    // Built before any other lookup, so a refused name raises before anything is written.
    const std::string fileName = TopicFileName(buildDir, TextOf(topic.Fields("Topic Name")));
    const std::int32_t pageId = PageOfTopic(panes);

    Recordset& pages = p.PageInstances;
    pages.Index(kPrimaryKeyIndex);
    pages.Seek("=", pageId);
    // Raised here so that the error names the topic and the page.
    if (pages.NoMatch())
        throw RuntimeError(ErrNoCurrentRecord, "the topic \"" + ShownText(TextOf(topic.Fields("Topic Name"))) +
                                                   "\" is shown in a pane of the page with Page ID " +
                                                   std::to_string(pageId) + ", which the project does not hold");
    TopicValues v;
    v.ContextString = TextOf(pages.Fields("Context String"));
    const std::int32_t templateId = pages.Fields("Template ID").AsLong();
    // A topic that is not searchable keeps an empty title, while its keywords and groups are still
    // filled in.
    if (topic.Fields("Searchable").AsBool())
        v.Title = PageTitle(p, pageId);
    v.Keywords = KeywordString(p, pageId);
    v.EntryMacros = EntryMacroString(p, notify, pageId, templateId);
    // Seeks the page again, so the position read next comes from this page's row wherever the
    // calls before left the cursor.
    const std::int32_t browseGroup = BrowseGroupOfPage(p, pageId);
    const std::string browse =
        browseGroup != 0 ? BrowseEntry(browseGroup, pages.Fields("Browse Group Position").AsLong()) : std::string();
    v.GroupList = GroupList(p, browse, pageId);
    EmitTopic(p, fileName, v);
}

void WriteSecondaryTopicRtf(ProjectDatabase& p, const Notify& notify, const std::string& buildDir, std::int32_t topicId)
{
    WriteSecondaryTopicRtf(p, notify, buildDir, topicId, PanesOfTopic(p, topicId));
}

void WriteSecondaryTopicRtf(ProjectDatabase& p, const Notify& notify, const std::string& buildDir, std::int32_t topicId, const TopicPanes& panes)
{
    Recordset& topic = SeekTopic(p, topicId);
    const std::string fileName = TopicFileName(buildDir, TextOf(topic.Fields("Topic Name")));
    TopicValues v;
    v.ContextString = TextOf(topic.Fields("Context String"));
    // A topic in no pane skips this block and is written with its context string as the only
    // footnote value.
    if (!IsTopicInNoPane(p, panes)) {
        // The first pane row decides: a topic shown on pages 4 and 9, in that order, points to
        // page 4.
        const std::int32_t pageId = PageOfTopic(panes);
        v.EntryMacros = "@" + PageContextString(p, pageId);
        // This seeks the same topic again, so the Topics cursor is still on the right row for
        // EmitTopic.
        if (IsTopicSearchable(p, notify, topicId)) {
            v.Title = PageTitle(p, pageId);
            const std::string groups = SearchGroupString(p, pageId);
            // Same form as GroupList with an empty browse entry: groups "2;4;" give ";2;4;".
            if (!groups.empty())
                v.GroupList = ";" + groups;
        }
    }
    EmitTopic(p, fileName, v);
}

bool WritePagesRtf(ProjectDatabase& p, const Notify& notify, const std::string& fileName)
{
    try {
        p.Topics.Index(kPrimaryKeyIndex);
        p.Panes.Index(kPrimaryKeyIndex);
        PlaceholderFile file(fileName);
        Recordset& pages = p.PageInstances;
        pages.Index(kPrimaryKeyIndex);
        if (CountRecords(pages) > 0) {
            // The shared Page Instances cursor holds the place in this walk. Whatever is called in
            // the body must leave it on the current page, or MoveNext goes on from another row.
            for (pages.MoveFirst(); !pages.Eof(); pages.MoveNext()) {
                const std::int32_t pageId = pages.Fields("Page ID").AsLong();
                const bool hasMaster = PageHasMasterPane(p, pageId);  // seeks this same row
                // The page's values are copied out at the start, and each placeholder below begins
                // as a copy of them or empty.
                TopicValues page;
                page.ContextString = TextOf(pages.Fields("Context String"));
                page.Title = TextOf(pages.Fields("Title"));
                const std::int32_t templateId = pages.Fields("Template ID").AsLong();
                const std::int32_t browseGroup = pages.Fields("Browse Group ID").AsLong();
                const std::int64_t browsePosition = pages.Fields("Browse Group Position").AsLong();

                if (!hasMaster) {
                    notify({kNoMasterPaneMessage, ""});
                    TopicValues fallback = page;
                    fallback.EntryMacros = EntryMacroString(p, notify, pageId, templateId);
                    fallback.Keywords = KeywordString(p, pageId);
                    // The fallback carries the browse group without a position: "_3" where a
                    // master pane's placeholder has "_3:00035".
                    fallback.GroupList =
                        GroupList(p, browseGroup != 0 ? "_" + std::to_string(browseGroup) : std::string(), pageId);
                    file.Add(fallback, "", 0);
                }

                // The panes are walked in a snapshot of their own because IsMasterPane seeks on
                // the shared Panes cursor.
                Recordset panes = p.Db->OpenRecordset("SELECT * FROM [" + std::string(kPanesTable) + "] WHERE ([Page ID]=?);",
                                                      dbOpenSnapshot, dbForwardOnly, {pageId});
                if (panes.RecordCount() == 0) {
                    notify({kPageWithoutPanesMessage, ""});
                    // Goes on with the next page; a fallback added above for this page stays in
                    // the file.
                    continue;
                }
                for (; !panes.Eof(); panes.MoveNext()) {
                    const std::int32_t paneId = panes.Fields("Pane ID").AsLong();
                    if (!IsMediaPane(p, paneId))
                        continue;
                    const std::string window = TextOf(panes.Fields("EWString"));
                    // True is passed as -1, not 1.
                    const std::int32_t nonScrolling = panes.Fields("Non-scrolling").AsBool() ? -1 : 0;
                    // Keywords, macros and groups are worked out for the master pane only, so one
                    // page can give one full placeholder and several short ones.
                    if (IsMasterPane(p, paneId)) {
                        TopicValues placeholder = page;
                        placeholder.EntryMacros = EntryMacroString(p, notify, pageId, templateId);
                        placeholder.Keywords = KeywordString(p, pageId);
                        placeholder.GroupList = GroupList(p, BrowseEntry(browseGroup, browsePosition), pageId);
                        file.Add(placeholder, window, nonScrolling);
                    } else {
                        TopicValues media;
                        // Pane 12 with media element 7 gives "__12_7"; the other values of such a
                        // placeholder stay empty.
                        media.ContextString = "__" + std::to_string(paneId) + "_" +
                                              std::to_string(panes.Fields("Media Element ID").AsLong());
                        file.Add(media, window, nonScrolling);
                    }
                }
            }
        }
        // Closed inside the try block, so that an exception on closing is also reported and gives
        // false.
        file.Close();
        return true;
    } catch (const std::exception& e) {
        notify({kPlaceholderErrorMessage + std::string(e.what()), "Error"});
        return false;
    }
}
