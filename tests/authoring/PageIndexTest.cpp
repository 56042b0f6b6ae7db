// The page list's index on the wizard's title: what a filter finds (titles,
// context strings, visible topic text, letter case aside, hidden text not),
// texts read on demand before the idle steps have read them, and the index
// kept edit by edit, undo and redo included, equal to one read afresh.
#include "TitleFixture.h"
#include "authoring/PageEdits.h"
#include "authoring/PageIndex.h"

#include <memory>

namespace {

class PageIndexTest : public WizardTitle {
protected:
    // The topic of a page's first text pane.
    std::int32_t TopicOf(std::int32_t pageId)
    {
        for (const PaneEntry& pane : title.Panes(pageId))
            if (pane.TopicId != 0)
                return pane.TopicId;
        ADD_FAILURE() << "the page " << pageId << " shows no topic";
        return 0;
    }
    void Edit(std::unique_ptr<EditCommand> command)
    {
        const std::string text = command->Text();
        const Outcome outcome = title.Do(std::move(command));
        ASSERT_TRUE(outcome.Ok()) << text << ": " << (outcome.Failure() ? outcome.Failure()->text : "");
    }
    // The titles of the pages a filter finds.
    static std::vector<std::string> Titles(PageIndex& index, const QString& filter)
    {
        std::vector<std::string> titles;
        for (const int at : index.Match(filter))
            titles.push_back(index.Pages()[static_cast<std::size_t>(at)].Page.Title);
        return titles;
    }
    // Everything the index holds, as text to compare.
    static std::string State(const PageIndex& index)
    {
        std::string state;
        for (const ListedPage& listed : index.Pages()) {
            const PageEntry& p = listed.Page;
            state += std::to_string(p.PageId) + "|" + p.Title + "|" + p.ContextString + "|" + std::to_string(p.TemplateId) +
                     "|" + std::to_string(p.IsHomePage) + "|" + std::to_string(p.BrowseGroupId) + "|" +
                     std::to_string(p.BrowseGroupPosition) + "|" + listed.TemplateName + "|" + listed.Key + "\n";
            for (const std::int32_t topic : listed.Topics)
                state += "  " + std::to_string(topic) + ": " + index.TopicText(topic) + "\n";
        }
        return state;
    }
    // The followed index against one read afresh, and what filters find in each.
    void ExpectFollowed(PageIndex& followed, const std::string& when)
    {
        followed.Refresh();
        PageIndex fresh(title);
        while (!fresh.IndexSomeTexts(2)) {
        }
        while (!followed.IndexSomeTexts(2)) {
        }
        EXPECT_EQ(State(followed), State(fresh)) << when;
        // Typed a letter at a time, so that each filter narrows the match of the one
        // before; the first narrows the last one of the step before, made before the edit.
        for (const QString filter : {"kettle", "kettle_", "c", "co", "copper", "item", "item1", "k"})
            EXPECT_EQ(Titles(followed, filter), Titles(fresh, filter)) << when << ", filter " << filter.toStdString();
    }
};

TEST_F(PageIndexTest, AFilterFindsTitlesContextStringsAndVisibleTextIgnoringCase)
{
    const std::vector<PageEntry> pages = title.Pages();
    ASSERT_EQ(pages.size(), 3u);
    Edit(SetTopicText(TopicOf(pages[1].PageId),
                      "{\\rtf1\\ansi Our {\\b Copper} kettles, see the {\\ul zebrawood}{\\v Item2}.\\par}"));
    Edit(RenamePage(pages[2].PageId, "K\xc3\xbc" "che"));  // "Küche"

    // Not one text read yet: the filter reads them before it looks.
    PageIndex index(title);
    EXPECT_FALSE(index.TextsIndexed());
    struct Case {
        const char* filter;
        std::vector<std::string> titles;
    };
    const std::vector<Case> cases = {
        {"COPPER KETTLE", {"Item1"}},          // across a format change, any letter case
        {"homepage", {"Home Page"}},           // the context string
        {"item2", {"K\xc3\xbc" "che"}},        // its context string; the jump's hidden target in Item1 is no text
        {"zebrawood", {"Item1"}},
        {"K\xc3\x9c" "CHE", {"K\xc3\xbc" "che"}},  // "KÜCHE": beyond ASCII too
        {"  ", {"Home Page", "Item1", "K\xc3\xbc" "che"}},
        {"no such words", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Titles(index, QString::fromUtf8(c.filter)), c.titles) << c.filter;
    EXPECT_TRUE(index.TextsIndexed());
}

TEST_F(PageIndexTest, TheIndexFollowsEveryEditUndoAndRedo)
{
    PageIndex followed(title);
    // Half the texts read in idle steps, the rest later: edits before and after that point are followed.
    followed.IndexSomeTexts(2);
    followed.IndexSomeTexts(2);
    const std::vector<PageEntry> pages = title.Pages();
    const std::int32_t home = pages[0].PageId;
    const std::int32_t item1 = pages[1].PageId;

    auto made = std::make_unique<NewPageCommand>(pages[1].TemplateId, "Copper Kettle", item1);
    NewPageCommand* newPage = made.get();
    Edit(std::move(made));
    ExpectFollowed(followed, "new page");
    const std::int32_t kettle = newPage->PageId();
    Edit(SetTopicText(TopicOf(kettle), "{\\rtf1\\ansi A {\\b copper} kettle\\par}"));
    ExpectFollowed(followed, "its text");
    Edit(RenamePage(item1, "Kettle stand"));
    ExpectFollowed(followed, "rename");
    Edit(RenameContextString(kettle, "KETTLE_1"));
    ExpectFollowed(followed, "context string");
    auto copy = std::make_unique<DuplicatePageCommand>(kettle);
    DuplicatePageCommand* duplicate = copy.get();
    Edit(std::move(copy));
    ExpectFollowed(followed, "duplicate");
    Edit(SetTopicText(TopicOf(duplicate->PageId()), "{\\rtf1\\ansi Not for tea\\par}"));
    ExpectFollowed(followed, "the copy's text");
    Edit(DeletePage(kettle));
    ExpectFollowed(followed, "delete");
    Edit(SetHomePage(item1));
    ExpectFollowed(followed, "home page");

    const std::size_t edits = title.History().Index();
    for (std::size_t i = 0; i < edits; ++i) {
        ASSERT_TRUE(title.Undo().Ok());
        ExpectFollowed(followed, "undo " + std::to_string(i + 1));
    }
    EXPECT_EQ(followed.Pages().size(), 3u);
    EXPECT_EQ(followed.Pages()[0].Page.PageId, home);
    for (std::size_t i = 0; i < edits; ++i) {
        ASSERT_TRUE(title.Redo().Ok());
        ExpectFollowed(followed, "redo " + std::to_string(i + 1));
    }
}

}  // namespace
