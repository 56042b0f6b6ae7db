// The properties of a page on the wizard's title: search group membership
// and on-entry commands done, undone and redone row for row; refusals that
// leave every row as it was; the context string check made as the author
// types, held against the rename edit itself; what the panel reads.
#include "TitleFixture.h"
#include "authoring/Jumps.h"
#include "authoring/PageEdits.h"
#include "authoring/PageProperties.h"
#include "engine/Dao.h"
#include "titlebuild/TopicLookups.h"

#include <memory>

namespace {

// Each test starts from a wizard title with two pages looked up and a few groups added. Do() runs
// an edit that must succeed and change something, and files a dump of the result under the history
// index; ExpectRefused() runs one that must fail and compares the dumps before and after. The undo
// and redo loops then look up the dump for the index they have reached.
class PagePropertiesTest : public WizardTitle {
protected:
    void SetUp() override
    {
        WizardTitle::SetUp();
        // A fatal assertion in the base SetUp() leaves only that function, so without this check
        // the lines below would go on with a half-made fixture.
        if (HasFatalFailure())
            return;
        item1 = PageId("Item1");
        item2 = PageId("Item2");
        ASSERT_NE(item1, 0);
        ASSERT_NE(item2, 0);
        // Two search groups and a keyword group, as the navigator makes them.
        Database& db = *title.Project().Db;
        // Written straight to the tables, not through title.Do(), so the history stays empty and
        // undoing everything still leaves these groups in place.
        db.Execute("INSERT INTO [Search Groups] ([Group ID], [Group Name]) VALUES (1, 'Kitchen'), (2, 'Garden')");
        db.Execute("INSERT INTO [Keyword Groups] ([Group ID], [Group Name], [PXTag]) VALUES (1, 'Products', 'K')");
        ExpectRelationsHold("the fixture");
    }
    // Needs the starting dump in states before the first call: the history index counts from 0
    // edits, and the new dump is compared with the one before it.
    void Do(std::unique_ptr<EditCommand> command)
    {
        // Read before the move, since the command is handed over to the title and the messages
        // below still need its name.
        const std::string text = command->Text();
        const Outcome outcome = title.Do(std::move(command));
        ASSERT_TRUE(outcome.Ok()) << text << ": " << (outcome.Failure() ? outcome.Failure()->text : "");
        ExpectRelationsHold("after " + text);
        // Cuts the list to the states before this edit, so that the pushed dump lands at the
        // history index. After the third edit the index is 3: entries 0 to 2 stay and the new dump
        // becomes states[3].
        states.resize(title.History().Index());
        states.push_back(Dump());
        EXPECT_NE(states.back(), states[states.size() - 2]) << text << " changed nothing";
    }
    void ExpectRefused(std::unique_ptr<EditCommand> command, const std::string& mention)
    {
        const std::string before = Dump();
        const std::size_t edits = title.History().Count();
        const Outcome outcome = title.Do(std::move(command));
        // Stops here if the edit went through, because the next line dereferences the failure.
        ASSERT_FALSE(outcome.Ok()) << mention;
        EXPECT_NE(outcome.Failure()->text.find(mention), std::string::npos) << outcome.Failure()->text;
        EXPECT_EQ(Dump(), before);
        EXPECT_EQ(title.History().Count(), edits);
    }
    // Ordered by rowid rather than by group, so a row that undo puts back in another place shows
    // up as a difference.
    std::string SearchRows() const
    {
        return Rows("SELECT \"Group ID\", \"Page ID\" FROM \"Search Group Lookup\" ORDER BY rowid");
    }
    // The page's entry commands as the title build reads them.
    std::vector<std::string> BuiltCommands(std::int32_t pageId)
    {
        std::vector<std::string> commands;
        for (const NamedIdEntry& entry : EntryCommandsOfPage(title.Project(), pageId).Entries)
            commands.push_back(entry.Name);
        return commands;
    }

    std::int32_t item1 = 0;
    std::int32_t item2 = 0;
    // states[i] is the dump of the whole title with i edits in force.
    std::vector<std::string> states;
};

}  // namespace

TEST_F(PagePropertiesTest, SearchGroupsAndEntryCommandsAreDoneUndoneAndRedoneRowForRow)
{
    states = {Dump()};
    const std::string p1 = std::to_string(item1);
    // Group 2 goes in before group 1, so the expected rows prove the order of adding, not a sort
    // by group.
    Do(AddToSearchGroup(item1, 2));
    Do(AddToSearchGroup(item1, 1));
    Do(AddToSearchGroup(item2, 1));
    EXPECT_EQ(SearchRows(), "2|" + p1 + "\n1|" + p1 + "\n1|" + std::to_string(item2) + "\n");
    Do(RemoveFromSearchGroup(item1, 2));
    EXPECT_EQ(SearchRows(), "1|" + p1 + "\n1|" + std::to_string(item2) + "\n");

    // A semicolon inside `...' must not split a command, and the quotes must reach the build
    // unchanged.
    const std::vector<std::string> commands{"PlaySound(\"bell.wav\")", "Flash(`a;b')", "@Item2"};
    Do(SetEntryCommands(item1, commands));
    EXPECT_EQ(BuiltCommands(item1), commands);
    // Reordered and shortened: the build follows the new order.
    Do(SetEntryCommands(item1, {"@Item2", "PlaySound(\"bell.wav\")"}));
    EXPECT_EQ(BuiltCommands(item1), (std::vector<std::string>{"@Item2", "PlaySound(\"bell.wav\")"}));
    // Three commands became two, so a row left over from the longer list would be counted here.
    EXPECT_EQ(Rows("SELECT Count(*) FROM \"On Entry Commands\" WHERE \"Page ID\" = " + p1), "2\n");

    const std::optional<PageProperties> read = ReadPageProperties(title.Project(), item1);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->SearchGroups, std::vector<std::int32_t>{1});
    EXPECT_EQ(read->EntryCommands, (std::vector<std::string>{"@Item2", "PlaySound(\"bell.wav\")"}));
    Do(SetEntryCommands(item1, {}));
    EXPECT_TRUE(BuiltCommands(item1).empty());

    // Four search group edits and three command edits make 7 in the history, against 8 dumps with
    // the starting one.
    ASSERT_EQ(title.History().Count(), states.size() - 1);
    while (title.History().CanUndo()) {
        // Taken before the undo, which moves the history on to another edit.
        const std::string undoing = title.History().UndoText();
        ASSERT_TRUE(title.Undo().Ok()) << undoing;
        ExpectRelationsHold("undo of " + undoing);
        // The index has already gone down: the first undo leaves it at 6 and must give back
        // states[6], the last one states[0].
        EXPECT_EQ(Dump(), states[title.History().Index()]) << "undo of " << undoing;
    }
    while (title.History().CanRedo()) {
        const std::string redoing = title.History().RedoText();
        ASSERT_TRUE(title.Redo().Ok()) << redoing;
        ExpectRelationsHold("redo of " + redoing);
        EXPECT_EQ(Dump(), states[title.History().Index()]) << "redo of " << redoing;
    }
}

TEST_F(PagePropertiesTest, RefusedPropertyEditsLeaveEveryRowAsItWas)
{
    // These two edits are the whole history, which is why the count further down is 2.
    ASSERT_TRUE(title.Do(AddToSearchGroup(item1, 1)).Ok());
    ASSERT_TRUE(title.Do(SetEntryCommands(item1, {"Beep()"})).Ok());
    ExpectRefused(AddToSearchGroup(item1, 1), "in that search group already");
    ExpectRefused(AddToSearchGroup(item1, 7), "search group 7");
    ExpectRefused(AddToSearchGroup(9999, 1), "page 9999");
    ExpectRefused(SetEntryCommands(9999, {"Beep()"}), "page 9999");
    struct Bad {
        const char* command;
        const char* mention;
    };
    // In the first two the closing parenthesis lies inside the open quote, and the quote is the
    // reason expected. In the fourth the semicolon stands outside quotes and parentheses, so it
    // separates two commands.
    for (const Bad& bad : {Bad{"PlaySound(\"bell.wav)", "leaves a quote open"}, Bad{"Flash(`a)", "leaves a quote open"},
                           Bad{"PlaySound(\"x\"", "leaves a parenthesis open"},
                           Bad{"Beep(); Beep()", "more than one command"}, Bad{"  ", "cannot be empty"}}) {
        SCOPED_TRACE(bad.command);
        // The sound command comes first, so a refusal that had already written it would show in
        // the dump.
        ExpectRefused(SetEntryCommands(item1, {"Beep()", bad.command}), bad.mention);
    }
    // The commands it has and the groups it is not in change nothing and are not kept.
    const std::string before = Dump();
    // Goes past Do(), which would fail an edit that changes nothing.
    ASSERT_TRUE(title.Do(SetEntryCommands(item1, {"Beep()"})).Ok());
    ASSERT_TRUE(title.Do(RemoveFromSearchGroup(item1, 2)).Ok());
    EXPECT_EQ(title.History().Count(), 2u);
    EXPECT_EQ(Dump(), before);
    ExpectRelationsHold("after the refusals");
}

TEST_F(PagePropertiesTest, TheTextOfEntryCommandsIsSplitIntoOneCommandARow)
{
    // Only the semicolon after the sound command splits; those inside "..." and `...' stay. Blanks
    // and the carriage return are trimmed, and the empty line and the lone semicolon give no
    // command, which leaves four.
    EXPECT_EQ(EntryCommandsFromText("Beep()\n\n   PlaySound(\"a;b.wav\") ; Flash(`x;y')\r\n  @Item2  \n;\n"),
              (std::vector<std::string>{"Beep()", "PlaySound(\"a;b.wav\")", "Flash(`x;y')", "@Item2"}));
    // The first semicolon is two parentheses deep and the second one deep, so neither splits.
    EXPECT_EQ(EntryCommandsFromText("Nest(a(b;c);d)"), (std::vector<std::string>{"Nest(a(b;c);d)"}));
    EXPECT_TRUE(EntryCommandsFromText(" \n\t\n").empty());
    // What the splitter hands out must also pass the check made on a single command.
    for (const std::string& command : EntryCommandsFromText("Beep()\nNest(a(b;c);d)\nPlaySound(\"a;b\")"))
        EXPECT_EQ(EntryCommandProblem(command), "") << command;
}

TEST_F(PagePropertiesTest, TheContextStringCheckAsTypedSaysWhyAndAgreesWithTheRename)
{
    struct Case {
        std::string typed;
        std::string problem;  // a part of the reason, "" when taken
    };
    // The limit is tried on both sides, 256 refused and 255 taken. Names are compared without
    // regard to case and against topics as well as pages, and the two-byte letter is reported
    // whole.
    const Case cases[] = {
        {"", "needs a context string"},
        {"Copper Kettle", "cannot hold a blank"},
        {"Kessel\xC3\xBC", "cannot hold \"\xC3\xBC\""},
        {"a!b", "cannot hold \"!\""},
        {"x{y}", "cannot hold \"{\""},
        {std::string(256, 'k'), "at most 255 characters"},
        {"ITEM2", "already used by the page \"Item2\""},
        {"t1", "already used by the topic \"T1\""},
        {"HomePage", "already used by the page \"Home Page\""},
        {"ITEM1", ""},  // its own, in other letters
        {"Item1", ""},
        {"Copper_Kettle.2", ""},
        {std::string(255, 'k'), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.substr(0, 20));
        const std::string problem = ContextStringProblem(title.Project(), item1, c.typed);
        if (c.problem.empty()) {
            EXPECT_EQ(problem, "");
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
        // The rename takes exactly what the check lets through.
        const std::string before = Dump();
        const Outcome renamed = title.Do(RenameContextString(item1, c.typed));
        EXPECT_EQ(renamed.Ok(), problem.empty()) << (renamed.Failure() ? renamed.Failure()->text : "");
        ExpectRelationsHold("after the rename");
        // Renaming to the very same string may leave nothing to undo. Every earlier rename was
        // taken back, so the history is then empty and this step is skipped.
        if (renamed.Ok() && title.History().CanUndo()) {
            ASSERT_TRUE(title.Undo().Ok());
        }
        EXPECT_EQ(Dump(), before);
    }
}

TEST_F(PagePropertiesTest, ThePanelReadsThePlaceKeywordsAndJumpsOfAPage)
{
    const std::int32_t home = PageId("homepage");
    ASSERT_TRUE(title.Do(std::make_unique<NewGroupCommand>(NewGroupCommand::Kind::Browse, "Shelf")).Ok());
    const std::int32_t shelf = ReadTitleGroups(title.Project()).Browse.back().GroupId;
    ASSERT_TRUE(title.Do(SetBrowsePlace(item2, shelf, 0)).Ok());
    ASSERT_TRUE(title.Do(SetBrowsePlace(home, shelf, item2)).Ok());
    // The last argument is the page to follow, 0 for none. The group grows from item2 to item2,
    // home, and then item1 goes in between: item2, item1, home. That gives place 2 with item2 and
    // home as neighbours.
    ASSERT_TRUE(title.Do(SetBrowsePlace(item1, shelf, item2)).Ok());
    ASSERT_TRUE(title.Do(AddKeyword(item1, 1, "kettle")).Ok());
    ASSERT_TRUE(title.Do(AddKeyword(item1, 1, "Copper")).Ok());
    ASSERT_TRUE(title.Do(AddKeyword(item2, 1, "KETTLE")).Ok());
    ASSERT_TRUE(title.Do(AddKeyword(item2, 1, "blanket")).Ok());

    const std::optional<PageProperties> page = ReadPageProperties(title.Project(), item1);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->Title, "Item1");
    EXPECT_EQ(page->ContextString, "Item1");
    EXPECT_FALSE(page->IsHomePage);
    EXPECT_FALSE(page->TemplateName.empty());
    // Rows() ends each row with a line break, hence the one added to the name.
    EXPECT_EQ(page->TemplateName + "\n", Rows("SELECT t.Name FROM Templates t JOIN \"Page Instances\" p ON p.\"Template ID\" = "
                                              "t.\"Template ID\" WHERE p.\"Page ID\" = " + std::to_string(item1)));
    EXPECT_EQ(page->BrowseGroupId, shelf);
    EXPECT_EQ(page->BrowsePlace, 2);
    EXPECT_EQ(page->BrowseNeighbours, (std::vector<std::int32_t>{item2, home}));
    EXPECT_EQ(page->Keywords, (std::vector<PageKeyword>{{1, "Copper"}, {1, "kettle"}}));
    EXPECT_TRUE(ReadPageProperties(title.Project(), home)->IsHomePage);
    EXPECT_FALSE(ReadPageProperties(title.Project(), 9999));
    // Each keyword once, letter case aside, in alphabetical order.
    const std::vector<std::string> keywords = TitleKeywords(title.Project());
    // Four keywords were added, but kettle and KETTLE count as one.
    ASSERT_EQ(keywords.size(), 3u);
    EXPECT_EQ(keywords[0], "blanket");
    EXPECT_EQ(keywords[1], "Copper");
    // Either page's spelling may stand for the pair.
    EXPECT_TRUE(keywords[2] == "kettle" || keywords[2] == "KETTLE") << keywords[2];

    // Item1's details jump to Item2 once (the wizard's samples); a second jump counts too.
    EXPECT_EQ(JumpsToPage(title.Project(), item2), 1);
    // The visible words are followed by the hidden target, written here in small letters, and it
    // must still be counted as a jump to Item2.
    ASSERT_TRUE(title.Do(SetTopicText(std::stoi(Sql("SELECT \"Topic ID\" FROM Panes WHERE \"Page ID\" = " + std::to_string(item1) +
                                                   " AND \"Page Index\" = 1")),
                                      "{\\rtf1\\ansi See {\\ul Item two}{\\v item2}.\\par}"))
                    .Ok());
    EXPECT_EQ(JumpsToPage(title.Project(), item2), 2);
    EXPECT_EQ(JumpsToPage(title.Project(), 9999), 0);
}

TEST(KeywordProblem, SaysWhyAKeywordCannotBeTaken)
{
    EXPECT_EQ(KeywordProblem("copper kettle"), "");
    // Blanks alone count as empty.
    EXPECT_NE(KeywordProblem("  ").find("cannot be empty"), std::string::npos);
    EXPECT_NE(KeywordProblem("tea;pot").find("\";\""), std::string::npos);
    EXPECT_NE(KeywordProblem("tea|pot").find("\"|\""), std::string::npos);
}
