/*
 * Reads the table of contents and builds the commands that change it. A command first reads each
 * row's id and indent in table order and checks the request against them. A removal or a change of
 * level then writes just the rows it concerns, while an added or moved entry yields a new list of
 * rows that WriteRows lays over the old row ids. Text and page are loaded only for the rows an
 * edit needs them for, so LoadFields must run before those rows are copied or compared. The
 * recorder is told of rows before they are written.
 */
#include "authoring/ContentsEdits.h"

#include "authoring/RowValues.h"
#include "engine/Dao.h"
#include "project/ProjectDatabase.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace {

using rows::Refuse;

constexpr int kDeepest = 255;  // the Indent field is a byte

// Bracketed for use inside SQL; the recorder is given the bare table name instead.
const std::string kToc = std::string("[") + kTableOfContentsTable + "]";

// A row as stored: its row id and its fields as they are (a Null text stays
// Null when the row moves), with the indent read as a number. The edits read
// every row's indent but the text and page only of the rows they rewrite.
struct Row {
    std::int64_t RowId = 0;
    Variant Text;
    Variant PageId;
    // Kept as it was read, so that a Null indent is written back as Null unless the entry really
    // changes level.
    Variant IndentField;
    int Indent = 0;
    std::size_t Was = 0;  // its place before the edit
    bool Loaded = false;  // Text and PageId read
    // Without both texts loaded, two rows count as the same only if they are the same stored row.
    // With both loaded the contents decide, so a place that receives an identical row from
    // elsewhere needs no write.
    bool SameFields(const Row& o) const
    {
        if (!Loaded || !o.Loaded)
            return RowId == o.RowId && IndentField == o.IndentField;
        return Text == o.Text && PageId == o.PageId && IndentField == o.IndentField;
    }
};

// An unchanged level leaves IndentField alone: a Null moved at level 0 stays Null, and SameFields
// sees no change in it.
void SetIndent(Row& row, int indent)
{
    if (indent != row.Indent) {
        row.Indent = indent;
        row.IndentField = Variant(static_cast<std::int32_t>(indent));
    }
}

// Every row in table order; with fields, its text and page too.
std::vector<Row> ReadRows(Database& db, bool fields)
{
    std::vector<Row> rows;
    Recordset rs = db.OpenRecordset(std::string("SELECT rowid AS [Row Key], [Indent]") + (fields ? ", [TOC Text], [Page ID]" : "") +
                                        " FROM " + kToc + " ORDER BY rowid",
                                    dbOpenSnapshot, dbForwardOnly);
    for (; !rs.Eof(); rs.MoveNext()) {
        Row row;
        row.RowId = static_cast<std::int64_t>(rs.Fields(0).Value().AsDouble());
        row.IndentField = rs.Fields(1).Value();
        // A Null indent counts as level 0.
        row.Indent = row.IndentField.IsNull() ? 0 : row.IndentField.AsLong();
        if (fields) {
            row.Text = rs.Fields(2).Value();
            row.PageId = rs.Fields(3).Value();
            row.Loaded = true;
        }
        row.Was = rows.size();
        rows.push_back(std::move(row));
    }
    rs.Close();
    return rows;
}

// Reads the text and page of the rows [from, to).
void LoadFields(Database& db, std::vector<Row>& rows, std::size_t from, std::size_t to)
{
    // An entry added at the end asks for an empty range, and nothing is read then.
    to = std::min(to, rows.size());
    if (from >= to)
        return;
    Recordset rs = db.OpenRecordset("SELECT rowid AS [Row Key], [TOC Text], [Page ID] FROM " + kToc +
                                        " WHERE rowid >= ? AND rowid <= ? ORDER BY rowid",
                                    dbOpenSnapshot, dbForwardOnly, {Variant(rows[from].RowId), Variant(rows[to - 1].RowId)});
    // Both the result and rows ascend by row id, so one pass pairs them. If a row of the range did
    // not come back, it and those after it would stay unloaded, and WriteRows throws rather than
    // write such a row.
    std::size_t i = from;
    for (; !rs.Eof() && i < to; rs.MoveNext()) {
        if (static_cast<std::int64_t>(rs.Fields(0).Value().AsDouble()) != rows[i].RowId)
            continue;
        rows[i].Text = rs.Fields(1).Value();
        rows[i].PageId = rs.Fields(2).Value();
        rows[i].Loaded = true;
        ++i;
    }
    rs.Close();
}

// Needs rows that were read with their fields. A Null text becomes "" and a Null page 0.
std::vector<ContentsEntry> Entries(const std::vector<Row>& rows)
{
    std::vector<ContentsEntry> entries;
    entries.reserve(rows.size());
    for (const Row& row : rows)
        entries.push_back({row.Text.IsNull() ? "" : row.Text.AsString(), row.PageId.IsNull() ? 0 : row.PageId.AsLong(), row.Indent});
    return entries;
}

// One past the last subentry of the row at index, which must exist. With indents 0, 1, 2, 1, 0 the
// row at 1 ends at 3 and the row at 0 ends at 4.
std::size_t End(const std::vector<Row>& rows, std::size_t index)
{
    std::size_t end = index + 1;
    while (end < rows.size() && rows[end].Indent > rows[index].Indent)
        ++end;
    return end;
}


// Places count from 0 in the code but from 1 in the message.
Outcome NoSuchEntry(std::size_t index)
{
    return Refuse("The contents have no entry " + std::to_string(index + 1) + ".");
}

// Whether the row at i keeps the rule (at most one level below the row above
// it, the first at level 0).
bool Nested(const std::vector<Row>& rows, std::size_t i)
{
    return i == 0 ? rows[i].Indent == 0 : rows[i].Indent <= rows[i - 1].Indent + 1;
}

// Writes the rows in their new order over the rows they were: each place
// whose fields change is updated, places beyond the old end are added, places
// beyond the new end go. The order is the row id order, so rows keep their
// row ids and only the places that changed are written.
void WriteRows(Database& db, ChangeRecorder& recorder, const std::vector<Row>& old, const std::vector<Row>& now)
{
    // Contents move between places while the row ids stay put. With ids 10, 20, 30 holding A, B,
    // C, moving C to the front writes C to 10, A to 20 and B to 30.
    const std::size_t common = std::min(old.size(), now.size());
    std::size_t first = 0;
    while (first < common && old[first].SameFields(now[first]))
        ++first;
    std::size_t last = old.size();  // one past the last old row written
    // Equal rows at the end are left out only when no old row goes; with fewer rows now, the old
    // tail is deleted and has to be within the watched range.
    if (old.size() <= now.size())
        while (last > first && now[last - 1].SameFields(old[last - 1]))
            --last;
    // With no old row to rewrite, as when an entry is added at the very end, there is no range of
    // row ids to name, so the table is watched without a condition.
    if (first < last)
        recorder.Watch(kTableOfContentsTable, "rowid >= ? AND rowid <= ?", {Variant(old[first].RowId), Variant(old[last - 1].RowId)});
    else
        recorder.Watch(kTableOfContentsTable);
    // A row is written only with the fields it has.
    for (std::size_t i = first; i < now.size(); ++i)
        if (!now[i].Loaded && (i >= old.size() || !old[i].SameFields(now[i])))
            throw std::logic_error("a contents row was to be written without its fields");
    for (std::size_t i = first; i < common; ++i)
        if (!old[i].SameFields(now[i]))
            db.Execute("UPDATE " + kToc + " SET [TOC Text] = ?, [Page ID] = ?, [Indent] = ? WHERE rowid = ?",
                       {now[i].Text, now[i].PageId, now[i].IndentField, Variant(old[i].RowId)});
    // Inserted first to last, because the row id order is the order of the contents.
    for (std::size_t i = common; i < now.size(); ++i)
        db.Execute("INSERT INTO " + kToc + " ([TOC Text], [Page ID], [Indent]) VALUES (?, ?, ?)",
                   {now[i].Text, now[i].PageId, now[i].IndentField});
    for (std::size_t i = common; i < old.size(); ++i)
        db.Execute("DELETE * FROM " + kToc + " WHERE rowid = ?", {Variant(old[i].RowId)});
}

// Changes the indent of the rows [from, to) by delta, in place.
void ShiftIndent(Database& db, ChangeRecorder& recorder, const std::vector<Row>& rows, std::size_t from, std::size_t to, int delta)
{
    // Checks no limits and leaves rows as they were read: the caller makes sure that no level
    // falls below 0 or passes kDeepest.
    if (from >= to)
        return;
    recorder.Watch(kTableOfContentsTable, "rowid >= ? AND rowid <= ?", {Variant(rows[from].RowId), Variant(rows[to - 1].RowId)});
    for (std::size_t i = from; i < to; ++i)
        db.Execute("UPDATE " + kToc + " SET [Indent] = ? WHERE rowid = ?",
                   {Variant(static_cast<std::int32_t>(rows[i].Indent + delta)), Variant(rows[i].RowId)});
}

// Gives 0 for an empty range.
int DeepestIn(const std::vector<Row>& rows, std::size_t from, std::size_t to)
{
    int deepest = 0;
    for (std::size_t i = from; i < to; ++i)
        deepest = std::max(deepest, rows[i].Indent);
    return deepest;
}

// Runs one edit's body on rows read at that moment, so the places the caller named are checked
// against the table as it is when the edit runs, not as it was when the command was built.
class ContentsCommand : public EditCommand {
public:
    using Body = std::function<Outcome(Database&, ChangeRecorder&, std::vector<Row>&)>;
    ContentsCommand(std::string text, Body body) : EditCommand(std::move(text)), m_body(std::move(body)) {}

protected:
    Outcome Edit(ProjectDatabase& p, ChangeRecorder& recorder) override
    {
        std::vector<Row> rows = ReadRows(*p.Db, false);
        return m_body(*p.Db, recorder, rows);
    }

private:
    // Runs after the function that built it has returned, so the bodies capture their arguments by
    // value.
    Body m_body;
};

}  // namespace

std::vector<ContentsEntry> ReadContents(ProjectDatabase& p)
{
    return Entries(ReadRows(*p.Db, true));
}

std::map<std::int32_t, std::string> ContentsPageNames(ProjectDatabase& p)
{
    std::map<std::int32_t, std::string> names;
    // A page that the contents name but the page table lacks gets no item in the map, so a lookup
    // by an entry's page can come up empty.
    Recordset rs = p.Db->OpenRecordset("SELECT [Page ID], [Context String] FROM [" + std::string(kPageInstancesTable) +
                                           "] WHERE [Page ID] IN (SELECT [Page ID] FROM " + kToc + ")",
                                       dbOpenSnapshot, dbForwardOnly);
    for (; !rs.Eof(); rs.MoveNext())
        names.emplace(rs.Fields(0).AsLong(), rs.Fields(1).IsNull() ? std::string() : rs.Fields(1).AsString());
    rs.Close();
    return names;
}

// The same walk as End, for the entries a caller holds; index must name one of them.
std::size_t SubtreeEnd(const std::vector<ContentsEntry>& entries, std::size_t index)
{
    std::size_t end = index + 1;
    while (end < entries.size() && entries[end].Indent > entries[index].Indent)
        ++end;
    return end;
}

// Walks up past the deeper rows, which belong to the sibling above. With indents 0, 1, 2, 1 the
// entry at 3 skips 2 and gets the place before 1. A shallower row met first is the parent, so
// there is no sibling above.
std::optional<ContentsPlace> PlaceAbove(const std::vector<ContentsEntry>& entries, std::size_t index)
{
    if (index >= entries.size())
        return std::nullopt;
    const int level = entries[index].Indent;
    // The test comes before the decrement, so the walk starts at index - 1 and index 0 never
    // enters the loop.
    for (std::size_t j = index; j-- > 0;) {
        if (entries[j].Indent < level)
            return std::nullopt;
        if (entries[j].Indent == level)
            return ContentsPlace{j, level};
    }
    return std::nullopt;
}

// The sibling below, if there is one, starts where the entry's own subentries end, and the new
// place is after that sibling's subentries. With indents 0, 1, 0, 1, 1 the entry at 0 finds its
// sibling at 2 and gets Before 5.
std::optional<ContentsPlace> PlaceBelow(const std::vector<ContentsEntry>& entries, std::size_t index)
{
    if (index >= entries.size())
        return std::nullopt;
    const std::size_t next = SubtreeEnd(entries, index);
    if (next >= entries.size() || entries[next].Indent != entries[index].Indent)
        return std::nullopt;
    // Before counts places with the entry still in the list, as MoveInContents expects.
    return ContentsPlace{SubtreeEnd(entries, next), entries[index].Indent};
}

std::unique_ptr<EditCommand> AddToContents(std::int32_t pageId, int after)
{
    return std::make_unique<ContentsCommand>("Add to Contents", [pageId, after](Database& db, ChangeRecorder& recorder,
                                                                                std::vector<Row>& rows) {
        if (after != kContentsEnd && (after < 0 || static_cast<std::size_t>(after) >= rows.size()))
            return NoSuchEntry(static_cast<std::size_t>(after));
        Recordset page = db.OpenRecordset("SELECT [Title], [Context String] FROM [" + std::string(kPageInstancesTable) +
                                              "] WHERE [Page ID] = ?",
                                          dbOpenSnapshot, dbForwardOnly, {pageId});
        if (page.Eof()) {
            page.Close();
            return Refuse("The page " + std::to_string(pageId) + " is not in the title.");
        }
        // A title that is empty or only spaces and tabs would give a blank entry, so the context
        // string stands in for it.
        std::string text = page.Fields(0).IsNull() ? "" : page.Fields(0).AsString();
        if (text.find_first_not_of(" \t") == std::string::npos)
            text = page.Fields(1).IsNull() ? "" : page.Fields(1).AsString();
        page.Close();

        Row added;
        added.Text = Variant(text);
        added.PageId = Variant(pageId);
        std::size_t at = rows.size();
        int indent = 0;
        if (after != kContentsEnd) {
            // With indents 0, 1, 0 and after 0, the new entry goes to place 1; the row there is
            // deeper, so the entry takes level 1 and becomes the first subentry. After 2 it goes
            // to place 3, at level 0.
            at = static_cast<std::size_t>(after) + 1;
            indent = rows[at - 1].Indent;
            if (at < rows.size() && rows[at].Indent > indent)
                indent = rows[at].Indent;  // its first subentry
        }
        added.Indent = indent;
        added.IndentField = Variant(static_cast<std::int32_t>(indent));
        added.Loaded = true;
        LoadFields(db, rows, at, rows.size());  // the rows that move down one place
        // Copied once the fields are loaded, so that the old and the new list both carry them into
        // WriteRows.
        std::vector<Row> now = rows;
        now.insert(now.begin() + static_cast<std::ptrdiff_t>(at), added);
        WriteRows(db, recorder, rows, now);
        return Outcome();
    });
}

std::unique_ptr<EditCommand> SetContentsText(std::size_t index, const std::string& text)
{
    return std::make_unique<ContentsCommand>("Rename Contents Entry", [index, text](Database& db, ChangeRecorder& recorder,
                                                                                    std::vector<Row>& rows) {
        if (index >= rows.size())
            return NoSuchEntry(index);
        if (text.find_first_not_of(" \t") == std::string::npos)
            return Refuse("A contents entry needs a text.");
        LoadFields(db, rows, index, index + 1);
        // The same text returns before anything is watched or written, so the command has no
        // change to keep for undo.
        if (!rows[index].Text.IsNull() && rows[index].Text.AsString() == text)
            return Outcome();
        recorder.Watch(kTableOfContentsTable, "rowid = ?", {Variant(rows[index].RowId)});
        db.Execute("UPDATE " + kToc + " SET [TOC Text] = ? WHERE rowid = ?", {text, Variant(rows[index].RowId)});
        return Outcome();
    });
}

std::unique_ptr<EditCommand> RemoveFromContents(std::size_t index)
{
    return std::make_unique<ContentsCommand>("Remove from Contents", [index](Database& db, ChangeRecorder& recorder,
                                                                             std::vector<Row>& rows) {
        if (index >= rows.size())
            return NoSuchEntry(index);
        // Every subentry moves up, not just the direct ones: removing the first of 0, 1, 2, 1
        // leaves 0, 1, 0. The first subentry takes the level of the removed entry, so it fits
        // under the row above wherever that entry did.
        ShiftIndent(db, recorder, rows, index + 1, End(rows, index), -1);
        recorder.Watch(kTableOfContentsTable, "rowid = ?", {Variant(rows[index].RowId)});
        db.Execute("DELETE * FROM " + kToc + " WHERE rowid = ?", {Variant(rows[index].RowId)});
        return Outcome();
    });
}

std::unique_ptr<EditCommand> MoveInContents(std::size_t index, std::size_t before, int indent)
{
    return std::make_unique<ContentsCommand>("Move in Contents", [=](Database& db, ChangeRecorder& recorder,
                                                                     std::vector<Row>& rows) {
        if (index >= rows.size())
            return NoSuchEntry(index);
        if (before > rows.size())
            return NoSuchEntry(before);
        const std::size_t end = End(rows, index);
        // The entry's own place and the place right after its subentries are allowed: the order
        // stays the same and only the level may change.
        if (before > index && before < end)
            return Refuse("An entry cannot go among its own subentries.");
        // The subentries shift by the same amount, so the deepest of them is what must fit: an
        // entry at 2 whose deepest subentry is at 4, taken to level 0, shifts by -2 and that
        // subentry ends at 2. None can fall below 0, since they are deeper than the entry.
        const int delta = indent - rows[index].Indent;
        if (indent < 0 || DeepestIn(rows, index, end) + delta > kDeepest)
            return Refuse("The entry cannot go to level " + std::to_string(indent) + ".");

        // The rows between the entry's place and the new one change places.
        LoadFields(db, rows, std::min(index, before), std::max(end, before));
        // Taken after LoadFields, so that the moved rows bring their text and page along.
        std::vector<Row> block(rows.begin() + static_cast<std::ptrdiff_t>(index), rows.begin() + static_cast<std::ptrdiff_t>(end));
        for (Row& row : block)
            SetIndent(row, row.Indent + delta);
        std::vector<Row> now(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(index));
        now.insert(now.end(), rows.begin() + static_cast<std::ptrdiff_t>(end), rows.end());
        // The block is already out of now, so a place beyond it moves back by the block's length:
        // for a block at 1 and 2 and before 5, the place is 5 - 2 = 3.
        const std::size_t at = before <= index ? before : before - (end - index);
        now.insert(now.begin() + static_cast<std::ptrdiff_t>(at), block.begin(), block.end());

        // Only the block's first row is checked, since its other rows keep their levels relative
        // to each other. The gap left behind needs no check: the row after the block was no deeper
        // than the moved entry, so it fits wherever that entry did.
        if (!Nested(now, at))
            return Refuse(at == 0 ? "The first entry of the contents stays at the top level."
                                  : "The entry cannot go there: it would be more than one level below the entry above it.");
        // The entry after the moved ones must hang below them as it did
        // below the one it followed (a place that was out of step before
        // stays as it was).
        const std::size_t next = at + block.size();
        // With indents 0, 1, 2, an entry put at level 0 right before the 2 would leave that row
        // two levels below it, and the move is refused.
        if (next < now.size() && !Nested(now, next)) {
            const std::size_t was = now[next].Was;
            if (Nested(rows, was))
                return Refuse("The entry cannot go there: the entry after it would be left more than one level below it.");
        }
        WriteRows(db, recorder, rows, now);
        return Outcome();
    });
}

std::unique_ptr<EditCommand> IndentInContents(std::size_t index)
{
    return std::make_unique<ContentsCommand>("Indent", [index](Database& db, ChangeRecorder& recorder, std::vector<Row>& rows) {
        if (index >= rows.size())
            return NoSuchEntry(index);
        if (index == 0)
            return Refuse("The first entry of the contents stays at the top level.");
        // Compared before the change: an entry level with the one above it may go one deeper,
        // while one already below it may not.
        if (rows[index].Indent > rows[index - 1].Indent)
            return Refuse("An entry goes at most one level below the entry above it.");
        const std::size_t end = End(rows, index);
        // The deepest subentry moves too, so it decides whether there is room for another level.
        if (DeepestIn(rows, index, end) >= kDeepest)
            return Refuse("The entry cannot go deeper.");
        ShiftIndent(db, recorder, rows, index, end, +1);
        return Outcome();
    });
}

std::unique_ptr<EditCommand> OutdentInContents(std::size_t index)
{
    return std::make_unique<ContentsCommand>("Outdent", [index](Database& db, ChangeRecorder& recorder, std::vector<Row>& rows) {
        if (index >= rows.size())
            return NoSuchEntry(index);
        if (rows[index].Indent <= 0)
            return Refuse("The entry is at the top level already.");
        // The siblings that follow stay where they are and may become subentries: outdenting the
        // middle one of 0, 1, 1 gives 0, 0, 1, and the last entry now belongs to it.
        ShiftIndent(db, recorder, rows, index, End(rows, index), -1);
        return Outcome();
    });
}
