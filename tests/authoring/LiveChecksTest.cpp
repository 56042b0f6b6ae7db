// Checks kept up with edits: after every edit, undo and redo of a random
// sequence on the wizard's title, the findings brought up to date from the
// edit's rows are those of a full check from scratch, finding for finding.
#include "TitleFixture.h"
#include "authoring/Checks.h"
#include "authoring/LiveChecks.h"
#include "authoring/PageEdits.h"
#include "authoring/PictureEdit.h"
#include "engine/Dao.h"

#include <functional>
#include <random>

namespace {

constexpr const char* kFolder = "D:\\Titles\\";

// Puts the compared fields of a finding into one line, so that two lists can be compared with ==
// and a failure prints readable text. The order of the findings counts too.
std::vector<std::string> Shown(const std::vector<CheckFinding>& findings)
{
    std::vector<std::string> shown;
    for (const CheckFinding& f : findings)
        shown.push_back(std::to_string(f.Rule) + " page " + std::to_string(f.PageId) + " topic " +
                        std::to_string(f.TopicId) + " pane " + std::to_string(f.PaneIndex) + " [" + f.Context + "] [" +
                        f.File + "] " + f.Text);
    return shown;
}

class LiveChecksTest : public WizardTitle {
protected:
    std::string TopicText(std::int32_t topicId)
    {
        Recordset rs = title.Project().Db->OpenRecordset("SELECT [Text] FROM [Topics] WHERE [Topic ID] = ?",
                                                         dbOpenSnapshot, dbForwardOnly, {topicId});
        // Eof is tested first, because without a row there is no field to ask for null. No row and
        // a null text both read as "".
        return rs.Eof() || rs.Fields(0).IsNull() ? "" : rs.Fields(0).AsString();
    }
    std::string WithParagraph(std::int32_t topicId, const std::string& paragraph)
    {
        std::string text = TopicText(topicId);
        // The last "}" closes the whole RTF document, so the paragraph goes in just before it:
        // "{\rtf1 A\par}" becomes "{\rtf1 A\par", the paragraph, "}". A text without a brace is
        // replaced by a new document that holds the paragraph alone.
        const std::size_t end = text.rfind('}');
        if (end == std::string::npos)
            return "{\\rtf1 " + paragraph + "}";
        return text.substr(0, end) + paragraph + text.substr(end);
    }
    std::int32_t NewGroup(NewGroupCommand::Kind kind, const std::string& name, const std::string& tag)
    {
        auto command = std::make_unique<NewGroupCommand>(kind, name, tag);
        NewGroupCommand* made = command.get();
        EXPECT_TRUE(title.Do(std::move(command)).Ok());
        return made->GroupId();
    }
};

}  // namespace

TEST_F(LiveChecksTest, AfterEachEditTheFindingsAreThoseOfAFullCheck)
{
    drives.mkdirs('D', "Pictures");
    // The picture edit below names this file, so it is put on the title's drive with the bytes of
    // one of the program's bitmaps before the sequence starts.
    drives.write('D', "Pictures/kettle.bmp", drives.read('E', "Pandrel/Resources/ITEM1.BMP"));
    const std::int32_t tagged = NewGroup(NewGroupCommand::Kind::Keyword, "Kitchen", "K");
    const std::int32_t untagged = NewGroup(NewGroupCommand::Kind::Keyword, "Garden", "");
    const std::int32_t browse = NewGroup(NewGroupCommand::Kind::Browse, "Tour", "");

    LiveChecks live;
    ChangeSet changes;
    // Appends rather than assigns, so that the rows add up if one edit is reported in several
    // calls. The step loop empties the set.
    const int rowsListener = title.AddRowsListener([&](const ChangeSet& c) {
        changes.Tables.insert(changes.Tables.end(), c.Tables.begin(), c.Tables.end());
    });
    // The full check gives Update its starting point, so it has to come after the groups are made
    // and before the first step.
    live.CheckAll(title.Project(), kFolder);

    // A fixed seed gives the same sequence in every run, so a failing step can be reached again.
    std::mt19937 random(27);
    // Gives 0 to n - 1. The max keeps the divisor at 1 or more, so pick(0) is 0 instead of a
    // division by zero; pick(2) is a coin toss.
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(std::max(1, n))); };
    // The pages are read anew at each call, since earlier steps add, delete and undo pages.
    const auto anyPage = [&] {
        const std::vector<PageEntry> pages = title.Pages();
        return pages.empty() ? PageEntry{} : pages[pick(static_cast<int>(pages.size()))];
    };
    // Draws a page first and then one of its topics. A page whose panes show no topic gives 0.
    const auto anyTopic = [&]() -> std::int32_t {
        std::vector<std::int32_t> topics;
        for (const PaneEntry& pane : title.Panes(anyPage().PageId))
            if (pane.TopicId != 0)
                topics.push_back(pane.TopicId);
        return topics.empty() ? 0 : topics[pick(static_cast<int>(topics.size()))];
    };
    // "Kettle" and "kettle" differ in letter case alone, and "Home Page" and "Item1" repeat titles
    // of the wizard, so that equal and nearly equal titles turn up.
    const char* titles[] = {"Kettle", "Teapot", "kettle", "Home Page", "Item1"};
    int serial = 0;

    struct Edit {
        const char* Name;
        std::function<Outcome()> Run;
    };
    // The lambdas draw their page or topic when they run, not when the table is built. Undo is
    // listed twice and so comes up in 2 of 18 draws against 1 for redo. With two pages or fewer
    // the delete does nothing, and that step checks an update from no rows.
    const std::vector<Edit> edits = {
        {"text without jumps",
         [&] {
             // Kept in a variable because it is used twice: a second draw could read one topic's
             // text and write it into another.
             const std::int32_t topic = anyTopic();
             return title.Do(SetTopicText(topic, WithParagraph(topic, "\\pard\\plain more words\\par\r\n")));
         }},
        {"text with a jump to a page",
         [&] {
             const std::int32_t topic = anyTopic();
             // The target is the context string of a page that exists now. Later steps may rename
             // or delete that page, which is what puts the jump findings to the test.
             const std::string to = anyPage().ContextString;
             return title.Do(SetTopicText(topic, WithParagraph(topic, "\\pard\\plain {\\ul see}{\\v " + to + "}\\par\r\n")));
         }},
        {"text with a jump to nothing",
         [&] {
             const std::int32_t topic = anyTopic();
             return title.Do(SetTopicText(topic, WithParagraph(topic, "\\pard\\plain {\\ul lost}{\\v Nowhere9}\\par\r\n")));
         }},
        {"text emptied", [&] { return title.Do(SetTopicText(anyTopic(), "{\\rtf1\\ansi \\par}")); }},
        {"new page",
         [&] { return title.Do(std::make_unique<NewPageCommand>(2, std::string(titles[pick(5)]) + std::to_string(pick(2)), 0)); }},
        {"duplicate page", [&] { return title.Do(std::make_unique<DuplicatePageCommand>(anyPage().PageId)); }},
        {"delete page", [&] { return title.Pages().size() > 2 ? title.Do(DeletePage(anyPage().PageId)) : Outcome{}; }},
        {"rename context string",
         [&] { return title.Do(RenameContextString(anyPage().PageId, "Ctx" + std::to_string(++serial))); }},
        {"rename page", [&] { return title.Do(RenamePage(anyPage().PageId, titles[pick(5)])); }},
        {"keyword of a tagged group", [&] { return title.Do(AddKeyword(anyPage().PageId, tagged, "kettle")); }},
        {"keyword of a group without a tag", [&] { return title.Do(AddKeyword(anyPage().PageId, untagged, "weed")); }},
        {"keyword removed", [&] { return title.Do(RemoveKeyword(anyPage().PageId, tagged, "kettle")); }},
        {"browse sequence", [&] { return title.Do(SetBrowsePlace(anyPage().PageId, pick(2) ? browse : 0, 0)); }},
        {"picture", [&] { return title.Do(SetPanePicture(anyPage().PageId, 3, "D:\\Pictures\\kettle.bmp", kFolder)); }},
        {"home page", [&] { return title.Do(SetHomePage(anyPage().PageId)); }},
        {"undo", [&] { return title.Undo(); }},
        {"undo", [&] { return title.Undo(); }},
        {"redo", [&] { return title.Redo(); }},
    };
    for (int step = 0; step < 250; ++step) {
        const Edit& edit = edits[pick(static_cast<int>(edits.size()))];
        // Emptied before the edit, so Update gets this step's rows alone. Rows left from earlier
        // steps could make it look at more than the edit reported and hide a finding it would have
        // missed.
        changes = {};
        // The outcome is not looked at on purpose: deleting the home page or redoing with nothing
        // to redo may be refused, and the findings must then still agree with a full check.
        edit.Run();
        ExpectRelationsHold(std::string("after ") + edit.Name);
        // Called at every step, as it builds on the findings of the step before.
        const std::vector<std::string> kept = Shown(live.Update(title.Project(), kFolder, changes));
        const std::vector<std::string> full = Shown(CheckTitle(title.Project(), kFolder));
        // Stops at the first difference, because later updates would start from findings that are
        // already wrong.
        ASSERT_EQ(kept, full) << "step " << step << ": " << edit.Name;
    }
    // The listener writes into the local change set, so it is taken off before that goes out of
    // scope.
    title.RemoveRowsListener(rowsListener);
}
