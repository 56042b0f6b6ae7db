/*
 * Adds topics and finds out which names and context strings are still free. AddTopic asks
 * IsContextStringFree and IsTopicNameFree before it touches the Topics cursor, so a refusal leaves
 * no half-made row. FreeContextString repeats the same two tests on numbered candidates until one
 * passes both.
 */
#include "project/AddContent.h"

#include "project/ProjectDatabase.h"

#include <cctype>
#include <string>

namespace {

// Whether a forward-only snapshot of the statement has any row.
bool AnyRow(ProjectDatabase& p, const std::string& sql, const std::string& value)
{
    // The value travels apart from the statement, so a quote in it cannot alter the SQL.
    Recordset rows = p.Db->OpenRecordset(sql, dbOpenSnapshot, dbForwardOnly, {value});
    // Only zero or not zero matters here; a forward-only snapshot need not know its full count
    // yet.
    const bool any = rows.RecordCount() != 0;
    rows.Close();
    return any;
}

}  // namespace

bool IsTopicNameFree(ProjectDatabase& p, const std::string& topicName)
{
    Recordset& topics = p.Topics;
    topics.Index(kTopicNameIndex);
    bool free = false;
    // Seek works on the chosen index, so the primary key is put back on both ways out; later seeks
    // by key would otherwise search topic names.
    try {
        topics.Seek("=", topicName);
        free = topics.NoMatch();
    } catch (...) {
        topics.Index(kPrimaryKeyIndex);
        throw;
    }
    topics.Index(kPrimaryKeyIndex);
    return free;
}

bool IsContextStringFree(ProjectDatabase& p, const std::string& contextString)
{
    const bool inTopics = AnyRow(p, "SELECT * FROM [" + std::string(kTopicsTable) +
                                     "] WHERE UCase([Context String]) = UCase(?)",
                                 contextString);
    const bool inPages = AnyRow(p, "SELECT * FROM [" + std::string(kPageInstancesTable) +
                                    "] WHERE UCase([Context String]) = UCase(?)",
                                contextString);
    return !inTopics && !inPages;
}

std::int32_t AddTopic(ProjectDatabase& p, const std::string& topicName, const std::string& contextString, bool searchable,
                      const std::string& text, std::int32_t nsrPosition)
{
    if (!IsContextStringFree(p, contextString))
        return kContextStringTaken;
    if (!IsTopicNameFree(p, topicName))
        return kTopicNameTaken;

    Recordset& topics = p.Topics;
    topics.AddNew();
    topics.Fields("Topic Name") = topicName;
    topics.Fields("Context String") = contextString;
    topics.Fields("Type") = std::int16_t{1};
    topics.Fields("Searchable") = searchable;
    topics.Fields("Text") = text;
    topics.Fields("NSR Position") = nsrPosition;
    topics.Update();
    topics.Bookmark(topics.LastModified());
    return topics.Fields("Topic ID").AsLong();
}

std::string FreeContextString(ProjectDatabase& p, const std::string& text)
{
    std::string base;
    // "Copper Kettle!" becomes "CopperKettle". The test against 0x80 keeps the bytes of non-ASCII
    // characters out whatever the locale says about them.
    for (unsigned char c : text)
        if (c < 0x80 && (std::isalnum(c) || c == '_'))
            base += static_cast<char>(c);
    // The cut comes before the number is added, so a numbered result can be slightly longer than
    // 200.
    if (base.size() > 200)
        base.resize(200);
    if (base.empty())
        return base;
    for (int n = 1;; ++n) {
        const std::string candidate = n == 1 ? base : base + std::to_string(n);
        // Both tests must pass, so that the result can serve as topic name and context string of
        // the same new topic.
        if (IsContextStringFree(p, candidate) && IsTopicNameFree(p, candidate))
            return candidate;
    }
}
