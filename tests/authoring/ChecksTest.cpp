// Checks on the wizard's title: each rule found where a fault is put in and
// gone once it is mended; the same findings, by number and place, as the
// title compiler gives for the title the build makes of the project.
#include "TitleFixture.h"
#include "authoring/Checks.h"
#include "authoring/Jumps.h"
#include "authoring/PageEdits.h"
#include "authoring/PictureEdit.h"
#include "engine/Dao.h"
#include "titlebuild/BuildTitle.h"
#include "tools/titlec/TitleCompiler.h"

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {

// The wizard's title: Home Page (the home page, its picture in its master
// pane), Item1 (T1 in its master pane, T2 beside it, the picture ITEM1.BMP)
// and Item2 (T3, T4, ITEM2.BMP); the sample texts jump to both items.
class ChecksTest : public WizardTitle {
protected:
    std::vector<CheckFinding> Findings() { return CheckTitle(title.Project(), "D:\\Titles\\"); }
    // "<rule> page <id> topic <id> pane <index> <context> <file>" for the findings of one rule.
    std::vector<std::string> FindingsOf(TitleFinding rule)
    {
        std::vector<std::string> shown;
        for (const CheckFinding& f : Findings())
            if (f.Rule == rule)
                shown.push_back(Short(f));
        return shown;
    }
    static std::string Short(const CheckFinding& f)
    {
        std::string text = std::to_string(f.Rule) + " page " + std::to_string(f.PageId) + " topic " +
                           std::to_string(f.TopicId) + " pane " + std::to_string(f.PaneIndex);
        if (!f.Context.empty())
            text += " " + f.Context;
        if (!f.File.empty())
            text += " " + f.File;
        return text;
    }
    void Do(std::unique_ptr<EditCommand> command)
    {
        const std::string what = command->Text();
        const Outcome outcome = title.Do(std::move(command));
        ASSERT_TRUE(outcome.Ok()) << what << ": " << (outcome.Failure() ? outcome.Failure()->text : "");
        ExpectRelationsHold("after " + what);
    }
    void Execute(const std::string& sql) { title.Project().Db->Execute(sql); }
    std::string TopicText(std::int32_t topicId)
    {
        Recordset rs = title.Project().Db->OpenRecordset("SELECT [Text] FROM [Topics] WHERE [Topic ID] = ?",
                                                         dbOpenSnapshot, dbForwardOnly, {topicId});
        return rs.Eof() ? "" : rs.Fields(0).AsString();
    }
    // The topic text with a paragraph more at its end.
    std::string WithParagraph(std::int32_t topicId, const std::string& paragraph)
    {
        std::string text = TopicText(topicId);
        const std::size_t end = text.rfind('}');
        return text.substr(0, end) + paragraph + text.substr(end);
    }
    std::int32_t NewGroup(NewGroupCommand::Kind kind, const std::string& name, const std::string& tag = "")
    {
        auto command = std::make_unique<NewGroupCommand>(kind, name, tag);
        NewGroupCommand* made = command.get();
        Do(std::move(command));
        return made->GroupId();
    }
    std::int32_t NewPage(const std::string& pageTitle)
    {
        auto command = std::make_unique<NewPageCommand>(2, pageTitle, 0);
        NewPageCommand* made = command.get();
        Do(std::move(command));
        return made->PageId();
    }
    // A picture set from D:\Pictures into Item1's picture pane, its copy then
    // gone from the title's folder.
    void LosePicture()
    {
        drives.mkdirs('D', "Pictures");
        drives.write('D', "Pictures/kettle.bmp", drives.read('E', "Pandrel/Resources/ITEM1.BMP"));
        Do(SetPanePicture(2, 3, "D:\\Pictures\\kettle.bmp", "D:\\Titles\\"));
        std::filesystem::remove(drives.host('D') + "/Titles/kettle.bmp");
    }

    static constexpr const char* kLostJump = "\\pard\\plain {\\ul the lost kettle}{\\v Kettle9}\\par\r\n";
};

}  // namespace

TEST_F(ChecksTest, EachRuleIsFoundAndGoneOnceMended)
{
    struct Case {
        const char* Name;
        TitleFinding Rule;
        std::function<void()> Break;
        std::vector<std::string> Found;
        std::function<void()> Mend;
    };
    const Case cases[] = {
        {"jump to nothing", FindingUnknownJump,
         [this] { Do(SetTopicText(3, WithParagraph(3, kLostJump))); },
         {"4644 page 2 topic 3 pane 2 T2"},
         [this] { Do(SetTopicText(3, RetargetJumps(TopicText(3), "Kettle9", "Item2")->Text)); }},
        // The compiled title names a page's master topic by the page's context string only.
        {"jump to the own name of a page's master topic", FindingUnknownJump,
         [this] { Do(SetTopicText(5, WithParagraph(5, "\\pard\\plain {\\ul one}{\\v T1}\\par\r\n"))); },
         {"4644 page 3 topic 5 pane 2 T4"},
         [this] { Do(SetTopicText(5, RetargetJumps(TopicText(5), "T1", "ITEM1")->Text)); }},
        {"picture missing on disk", FindingBaggageMissing, [this] { LosePicture(); },
         {"4621 page 2 topic 0 pane 3 D:\\Titles\\kettle.bmp"},
         [this] {
             drives.write('D', "Titles/KETTLE.BMP", drives.read('E', "Pandrel/Resources/ITEM1.BMP"));
         }},
        {"keyword group without its tag", FindingUndeclaredKeywordTag,
         [this] {
             const std::int32_t group = NewGroup(NewGroupCommand::Kind::Keyword, "Kitchen", "K");
             Do(AddKeyword(2, group, "kettle"));
             Execute("UPDATE [Keyword Groups] SET [PXTag] = ' '");
         },
         {"4651 page 2 topic 0 pane 0 Item1"}, [this] { Execute("UPDATE [Keyword Groups] SET [PXTag] = 'K'"); }},
        {"keyword of a group that is gone", FindingUndeclaredKeywordTag,
         [this] {
             Do(AddKeyword(3, NewGroup(NewGroupCommand::Kind::Keyword, "Kitchen", "K"), "kettle"));
             Execute("DELETE * FROM [Keyword Groups]");
         },
         {"4651 page 3 topic 0 pane 0 Item2"},
         [this] { Execute("INSERT INTO [Keyword Groups] ([Group ID], [Group Name], [PXTag]) VALUES (1, 'Kitchen', 'K')"); }},
        {"page nothing leads to, then in a browse sequence", FindingUnreachablePage,
         [this] { NewPage("Lone Kettle"); }, {"4661 page 4 topic 0 pane 0 LoneKettle"},
         [this] { Do(SetBrowsePlace(4, NewGroup(NewGroupCommand::Kind::Browse, "Kitchen"), 0)); }},
        {"page nothing leads to, then jumped to from another page", FindingUnreachablePage,
         [this] { NewPage("Lone Kettle"); }, {"4661 page 4 topic 0 pane 0 LoneKettle"},
         [this] { Do(SetTopicText(2, WithParagraph(2, "\\pard\\plain {\\ul alone}{\\v LoneKettle}\\par\r\n"))); }},
        {"page that only jumps to itself, then has a keyword", FindingUnreachablePage,
         [this] {
             const std::int32_t page = NewPage("Lone Kettle");
             const std::int32_t topic = title.Panes(page)[1].TopicId;
             Do(SetTopicText(topic, "{\\rtf1\\ansi {\\ul top}{\\v LoneKettle}\\par}"));
         },
         {"4661 page 4 topic 0 pane 0 LoneKettle"},
         [this] { Do(AddKeyword(4, NewGroup(NewGroupCommand::Kind::Keyword, "Kitchen", "K"), "alone")); }},
        {"empty topic", FindingEmptyTopic, [this] { Do(SetTopicText(2, "{\\rtf1\\ansi \\par \\par}")); },
         {"4662 page 2 topic 2 pane 1 Item1"},
         [this] { Do(SetTopicText(2, "{\\rtf1\\ansi A kettle.\\par}")); }},
        {"topic of hidden text alone", FindingEmptyTopic,
         [this] { Do(SetTopicText(4, "{\\rtf1\\ansi {\\v Item1}\\par}")); }, {"4662 page 3 topic 4 pane 1 Item2"},
         [this] { Do(SetTopicText(4, "{\\rtf1\\ansi {\\b Item}{\\v Item1}\\par}")); }},
        {"new page's empty topics", FindingEmptyTopic, [this] { NewPage("Lone Kettle"); },
         {"4662 page 4 topic 6 pane 1 LoneKettle", "4662 page 4 topic 7 pane 2 LoneKettle_2"},
         [this] {
             for (const PaneEntry& pane : title.Panes(4))
                 if (pane.TopicId != 0)
                     Do(SetTopicText(pane.TopicId, "{\\rtf1\\ansi\\'e9\\par}"));
         }},
        {"duplicate page title", FindingDuplicatePageTitle, [this] { Do(RenamePage(3, "ITEM1")); },
         {"4663 page 2 topic 0 pane 0 Item1", "4663 page 3 topic 0 pane 0 Item2"},
         [this] { Do(RenamePage(3, "Item2")); }},
        {"no home page", FindingNoHomePage, [this] { Execute("UPDATE [Page Instances] SET [Is Home Page] = 0"); },
         {"4664 page 0 topic 0 pane 0"}, [this] { Do(SetHomePage(1)); }},
    };
    ASSERT_EQ(Findings().size(), 0u);
    const std::string start = Dump();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Break();
        EXPECT_EQ(FindingsOf(c.Rule), c.Found);
        c.Mend();
        EXPECT_EQ(FindingsOf(c.Rule), std::vector<std::string>{});
        // Back to the wizard's title for the next case.
        title.Close();
        std::filesystem::remove(TitleHost());
        WriteWizardTitle();
        ASSERT_TRUE(title.Open(kTitleFile).Ok());
        ASSERT_EQ(Findings().size(), 0u);
    }
}

TEST_F(ChecksTest, MessagesAreTheCompilersForTheSameRule)
{
    Do(SetTopicText(3, WithParagraph(3, kLostJump)));
    Execute("UPDATE [Page Instances] SET [Is Home Page] = 0");
    std::vector<std::string> texts;
    for (const CheckFinding& f : Findings())
        texts.push_back(std::to_string(f.Rule) + ": " + f.Text);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "4644: the jump \"the lost kettle\" names the unknown context string \"Kettle9\"",
                         "4664: the title has no home page"}));
}

// The title the build makes of a project with one fault of each kind,
// compiled: the compiler's findings of the rules Checks knows are Checks'
// findings, by number and place (the compiled topic's context string, or the
// file). Keywords of a keyword group the project no longer has are left out
// by the build, so the compiler sees only those of a group without tag.
TEST_F(ChecksTest, TheCompilerFindsWhatChecksFind)
{
    Do(SetTopicText(3, WithParagraph(3, kLostJump)));                    // jump to nothing
    LosePicture();                                                       // picture missing on disk
    const std::int32_t group = NewGroup(NewGroupCommand::Kind::Keyword, "Kitchen", "K");
    Do(AddKeyword(3, group, "kettle"));
    Execute("UPDATE [Keyword Groups] SET [PXTag] = ''");               // keyword in an undeclared group
    NewPage("Lone Kettle");                                              // unreached, its topics empty
    Do(RenamePage(3, "ITEM1"));                                          // duplicate page title
    Execute("UPDATE [Page Instances] SET [Is Home Page] = 0");          // no home page
    std::vector<std::string> checks;
    for (const CheckFinding& f : Findings())
        checks.push_back(std::to_string(f.Rule) + " " + (!f.Context.empty() ? f.Context : f.File));
    std::sort(checks.begin(), checks.end());
    std::set<int> rules;
    for (const CheckFinding& f : Findings())
        rules.insert(f.Rule);
    EXPECT_EQ(rules, (std::set<int>{FindingBaggageMissing, FindingUnknownJump, FindingUndeclaredKeywordTag,
                                    FindingUnreachablePage, FindingEmptyTopic, FindingDuplicatePageTitle,
                                    FindingNoHomePage}));

    ASSERT_TRUE(ShowOutcome(BuildTitle(title.Project(), ShowMessage, "D:\\Titles", "D:\\Titles\\Shop",
                                       {.keepTopicFiles = true, .keepProjectFile = true, .runCompiler = false})));
    SetInstallationResourcesFolder("E:\\Pandrel\\Resources");
    const CompileResult compiled = CompileTitle("D:\\Titles\\Shop.PXP");
    SetInstallationResourcesFolder("");
    ASSERT_EQ(compiled.ExitCode, 0) << compiled.Error;
    std::vector<std::string> compiler;
    std::string log;
    for (const CompilerFinding& f : compiled.Findings) {
        log += std::to_string(f.Number) + " " + f.File + " " + f.Topic + ": " + f.Text + "\n";
        if (rules.count(f.Number))
            compiler.push_back(std::to_string(f.Number) + " " +
                               (!f.Topic.empty() ? f.Topic : f.File == "Shop.PXP" ? std::string() : f.File));
    }
    std::sort(compiler.begin(), compiler.end());
    for (std::string& c : checks)
        if (c.back() == ' ')
            c.pop_back();
    for (std::string& c : compiler)
        if (c.back() == ' ')
            c.pop_back();
    EXPECT_EQ(compiler, checks) << log;
}

// A check that keeps what it read of the texts reads a changed text again.
TEST_F(ChecksTest, TextsReadBeforeAreReadAgainOnceChanged)
{
    CheckMemory memory;
    const auto jumpsToNothing = [&] {
        std::vector<std::string> shown;
        for (const CheckFinding& f : CheckTitle(title.Project(), "D:\\Titles\\", &memory))
            shown.push_back(Short(f));
        return shown;
    };
    EXPECT_EQ(jumpsToNothing(), std::vector<std::string>{});
    Do(SetTopicText(3, WithParagraph(3, kLostJump)));
    EXPECT_EQ(jumpsToNothing(), std::vector<std::string>{"4644 page 2 topic 3 pane 2 T2"});
    Do(SetTopicText(3, "{\\rtf1\\ansi \\par}"));
    // Nothing leads to Item2 once T2's jumps to it are gone.
    EXPECT_EQ(jumpsToNothing(), (std::vector<std::string>{"4661 page 3 topic 0 pane 0 Item2", "4662 page 2 topic 3 pane 2 T2"}));
    ASSERT_TRUE(title.Undo().Ok());
    ASSERT_TRUE(title.Undo().Ok());
    EXPECT_EQ(jumpsToNothing(), std::vector<std::string>{});
}
