// The edits of the Title Manager on the wizard's title: each done, checked by
// its rows, then all undone back to the start and redone, the whole project
// compared row by row (with row ids) with the state it had; refusals leave
// every row as it was.
#include "TitleFixture.h"
#include "authoring/Jumps.h"
#include "authoring/PageEdits.h"
#include "engine/Dao.h"
#include "rtf/RtfReader.h"

#include <memory>

namespace {

// Keeps a dump of the project for each number of edits done: states[n] belongs to
// History().Index() == n. A test that walks the history must set states to the first dump before
// its first edit.
class PageEditsTest : public WizardTitle {
protected:
    // Does an edit through the title and gives the command back for its IDs.
    template <typename Command>
    Command* Do(std::unique_ptr<Command> command)
    {
        // The pointer is used after the command has moved into the title. It is good while the
        // history keeps the command, so an ID needed longer has to be copied: an edit made after
        // an undo drops the undone command.
        Command* raw = command.get();
        const Outcome outcome = title.Do(std::move(command));
        EXPECT_TRUE(outcome.Ok()) << (outcome.Failure() ? outcome.Failure()->text : "");
        ExpectRelationsHold("after " + raw->Text());
        // Index() already counts the new edit. With one edit undone and another made it is 1, so
        // resize(1) keeps states[0], drops the undone edit's dump, and the new dump lands at
        // states[1].
        states.resize(title.History().Index());
        states.push_back(Dump());
        // Catches a command that reports success but writes no row. Such an edit would give the
        // user an undo step that does nothing visible.
        EXPECT_NE(states.back(), states[states.size() - 2]) << raw->Text() << " changed nothing";
        return raw;
    }
    // Runs a command that must fail with a message holding the given words, and checks that
    // neither a row nor the history has changed. The ASSERT ends just this helper, before the
    // missing failure would be read; the calling test goes on.
    void ExpectRefused(std::unique_ptr<EditCommand> command, const std::string& mention)
    {
        const std::string before = Dump();
        const std::size_t edits = title.History().Count();
        const Outcome outcome = title.Do(std::move(command));
        ASSERT_FALSE(outcome.Ok()) << mention;
        EXPECT_NE(outcome.Failure()->text.find(mention), std::string::npos) << outcome.Failure()->text;
        EXPECT_EQ(Dump(), before);
        EXPECT_EQ(title.History().Count(), edits);
    }
    // The topic shown in a page's pane of that Page Index.
    std::int32_t PaneTopic(std::int32_t pageId, int pageIndex) const
    {
        const std::string id = Sql("SELECT \"Topic ID\" FROM Panes WHERE \"Page ID\" = " + std::to_string(pageId) +
                                   " AND \"Page Index\" = " + std::to_string(pageIndex));
        // 0 when the page has no pane at that index.
        return id.empty() ? 0 : std::stoi(id);
    }
    std::string TopicText(std::int32_t topicId)
    {
        Recordset rs = title.Project().Db->OpenRecordset("SELECT [Text] FROM [Topics] WHERE [Topic ID] = ?", dbOpenSnapshot,
                                                         dbForwardOnly, {topicId});
        const std::string text = rs.Eof() ? "" : rs.Fields(0).AsString();
        rs.Close();
        return text;
    }
    // The project after 0, 1, 2, ... edits.
    std::vector<std::string> states;
};

// The run must be exactly the word. A bold "copper kettle" would not count, so this also shows
// that the bold ends where it should.
bool HasBoldRun(const std::string& rtf, const std::string& word)
{
    const RtfDocument document = ReadRtf(rtf);
    for (const RtfParagraph& paragraph : document.Paragraphs)
        for (const RtfRun& run : paragraph.Runs)
            if (paragraph.TextOf(run) == word && paragraph.FormatOf(run).Bold)
                return true;
    return false;
}

}  // namespace

TEST_F(PageEditsTest, EveryEditIsDoneUndoneToTheStartAndRedoneWithTheRowsAsTheyWere)
{
    const std::int32_t item1 = PageId("Item1");
    const std::int32_t item2 = PageId("Item2");
    ASSERT_NE(item1, 0);
    ASSERT_NE(item2, 0);
    const std::int32_t itemTemplate = std::stoi(Sql("SELECT \"Template ID\" FROM \"Page Instances\" WHERE \"Page ID\" = " +
                                                     std::to_string(item2)));
    // The project before the first edit is states[0], the state that the undo loop has to reach at
    // the end.
    states = {Dump()};

    const std::int32_t browse = Do(std::make_unique<NewGroupCommand>(NewGroupCommand::Kind::Browse, "Kitchen"))->GroupId();
    EXPECT_EQ(Rows("SELECT \"Group ID\", \"Group Name\" FROM \"Browse Groups\""), std::to_string(browse) + "|Kitchen\n");
    // Two pages now stand in the sequence, which is why the new page below gets position 3 and its
    // copy 4.
    Do(SetBrowsePlace(item1, browse, 0));
    Do(SetBrowsePlace(item2, browse, item1));

    // A page from Item2's template after Item2.
    const std::int32_t kettle = Do(std::make_unique<NewPageCommand>(itemTemplate, "Copper Kettle", item2))->PageId();
    ASSERT_NE(kettle, 0);
    // Rows puts "|" between columns and ends a row with a line break. The context string comes
    // from the title without its space, and the page joins the browse group of Item2, the page it
    // was put after.
    EXPECT_EQ(Rows("SELECT \"Context String\", Title, \"Template ID\", \"Is Home Page\", \"Browse Group ID\", "
                   "\"Browse Group Position\" FROM \"Page Instances\" WHERE \"Page ID\" = " + std::to_string(kettle)),
              "CopperKettle|Copper Kettle|" + std::to_string(itemTemplate) + "|0|" + std::to_string(browse) + "|3\n");
    // The new page must get one pane for each pane of its template.
    EXPECT_EQ(Rows("SELECT Count(*) FROM Panes WHERE \"Page ID\" = " + std::to_string(kettle)),
              Rows("SELECT Count(*) FROM \"Template Panes\" WHERE \"Template ID\" = " + std::to_string(itemTemplate)));
    // Each text pane shows an empty topic of its own.
    EXPECT_EQ(Rows("SELECT pa.\"Page Index\", t.\"Topic Name\", t.\"Context String\" FROM Panes pa JOIN Topics t ON "
                   "t.\"Topic ID\" = pa.\"Topic ID\" WHERE pa.\"Page ID\" = " + std::to_string(kettle) +
                   " ORDER BY pa.\"Page Index\""),
              "1|CopperKettle_1|CopperKettle_1\n2|CopperKettle_2|CopperKettle_2\n");
    const std::int32_t description = PaneTopic(kettle, 1);
    // An empty text may be read as no paragraph or as one empty paragraph; both are accepted.
    EXPECT_EQ(ReadRtf(TopicText(description)).Paragraphs.size() <= 1, true);

    // The bold word has a group of its own, so it is read back as a separate run, which HasBoldRun
    // needs. The stored RTF is checked by its content and not byte for byte.
    Do(SetTopicText(description, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard A {\\b copper} kettle for every hob.\\par}"));
    EXPECT_TRUE(HasBoldRun(TopicText(description), "copper")) << TopicText(description);
    EXPECT_NE(TopicText(description).find("kettle for every hob."), std::string::npos);

    const std::int32_t keywords = Do(std::make_unique<NewGroupCommand>(NewGroupCommand::Kind::Keyword, "Products", "K"))->GroupId();
    Do(AddKeyword(kettle, keywords, "kettle"));
    EXPECT_EQ(Rows("SELECT \"Page ID\", \"Group ID\", Keyword FROM \"Keyword Lookup\""),
              std::to_string(kettle) + "|" + std::to_string(keywords) + "|kettle\n");

    // A jump in Item1's description to the new page.
    const std::int32_t item1Text = PaneTopic(item1, 1);
    // The hot text "Copper Kettle" has a space and the target "CopperKettle" has none. The checks
    // after the rename use this to tell one from the other.
    Do(SetTopicText(item1Text, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard See also the "
                               "{\\ul Copper Kettle}{\\v CopperKettle}.\\par}"));
    EXPECT_EQ(CountJumpsTo(TopicText(item1Text), "CopperKettle"), 1);

    // Renaming its context string takes the jump along.
    Do(RenameContextString(kettle, "Kettle"));
    EXPECT_EQ(Rows("SELECT \"Context String\" FROM \"Page Instances\" WHERE \"Page ID\" = " + std::to_string(kettle)), "Kettle\n");
    EXPECT_EQ(CountJumpsTo(TopicText(item1Text), "Kettle"), 1);
    EXPECT_EQ(CountJumpsTo(TopicText(item1Text), "CopperKettle"), 0);
    // The old target must be gone from the whole text. The hot text does not match this search
    // because of its space, and the next line shows that it was left alone.
    EXPECT_EQ(TopicText(item1Text).find("CopperKettle"), std::string::npos) << TopicText(item1Text);
    EXPECT_NE(TopicText(item1Text).find("Copper Kettle"), std::string::npos);
    // The dump after the rename. Making the copy and deleting it again has to lead back to exactly
    // this.
    const std::string renamed = states.back();

    const std::int32_t copy = Do(std::make_unique<DuplicatePageCommand>(kettle))->PageId();
    ASSERT_NE(copy, 0);
    // The copy gets a free context string by adding a number, "Kettle" to "Kettle2", and "(copy)"
    // after its title. It follows the original in the browse sequence and is not the home page.
    EXPECT_EQ(Rows("SELECT \"Context String\", Title, \"Is Home Page\", \"Browse Group ID\", \"Browse Group Position\" FROM "
                   "\"Page Instances\" WHERE \"Page ID\" = " + std::to_string(copy)),
              "Kettle2|Copper Kettle (copy)|0|" + std::to_string(browse) + "|4\n");
    // The copy shows a topic of its own with the same text. Were the topic shared, editing the
    // copy would change the original too.
    EXPECT_NE(PaneTopic(copy, 1), description);
    EXPECT_EQ(TopicText(PaneTopic(copy, 1)), TopicText(description));
    EXPECT_EQ(Rows("SELECT Keyword FROM \"Keyword Lookup\" WHERE \"Page ID\" = " + std::to_string(copy)), "kettle\n");
    // Page ID and Topic ID are left out of this comparison, as they must differ between the copy
    // and its original.
    EXPECT_EQ(Rows("SELECT \"Pane Type\", \"Pane Info ID\", \"Media Element ID\", EWString FROM Panes WHERE \"Page ID\" = " +
                   std::to_string(copy) + " ORDER BY \"Page Index\""),
              Rows("SELECT \"Pane Type\", \"Pane Info ID\", \"Media Element ID\", EWString FROM Panes WHERE \"Page ID\" = " +
                   std::to_string(kettle) + " ORDER BY \"Page Index\""));

    // The topics made for the copy have to go along with its page and keyword, or the dump would
    // still hold their rows.
    Do(DeletePage(copy));
    // Deleting the copy gives back exactly the rows before the copy was made.
    EXPECT_EQ(Dump(), renamed);

    // Undo every edit back to the start, then redo them all: after each, the
    // project as it was after that many edits.
    ASSERT_EQ(title.History().Count(), states.size() - 1);
    // Eleven edits were made, so states holds 12 dumps. The first undo takes Index from 11 to 10
    // and is compared with states[10], the project with the copy still in it. The edit's name is
    // read before the undo, since afterwards UndoText speaks of the edit before it.
    while (title.History().CanUndo()) {
        const std::string undoing = title.History().UndoText();
        const Outcome outcome = title.Undo();
        ASSERT_TRUE(outcome.Ok()) << outcome.Failure()->text;
        ExpectRelationsHold("undo of " + undoing);
        EXPECT_EQ(Dump(), states[title.History().Index()]) << "undo of " << undoing;
    }
    EXPECT_EQ(title.History().Index(), 0u);
    // The same walk upwards: the first redo must give states[1]. As the dumps include row IDs, a
    // redo has to bring rows back under the IDs they had, not under new ones.
    while (title.History().CanRedo()) {
        const std::string redoing = title.History().RedoText();
        const Outcome outcome = title.Redo();
        ASSERT_TRUE(outcome.Ok()) << outcome.Failure()->text;
        ExpectRelationsHold("redo of " + redoing);
        EXPECT_EQ(Dump(), states[title.History().Index()]) << "redo of " << redoing;
    }
    EXPECT_EQ(title.History().Index(), states.size() - 1);
}

TEST_F(PageEditsTest, RefusedEditsLeaveEveryRowAsItWasAndAreNotKeptForUndo)
{
    const std::int32_t home = PageId("homepage");
    const std::int32_t item1 = PageId("Item1");
    ExpectRefused(DeletePage(home), "is the home page");
    ExpectRefused(DeletePage(9999), "is not in the title");
    // Context strings are compared without regard to letter case, so "ITEM2" clashes with "Item2".
    ExpectRefused(RenameContextString(item1, "ITEM2"), "is already used");
    ExpectRefused(RenameContextString(item1, "T1"), "is already used");  // a topic's
    // One example each of an empty name, a space, a letter outside ASCII, an exclamation mark and
    // braces. A context string is also written into topic texts as a jump's hidden target, where
    // braces would open and close RTF groups.
    for (const char* bad : {"", "Copper Kettle", "Kessel\xC3\xBC", "a!b", "x{y}"})
        ExpectRefused(RenameContextString(item1, bad), "cannot be used");
    // A title of blanks counts as no title.
    ExpectRefused(RenamePage(item1, "  "), "needs a title");
    // From here on the edits name a template, page, group or topic that does not exist. The
    // message has to repeat the kind and the number, so that it says which of them is missing.
    ExpectRefused(std::make_unique<NewPageCommand>(9999, "Copper Kettle", 0), "template 9999");
    ExpectRefused(std::make_unique<NewPageCommand>(1, "Copper Kettle", 9999), "page 9999");
    ExpectRefused(AddKeyword(item1, 5, "kettle"), "keyword group 5");
    ExpectRefused(SetBrowsePlace(item1, 3, 0), "browse group 3");
    ExpectRefused(SetTopicText(9999, "{\\rtf1 x\\par}"), "topic 9999");
    EXPECT_FALSE(title.History().CanUndo());
    ExpectRelationsHold("after the refusals");

    // Its own name in other letters is no clash; the same name changes nothing and is not kept.
    ASSERT_TRUE(title.Do(RenameContextString(item1, "ITEM1")).Ok());
    EXPECT_EQ(title.History().Count(), 1u);
    ASSERT_TRUE(title.Do(RenameContextString(item1, "ITEM1")).Ok());
    EXPECT_EQ(title.History().Count(), 1u);
}

// A keyword group made without a tag gets one the title project file can
// name it by, and no two groups share a tag.
TEST_F(PageEditsTest, AKeywordGroupWithoutATagGetsAFreeOne)
{
    // "products" gets P, its first letter as a capital. "Prices" would get P as well, but that is
    // taken, so it falls back to A. "9 Colours" starts with a digit, which is passed over, and
    // gets C.
    for (const char* name : {"products", "Prices", "9 Colours"})
        ASSERT_TRUE(title.Do(std::make_unique<NewGroupCommand>(NewGroupCommand::Kind::Keyword, name)).Ok());
    EXPECT_EQ(Rows("SELECT \"Group Name\", PXTag FROM \"Keyword Groups\" ORDER BY \"Group ID\""),
              "products|P\nPrices|A\n9 Colours|C\n");
    // A tag given by the caller is refused when it cannot be used; it is not replaced by a free
    // one.
    ExpectRefused(std::make_unique<NewGroupCommand>(NewGroupCommand::Kind::Keyword, "Sizes", "S, M"), "tag");
    ExpectRelationsHold("after the keyword groups");
}

TEST_F(PageEditsTest, DeletingAPageKeepsNoDeleteAndSharedTopicsAndUndoBringsBackEveryRow)
{
    const std::int32_t item1 = PageId("Item1");
    const std::int32_t item2 = PageId("Item2");
    const std::int32_t instructions =
        std::stoi(Sql("SELECT \"Topic ID\" FROM Topics WHERE \"No Delete\" <> 0"));
    // Item2 shows the ordering instructions in its first pane and Item1's
    // description in its second; it has a keyword, a contents entry and an entry command.
    const std::int32_t shared = PaneTopic(item1, 1);
    // Read before the panes are pointed elsewhere below, because afterwards pane 1 no longer leads
    // to this topic.
    const std::int32_t own = PaneTopic(item2, 1);
    Database& db = *title.Project().Db;
    // These statements go straight to the database and not through title.Do. They leave no edit in
    // the history, so the first Undo below takes back the delete and nothing else.
    db.Execute("UPDATE [Panes] SET [Topic ID] = ? WHERE [Page ID] = ? AND [Page Index] = 1", {instructions, item2});
    db.Execute("UPDATE [Panes] SET [Topic ID] = ? WHERE [Page ID] = ? AND [Page Index] = 2", {shared, item2});
    // The SELECT only serves to give one row, and it does so only while the topic "own" exists, so
    // this has to run before the topic is deleted. "Spare" is then a topic on no page, which
    // deleting Item2 must not touch.
    db.Execute("INSERT INTO [Topics] ([Topic Name], [Context String]) SELECT 'Spare', 'Spare' FROM [Topics] WHERE [Topic ID] = ?", {own});
    // Possible without breaking a relation, since Item2's first pane has just been pointed at the
    // ordering instructions.
    db.Execute("DELETE * FROM [Topics] WHERE [Topic ID] = ?", {own});
    // The group comes before the keyword that names it.
    db.Execute("INSERT INTO [Keyword Groups] ([Group ID], [Group Name]) VALUES (1, 'Products')");
    db.Execute("INSERT INTO [Keyword Lookup] ([Page ID], [Group ID], [Keyword]) VALUES (?, 1, 'blanket')", {item2});
    db.Execute("INSERT INTO [Table of Contents] ([TOC Text], [Page ID], [Indent]) VALUES ('Blanket', ?, 1)", {item2});
    db.Execute("INSERT INTO [On Entry Commands] ([Page ID], [Command]) VALUES (?, 'Beep()')", {item2});
    // Rows written by hand are checked first; otherwise a mistake in them would look like a fault
    // of the delete.
    ExpectRelationsHold("the fixture");
    const std::string before = Dump();
    const std::string topicsBefore = Rows("SELECT \"Topic ID\" FROM Topics ORDER BY 1");

    ASSERT_TRUE(title.Do(DeletePage(item2)).Ok());
    ExpectRelationsHold("after the delete");
    EXPECT_EQ(Rows("SELECT Count(*) FROM \"Page Instances\" WHERE \"Page ID\" = " + std::to_string(item2)), "0\n");
    // Each of these tables held at least one row for Item2, so a count of 0 shows that the delete
    // took it away.
    for (const char* table : {"Panes", "Keyword Lookup", "Table of Contents", "On Entry Commands"})
        EXPECT_EQ(Rows(std::string("SELECT Count(*) FROM \"") + table + "\" WHERE \"Page ID\" = " + std::to_string(item2)), "0\n")
            << table;
    EXPECT_EQ(Rows("SELECT \"Topic ID\" FROM Topics ORDER BY 1"), topicsBefore);  // both topics it showed stay

    ASSERT_TRUE(title.Undo().Ok());
    EXPECT_EQ(Dump(), before);
    ASSERT_TRUE(title.Redo().Ok());
    ExpectRelationsHold("after the redo");
    // Undone a second time after the redo, because the redo deletes the rows again and the command
    // must still be able to bring them all back.
    ASSERT_TRUE(title.Undo().Ok());
    EXPECT_EQ(Dump(), before);
}

TEST_F(PageEditsTest, TheRelationCheckNamesEachBrokenRelation)
{
    struct Breach {
        const char* sql;      // breaks one relation of the wizard's title
        const char* finding;  // what the check says
    };
    // The IDs used here, such as 99, belong to no row of the wizard's title. The two context
    // string clashes differ: 'T1' is a topic's, while 'item2' is another page's in other letters.
    // Setting the home page flag without a WHERE marks all three pages.
    const Breach breaches[] = {
        {"UPDATE Panes SET \"Page ID\" = 99 WHERE \"Page Index\" = 1 AND \"Page ID\" = (SELECT Max(\"Page ID\") FROM \"Page Instances\")",
         "a pane of a page that is not there"},
        {"UPDATE Panes SET \"Topic ID\" = 99 WHERE \"Topic ID\" <> 0 AND rowid = (SELECT Min(rowid) FROM Panes WHERE \"Topic ID\" <> 0)",
         "a pane showing a topic that is not there"},
        {"UPDATE Panes SET \"Media Element ID\" = 99 WHERE \"Media Element ID\" <> 0", "a media element that is not there"},
        {"UPDATE Panes SET \"Page Index\" = 1 WHERE \"Page Index\" = 2", "the same Page Index"},
        {"UPDATE \"Page Instances\" SET \"Template ID\" = 99 WHERE \"Context String\" = 'Item1'", "a template that is not there"},
        {"UPDATE \"Page Instances\" SET \"Browse Group ID\" = 4", "a browse group that is not there"},
        {"UPDATE \"Page Instances\" SET \"Is Home Page\" = -1", "more than one home page"},
        {"UPDATE \"Page Instances\" SET \"Context String\" = 'T1' WHERE \"Context String\" = 'Item1'", "a context string used twice"},
        {"UPDATE \"Page Instances\" SET \"Context String\" = 'item2' WHERE \"Context String\" = 'Item1'", "a context string used twice"},
        {"INSERT INTO \"Keyword Lookup\" VALUES (99, 0, 'x')", "a keyword of a page that is not there"},
        {"INSERT INTO \"Keyword Lookup\" SELECT \"Page ID\", 7, 'x' FROM \"Page Instances\" LIMIT 1",
         "a keyword in a keyword group that is not there"},
        {"INSERT INTO \"Search Group Lookup\" VALUES (0, 99)", "a search group entry of a page"},
        {"INSERT INTO \"Table of Contents\" VALUES ('x', 99, 0)", "a contents entry of a page"},
        {"INSERT INTO \"On Entry Commands\" VALUES (99, 'x')", "an entry command of a page"},
        {"UPDATE \"Template Panes\" SET \"Template ID\" = 99 WHERE \"Pane Info ID\" = 1", "a template pane of a template"},
    };
    ExpectRelationsHold("the wizard's title");
    // The undamaged file. Each breach starts from a fresh copy of it, so that breaches do not add
    // up and a finding belongs to the statement of its own case.
    const std::string pristine = HostFileBytes(TitleHost());
    for (const Breach& b : breaches) {
        SCOPED_TRACE(b.sql);
        // Closed before the file is removed and written again, so the title does not go on working
        // with the old file. The statement then runs while no project is open.
        title.Close();
        std::filesystem::remove(TitleHost());
        drives.write('D', "Titles/Shop.PXA", pristine);
        ASSERT_EQ(Sql(b.sql), "");
        // Opening succeeds in spite of the broken relation: Open refuses a file for missing
        // tables, but relations are left to CheckRelations.
        ASSERT_TRUE(title.Open(kTitleFile).Ok());
        const std::vector<std::string> findings = CheckRelations(title.Project());
        ASSERT_FALSE(findings.empty());
        bool named = false;
        // It is enough that one finding names the relation, as a single statement may lead to
        // several findings.
        for (const std::string& f : findings)
            named = named || f.find(b.finding) != std::string::npos;
        EXPECT_TRUE(named) << findings.front();
    }
}

TEST_F(PageEditsTest, RenamingAContextStringRetargetsTheWizardsOwnSampleJumps)
{
    const std::int32_t item1 = PageId("Item1");
    const std::int32_t item2 = PageId("Item2");
    const std::int32_t details = PaneTopic(item1, 2);
    const std::string before = TopicText(details);
    // The text must hold exactly one jump to each of the two pages. The second one is there to
    // show that the rename leaves other targets alone.
    ASSERT_EQ(CountJumpsTo(before, "Item2"), 1) << before;
    ASSERT_EQ(CountJumpsTo(before, "homepage"), 1);
    EXPECT_TRUE(HoldsHiddenText(before));

    ASSERT_TRUE(title.Do(RenameContextString(item2, "Blanket")).Ok());
    const std::string after = TopicText(details);
    EXPECT_EQ(CountJumpsTo(after, "Blanket"), 1) << after;
    EXPECT_EQ(CountJumpsTo(after, "Item2"), 0);
    EXPECT_EQ(CountJumpsTo(after, "homepage"), 1);
    // The rest of the text as it was: only the target changed.
    std::string expected = before;
    // "\v Item2" is 8 characters long: the backslash, the v, the space and the five of the name.
    // Comparing the whole text shows that the RTF was changed in place and not written anew.
    expected.replace(expected.find("\\v Item2"), 8, "\\v Blanket");
    EXPECT_EQ(after, expected);
    ExpectRelationsHold("after the rename");
    ASSERT_TRUE(title.Undo().Ok());
    EXPECT_EQ(TopicText(details), before);
}

TEST_F(PageEditsTest, AnEditAfterAnUndoDropsTheRedoAndGivesNoIdTwice)
{
    const std::int32_t item2 = PageId("Item2");
    const std::int32_t templateId = title.Pages()[2].TemplateId;
    auto* first = Do(std::make_unique<NewPageCommand>(templateId, "Copper Kettle", item2));
    // Copied now, because the new edit below drops the undone command and the pointer with it.
    const std::int32_t firstId = first->PageId();
    ASSERT_TRUE(title.Undo().Ok());
    EXPECT_TRUE(title.History().CanRedo());
    auto* second = Do(std::make_unique<NewPageCommand>(templateId, "Enamel Teapot", item2));
    // The first page's row is gone after the undo, yet its ID is not given out again.
    EXPECT_GT(second->PageId(), firstId);
    EXPECT_FALSE(title.History().CanRedo());
    // One and not two: the undone edit has left the history and the second has taken its place.
    EXPECT_EQ(title.History().Count(), 1u);
    EXPECT_EQ(title.History().UndoText(), "New Page");
    EXPECT_EQ(Rows("SELECT Title FROM \"Page Instances\" ORDER BY \"Page ID\""), "Home Page\nItem1\nItem2\nEnamel Teapot\n");
    ExpectRelationsHold("after the second page");
}

TEST_F(PageEditsTest, TheHomePageGoesOnlyAfterAnotherIsChosenAndTheDeleteSaysWhatGoesAndWhichJumpsBreak)
{
    const std::int32_t home = PageId("homepage");
    const std::int32_t item1 = PageId("Item1");
    const std::int32_t item2 = PageId("Item2");
    // Item1's details jump to Item2 and to the home page (the wizard's samples).
    const DeletePlan plan = PlanDelete(title.Project(), item2);
    EXPECT_FALSE(plan.IsHomePage);
    // T3 and T4 are the topics in Item2's own panes, which no other page shows, so they would go
    // with it.
    EXPECT_EQ(plan.Topics, (std::vector<std::string>{"T3", "T4"}));
    // T2 is Item1's details text. It also jumps to the home page, but that jump stays whole, so
    // one broken jump is counted.
    EXPECT_EQ(plan.TopicsWithJumps, std::vector<std::string>{"T2"});
    EXPECT_EQ(plan.BrokenJumps, 1);
    EXPECT_TRUE(PlanDelete(title.Project(), home).IsHomePage);

    ExpectRefused(DeletePage(home), "is the home page");
    const std::string before = Dump();
    ASSERT_TRUE(title.Do(SetHomePage(item1)).Ok());
    // Exactly one row comes back, so choosing Item1 has also cleared the flag of the old home
    // page.
    EXPECT_EQ(Rows("SELECT \"Context String\" FROM \"Page Instances\" WHERE \"Is Home Page\" <> 0"), "Item1\n");
    ExpectRelationsHold("after the new home page");
    // The same delete that was refused above now goes through, as the page is no longer the home
    // page.
    ASSERT_TRUE(title.Do(DeletePage(home)).Ok());
    ExpectRelationsHold("after the old home page went");
    // The newest edit is undone first: the page comes back, and then the home page flag returns to
    // it.
    ASSERT_TRUE(title.Undo().Ok());
    ASSERT_TRUE(title.Undo().Ok());
    EXPECT_EQ(Dump(), before);
}
