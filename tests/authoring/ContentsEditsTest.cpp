// The contents edits and the new search group on the wizard's title with a
// small Table of Contents: each edit checked by the rows it leaves, undone to
// exactly the rows before (row ids included) and redone to exactly the rows
// after, the relations holding each time; refusals leave every row as it was.
#include "TitleFixture.h"
#include "authoring/ContentsEdits.h"
#include "authoring/GroupEdits.h"
#include "authoring/NavigatorLists.h"
#include "authoring/PageEdits.h"
#include "engine/Dao.h"

#include <functional>
#include <memory>

namespace {

// Holds the ids of the wizard's three pages and the two ways an edit is tried: DoUndoRedo for one
// that must succeed, ExpectRefused for one that must fail. Both leave the rows as they found them,
// so many cases can run in turn on one seeded title.
class ContentsEditsTest : public WizardTitle {
protected:
    void SetUp() override
    {
        WizardTitle::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the page ids would be read from a title that may not be open.
        if (HasFatalFailure())
            return;
        home = PageId("homepage");
        item1 = PageId("Item1");
        item2 = PageId("Item2");
    }
    // The contents below, as Contents() writes them.
    void Seed()
    {
        // The rows go straight into the database and not through title.Do, so they are no edit in
        // the history and an undo in a test cannot take them away.
        Database& db = *title.Project().Db;
        const struct {
            // Each row's depth is only its indent: an entry belongs to the nearest one above it
            // with a smaller indent, so Wool/2 is under Blankets/1, which is under Products/0.
            // Page 0 makes Products a heading that opens no page.
            const char* text;
            std::int32_t page;
            int indent;
        } rows[] = {{"Welcome", home, 0}, {"Products", 0, 0}, {"Kettles", item1, 1}, {"Blankets", item2, 1},
                    {"Wool", item2, 2},   {"More", home, 0},  {"Deep", item1, 1}};
        for (const auto& r : rows)
            db.Execute("INSERT INTO [Table of Contents] ([TOC Text], [Page ID], [Indent]) VALUES (?, ?, ?)",
                       {std::string(r.text), r.page, r.indent});
        // A failure here leaves only Seed, which is why the tests that call it check
        // HasFatalFailure straight afterwards.
        ASSERT_EQ(Contents(), "Welcome/0 Products/0 Kettles/1 Blankets/1 Wool/2 More/0 Deep/1");
    }
    // The rows in table order: text/indent, the page checked beside them.
    std::string Contents() const
    {
        // Order by rowid is the order of the contents, so an edit that puts an entry in the middle
        // has to show in the row ids too. A row whose text is Null would come out without its
        // indent, since joining Null to a string gives Null in SQL.
        std::string all;
        for (const std::string& line : Lines(Sql("SELECT \"TOC Text\" || '/' || Indent FROM \"Table of Contents\" ORDER BY rowid")))
            all += (all.empty() ? "" : " ") + line;
        return all;
    }
    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // Does the edit, then undoes and redoes it, comparing every row.
    void DoUndoRedo(std::unique_ptr<EditCommand> command, const std::string& expected)
    {
        const std::string before = Dump();
        // The command is moved into title.Do on the next line, so its text has to be taken first
        // for the messages.
        const std::string what = command->Text();
        const Outcome outcome = title.Do(std::move(command));
        ASSERT_TRUE(outcome.Ok()) << outcome.Failure()->text;
        EXPECT_EQ(Contents(), expected) << what;
        ExpectRelationsHold("after " + what);
        const std::string after = Dump();
        ASSERT_TRUE(title.Undo().Ok());
        EXPECT_EQ(Dump(), before) << "undo of " << what;
        ExpectRelationsHold("after the undo of " + what);
        ASSERT_TRUE(title.Redo().Ok());
        EXPECT_EQ(Dump(), after) << "redo of " << what;
        ASSERT_TRUE(title.Undo().Ok());
    }
    // Tries an edit that must fail. The mention need only be a part of the refusal's text; the
    // dump and the length of the history must both stay as they were.
    void ExpectRefused(std::unique_ptr<EditCommand> command, const std::string& mention)
    {
        const std::string before = Dump();
        const std::size_t edits = title.History().Count();
        const Outcome outcome = title.Do(std::move(command));
        // Has to stop the helper, as the next line reads the failure, which an edit that succeeded
        // would not have.
        ASSERT_FALSE(outcome.Ok()) << mention;
        EXPECT_NE(outcome.Failure()->text.find(mention), std::string::npos) << outcome.Failure()->text;
        EXPECT_EQ(Dump(), before);
        EXPECT_EQ(title.History().Count(), edits);
    }

    std::int32_t home = 0;
    std::int32_t item1 = 0;
    std::int32_t item2 = 0;
};

}  // namespace

TEST_F(ContentsEditsTest, EachEditLeavesTheRowsInOrderAndUndoAndRedoGiveBackExactlyTheRows)
{
    Seed();
    ASSERT_FALSE(HasFatalFailure());
    // The edit is a function and not a finished command, because a command is moved into the title
    // when it is done and could not be moved out of a const table.
    struct Case {
        const char* what;
        std::function<std::unique_ptr<EditCommand>()> edit;
        // What Contents() must give after the edit. In a move, the place is counted in the rows as
        // they stand before it: moving entry 3 before 6 at level 1 takes Blankets and Wool out and
        // sets them above Deep, under More. Subentries shift by as many levels as their entry:
        // with Blankets going from 1 to 2, Wool goes from 2 to 3.
        const char* contents;
    };
    // Entries: 0 Welcome, 1 Products, 2 Kettles, 3 Blankets, 4 Wool, 5 More, 6 Deep.
    const Case cases[] = {
        {"add after a leaf", [&] { return AddToContents(item2, 0); }, "Welcome/0 Item2/0 Products/0 Kettles/1 Blankets/1 Wool/2 More/0 Deep/1"},
        {"add after a heading: its first subentry", [&] { return AddToContents(item2, 1); },
         "Welcome/0 Products/0 Item2/1 Kettles/1 Blankets/1 Wool/2 More/0 Deep/1"},
        {"add after a subentry", [&] { return AddToContents(home, 4); },
         "Welcome/0 Products/0 Kettles/1 Blankets/1 Wool/2 Home Page/2 More/0 Deep/1"},
        {"add at the end", [&] { return AddToContents(item1, kContentsEnd); },
         "Welcome/0 Products/0 Kettles/1 Blankets/1 Wool/2 More/0 Deep/1 Item1/0"},
        {"rename an entry", [] { return SetContentsText(1, "Our products"); },
         "Welcome/0 Our products/0 Kettles/1 Blankets/1 Wool/2 More/0 Deep/1"},
        {"remove a leaf", [] { return RemoveFromContents(2); }, "Welcome/0 Products/0 Blankets/1 Wool/2 More/0 Deep/1"},
        {"remove a heading: its subentries move up", [] { return RemoveFromContents(1); },
         "Welcome/0 Kettles/0 Blankets/0 Wool/1 More/0 Deep/1"},
        {"remove the last", [] { return RemoveFromContents(6); }, "Welcome/0 Products/0 Kettles/1 Blankets/1 Wool/2 More/0"},
        {"move a heading with its subentries to the top", [] { return MoveInContents(1, 0, 0); },
         "Products/0 Kettles/1 Blankets/1 Wool/2 Welcome/0 More/0 Deep/1"},
        {"move a heading with its subentries to the end", [] { return MoveInContents(1, 7, 0); },
         "Welcome/0 More/0 Deep/1 Products/0 Kettles/1 Blankets/1 Wool/2"},
        {"move an entry under another heading", [] { return MoveInContents(3, 6, 1); },
         "Welcome/0 Products/0 Kettles/1 More/0 Blankets/1 Wool/2 Deep/1"},
        {"move an entry in place one level deeper", [] { return MoveInContents(3, 3, 2); },
         "Welcome/0 Products/0 Kettles/1 Blankets/2 Wool/3 More/0 Deep/1"},
        {"move the first entry below another as its subentry", [] { return MoveInContents(0, 3, 1); },
         "Products/0 Kettles/1 Welcome/1 Blankets/1 Wool/2 More/0 Deep/1"},
        {"indent with the subentries", [] { return IndentInContents(3); },
         "Welcome/0 Products/0 Kettles/1 Blankets/2 Wool/3 More/0 Deep/1"},
        {"indent a top-level entry", [] { return IndentInContents(1); },
         "Welcome/0 Products/1 Kettles/2 Blankets/2 Wool/3 More/0 Deep/1"},
        {"outdent with the subentries", [] { return OutdentInContents(3); },
         "Welcome/0 Products/0 Kettles/1 Blankets/0 Wool/1 More/0 Deep/1"},
        {"outdent the deepest", [] { return OutdentInContents(4); },
         "Welcome/0 Products/0 Kettles/1 Blankets/1 Wool/1 More/0 Deep/1"},
    };
    // No case builds on the one before it, since DoUndoRedo ends with the seeded rows; the indexes
    // in the table therefore hold for each case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DoUndoRedo(c.edit(), c.contents);
    }
    // A new entry opens its page under the page's title.
    ASSERT_TRUE(title.Do(AddToContents(item2, 0)).Ok());
    // Added after entry 0, the new row is the second one, which an offset of 1 picks.
    EXPECT_EQ(Rows("SELECT \"TOC Text\", \"Page ID\" FROM \"Table of Contents\" ORDER BY rowid LIMIT 1 OFFSET 1"),
              "Item2|" + std::to_string(item2) + "\n");
    // Moving keeps each row's fields as they were, a Null text too.
    title.Project().Db->Execute("UPDATE [Table of Contents] SET [TOC Text] = Null WHERE [TOC Text] = 'Wool'");
    // Rows ends its answer with a line feed; it is cut off below so that the indent can be joined
    // to the page id.
    const std::string wool = Rows("SELECT \"Page ID\" FROM \"Table of Contents\" WHERE \"TOC Text\" IS NULL");
    ASSERT_TRUE(title.Do(MoveInContents(2, 0, 0)).Ok());
    // Entry 2 is Products now that Item2 stands before it. Wool moves along as part of its subtree
    // and stays at level 2, because Products goes from level 0 to level 0.
    EXPECT_EQ(Rows("SELECT \"Page ID\", Indent FROM \"Table of Contents\" WHERE \"TOC Text\" IS NULL"), wool.substr(0, wool.size() - 1) + "|2\n");
    // Seven seeded rows and the one added above: the move neither loses nor doubles a row.
    EXPECT_EQ(Rows("SELECT Count(*) FROM \"Table of Contents\""), "8\n");
}

// An edit that changes nothing succeeds but adds no step to the history, so an undo after it takes
// back the last real change.
TEST_F(ContentsEditsTest, AnEmptyContentsTakesItsFirstEntryAndEditsThatChangeNothingAreNotKept)
{
    ASSERT_EQ(Contents(), "");  // the wizard writes no contents
    DoUndoRedo(AddToContents(item1, kContentsEnd), "Item1/0");
    ASSERT_TRUE(title.Do(AddToContents(item1, kContentsEnd)).Ok());
    const std::size_t edits = title.History().Count();
    ASSERT_TRUE(title.Do(MoveInContents(0, 0, 0)).Ok());
    // Place 1 is right behind entry 0 itself, so this too leaves the only entry where it is.
    ASSERT_TRUE(title.Do(MoveInContents(0, 1, 0)).Ok());
    EXPECT_EQ(title.History().Count(), edits);
}

TEST_F(ContentsEditsTest, RefusalsSayWhyAndLeaveEveryRow)
{
    Seed();
    ASSERT_FALSE(HasFatalFailure());
    struct Case {
        std::function<std::unique_ptr<EditCommand>()> edit;
        const char* mention;
    };
    // Indexes count from 0 but the messages count from 1, so index 7 of the seven entries is "no
    // entry 8". As a place to move to, 7 is still good, being the end, and 8 is the first that is
    // refused. Moving Deep before Wool at level 0 fails for the sake of Wool, which at level 2
    // would then follow an entry at level 0.
    const Case cases[] = {
        {[] { return AddToContents(9999, 0); }, "page 9999 is not in the title"},
        {[&] { return AddToContents(item1, 7); }, "no entry 8"},
        {[] { return RemoveFromContents(7); }, "no entry 8"},
        {[] { return MoveInContents(7, 0, 0); }, "no entry 8"},
        {[] { return MoveInContents(0, 8, 0); }, "no entry 9"},
        {[] { return MoveInContents(1, 3, 1); }, "among its own subentries"},
        {[] { return MoveInContents(1, 0, 1); }, "first entry of the contents stays at the top level"},
        {[] { return MoveInContents(2, 6, 2); }, "more than one level below the entry above it"},
        {[] { return MoveInContents(6, 4, 0); }, "the entry after it would be left"},
        {[] { return MoveInContents(3, 3, -1); }, "level -1"},
        {[] { return IndentInContents(0); }, "first entry of the contents stays at the top level"},
        {[] { return IndentInContents(4); }, "at most one level below the entry above it"},
        {[] { return IndentInContents(9); }, "no entry 10"},
        {[] { return OutdentInContents(5); }, "at the top level already"},
        {[] { return SetContentsText(1, " "); }, "needs a text"},
        {[] { return SetContentsText(7, "x"); }, "no entry 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mention);
        ExpectRefused(c.edit(), c.mention);
    }
    // Taken once, refused the second time: the entry above is no deeper.
    ASSERT_TRUE(title.Do(IndentInContents(3)).Ok());
    // Blankets is now at level 2 under Kettles at level 1; a further step would make it 3, two
    // levels below the entry above.
    ExpectRefused(IndentInContents(3), "at most one level");
    ExpectRelationsHold("after the refusals");
}

// The places come from the entries as read and are then given to MoveInContents, so both must
// count them the same way.
TEST_F(ContentsEditsTest, TheKeyboardPlacesSwapAnEntryWithItsSibling)
{
    Seed();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<ContentsEntry> entries = ReadContents(title.Project());
    ASSERT_EQ(entries.size(), 7u);
    EXPECT_EQ(entries[2], (ContentsEntry{"Kettles", item1, 1}));
    // The end is the index just past the last subentry: Products covers 1 to 4, which gives 5. For
    // the last entry it is the number of entries.
    EXPECT_EQ(SubtreeEnd(entries, 1), 5u);
    EXPECT_EQ(SubtreeEnd(entries, 6), 7u);
    // No place means there is no sibling on that side under the same parent, or no such entry.
    struct Case {
        std::size_t index;
        std::optional<ContentsPlace> above;
        std::optional<ContentsPlace> below;
    };
    // A place above is the start of the sibling before, and a place below is the end of the
    // sibling's whole subtree. More (5) goes above Products at 1 and not above Wool at 4, and
    // Products (1) goes to 7, past More and Deep. Index 7 is past the last entry and gives
    // neither.
    const Case cases[] = {
        {0, std::nullopt, ContentsPlace{5, 0}},      // Welcome below Products and its subentries
        {1, ContentsPlace{0, 0}, ContentsPlace{7, 0}},
        {2, std::nullopt, ContentsPlace{5, 1}},      // Kettles after Blankets and Wool
        {3, ContentsPlace{2, 1}, std::nullopt},
        {4, std::nullopt, std::nullopt},             // Wool is an only child
        {5, ContentsPlace{1, 0}, std::nullopt},
        {6, std::nullopt, std::nullopt},
        {7, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(PlaceAbove(entries, c.index), c.above);
        EXPECT_EQ(PlaceBelow(entries, c.index), c.below);
    }
    // The place below, taken, gives the swap.
    const ContentsPlace below = *PlaceBelow(entries, 2);
    // The place is entry 5 at level 1, counted with Kettles still at 2, so Kettles lands behind
    // Wool and before More.
    DoUndoRedo(MoveInContents(2, below.Before, below.Indent), "Welcome/0 Products/0 Blankets/1 Wool/2 Kettles/1 More/0 Deep/1");
}

TEST_F(ContentsEditsTest, ANewSearchGroupIsListedAndUndoneAndANameIsTakenOnce)
{
    // The contents stay empty, as this test seeds none; the new group shows only in the dumps that
    // are compared.
    DoUndoRedo(std::make_unique<NewSearchGroupCommand>("Kitchen"), "");
    // The title takes ownership of the command. The plain pointer is kept to ask for the group's
    // id afterwards, which relies on the title still holding the command after the edit.
    auto* made = new NewSearchGroupCommand("Kitchen");
    ASSERT_TRUE(title.Do(std::unique_ptr<EditCommand>(made)).Ok());
    EXPECT_EQ(Rows("SELECT \"Group ID\", \"Group Name\" FROM \"Search Groups\""), std::to_string(made->GroupId()) + "|Kitchen\n");
    // Names that differ only in case count as the same.
    ExpectRefused(std::make_unique<NewSearchGroupCommand>("KITCHEN"), "named \"KITCHEN\" already");
    ExpectRefused(std::make_unique<NewSearchGroupCommand>(" "), "needs a name");
    auto* second = new NewSearchGroupCommand("Garden");
    ASSERT_TRUE(title.Do(std::unique_ptr<EditCommand>(second)).Ok());
    EXPECT_EQ(second->GroupId(), made->GroupId() + 1);

    // Item2 is entered before Item1, yet the list below gives Item1 first: the pages do not come
    // in the order of their rows.
    title.Project().Db->Execute("INSERT INTO [Search Group Lookup] ([Group ID], [Page ID]) VALUES (?, ?)",
                                {second->GroupId(), item2});
    title.Project().Db->Execute("INSERT INTO [Search Group Lookup] ([Group ID], [Page ID]) VALUES (?, ?)",
                                {second->GroupId(), item1});
    const std::vector<GroupPages> groups = ReadSearchGroups(title.Project());
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].Name, "Kitchen");
    EXPECT_TRUE(groups[0].Pages.empty());
    EXPECT_EQ(groups[1].Pages, (std::vector<PageRef>{{item1, "Item1"}, {item2, "Item2"}}));
    // Read a group at a time, as the list does when a group is opened.
    const std::vector<GroupPages> names = ReadSearchGroupNames(title.Project());
    ASSERT_EQ(names.size(), 2u);
    // The names and the pages read one group at a time must agree with what the full read gave for
    // the same group.
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(names[i].Name, groups[i].Name);
        EXPECT_EQ(ReadSearchGroupPages(title.Project(), names[i].GroupId), groups[i].Pages);
    }
}

// Rows are written directly to set up states the lists must cope with, such as a group id that
// names no group.
TEST_F(ContentsEditsTest, TheBrowseAndKeywordListsFollowTheirOrders)
{
    Database& db = *title.Project().Db;
    db.Execute("INSERT INTO [Browse Groups] ([Group ID], [Group Name]) VALUES (1, 'Kitchen')");
    db.Execute("INSERT INTO [Browse Groups] ([Group ID], [Group Name]) VALUES (2, 'Bedroom')");
    // The positions run against the order of the pages, Item2 first and Item1 second, so the
    // expected list can only come from the position.
    db.Execute("UPDATE [Page Instances] SET [Browse Group ID] = 1, [Browse Group Position] = 2 WHERE [Page ID] = ?", {item1});
    db.Execute("UPDATE [Page Instances] SET [Browse Group ID] = 1, [Browse Group Position] = 1 WHERE [Page ID] = ?", {item2});
    // A page whose group does not exist must not vanish from the lists; it is expected among the
    // ungrouped pages.
    db.Execute("UPDATE [Page Instances] SET [Browse Group ID] = 7 WHERE [Page ID] = ?", {home});  // a group not there
    std::vector<PageRef> ungrouped;
    const std::vector<GroupPages> browse = ReadBrowseGroups(title.Project(), &ungrouped);
    ASSERT_EQ(browse.size(), 2u);
    // Kitchen is first although Bedroom comes before it in the alphabet, so the groups are not
    // sorted by name.
    EXPECT_EQ(browse[0].Pages, (std::vector<PageRef>{{item2, "Item2"}, {item1, "Item1"}}));
    EXPECT_TRUE(browse[1].Pages.empty());
    EXPECT_EQ(ungrouped, (std::vector<PageRef>{{home, "Home Page"}}));
    const std::vector<GroupPages> browseNames = ReadBrowseGroupNames(title.Project());
    ASSERT_EQ(browseNames.size(), 2u);
    for (std::size_t i = 0; i < browseNames.size(); ++i)
        EXPECT_EQ(ReadBrowseGroupPages(title.Project(), browseNames[i].GroupId), browse[i].Pages) << browseNames[i].Name;
    // Group id 0 asks for the pages without a group, and the page with the missing group 7 has to
    // be among them here too.
    EXPECT_EQ(ReadBrowseGroupPages(title.Project(), 0), ungrouped);

    db.Execute("INSERT INTO [Keyword Groups] ([Group ID], [Group Name]) VALUES (1, 'Products')");
    db.Execute("INSERT INTO [Keyword Groups] ([Group ID], [Group Name]) VALUES (2, 'Colours')");
    // The rows hold a keyword in two spellings, one row twice over, and one keyword of a group 9
    // that does not exist.
    const struct {
        std::int32_t page;
        int group;
        const char* keyword;
    } lookups[] = {{item2, 1, "kettle"}, {item1, 1, "Kettle"}, {item2, 1, "blanket"}, {item2, 1, "kettle"}, {item1, 9, "lost"}};
    for (const auto& k : lookups)
        db.Execute("INSERT INTO [Keyword Lookup] ([Page ID], [Group ID], [Keyword]) VALUES (?, ?, ?)",
                   {k.page, k.group, std::string(k.keyword)});
    const std::vector<KeywordGroupEntry> keywords = ReadKeywordGroups(title.Project());
    ASSERT_EQ(keywords.size(), 2u);
    // Four rows of group 1 come down to two keywords: "kettle" and "Kettle" are one, and its page
    // Item2, entered twice, is listed once. "blanket" comes first although it was entered after
    // them.
    ASSERT_EQ(keywords[0].Keywords.size(), 2u);
    EXPECT_EQ(keywords[0].Keywords[0].Keyword, "blanket");
    EXPECT_EQ(keywords[0].Keywords[0].Pages, (std::vector<PageRef>{{item2, "Item2"}}));
    EXPECT_EQ(keywords[0].Keywords[1].Pages, (std::vector<PageRef>{{item1, "Item1"}, {item2, "Item2"}}));
    // A group without keywords is still listed, and "lost" of group 9 turns up in neither group.
    EXPECT_TRUE(keywords[1].Keywords.empty());
    // Read a group at a time, as the list does when a group is opened.
    const std::vector<KeywordGroupEntry> names = ReadKeywordGroupNames(title.Project());
    ASSERT_EQ(names.size(), 2u);
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(names[i].Name, keywords[i].Name);
        const std::vector<KeywordPages> one = ReadKeywords(title.Project(), names[i].GroupId);
        // The inner loop indexes both lists by the size of one, so the sizes must be equal before
        // it starts.
        ASSERT_EQ(one.size(), keywords[i].Keywords.size());
        for (std::size_t k = 0; k < one.size(); ++k)
            EXPECT_EQ(one[k].Pages, keywords[i].Keywords[k].Pages) << one[k].Keyword;
    }
}
