// The plan of Finish on fixture titles: each changed choice named once, the
// copies of the help file and the splash picture exactly when generation
// makes them, the author's edits that Finish keeps.
#include "app/FinishPlan.h"
#include "player/GeneratePlayer.h"
#include "platform/ProgramInfo.h"
#include "settings/TitlePaths.h"
#include "settings/WizardSettings.h"
#include "support/TestDrives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

std::vector<std::string> Lines(const FinishPlan& plan, PlanItem::Kind kind)
{
    std::vector<std::string> lines;
    for (const PlanItem& item : plan.items)
        if (item.kind == kind)
            lines.push_back(PlanLine(item));
    return lines;
}

class PlanOfFinish : public ::testing::Test {
protected:
    void SetUp() override
    {
        drives.mkdirs('E', "Pandrel/Wizards/Catalog/Player Source");
        drives.mkdirs('E', "Titles/Shop Player");
        drives.write('E', "Titles/Shop.PXA", "project");
        s.WizardDir = "E:\\Pandrel\\Wizards\\Catalog";
        s.ResourcesDir = "E:\\Pandrel\\Resources\\";
        s.TitleFile = "E:\\Titles\\Shop.PXA";
        DeriveTitlePaths(s);
        SetNewTitleChoices(s);
        s.OrderInstructions = "{\\rtf1 order}";
        stored = s;
    }
    TestDrives drives;
    WizardSettings s, stored;
};

}  // namespace

TEST_F(PlanOfFinish, NamesEachChangedChoice)
{
    drives.write('E', "Help.HLP", "help");
    const struct {
        const char* change;
        std::function<void(WizardSettings&)> make;
    } cases[] = {
        {"Splash screen: (none) -> E:\\Pictures\\Splash.bmp", [](WizardSettings& w) { w.SplashPageName = "E:\\Pictures\\Splash.bmp"; }},
        {"Full-text search: yes -> no", [](WizardSettings& w) { w.HasSearch = false; }},
        {"Keyword index: yes -> no", [](WizardSettings& w) { w.HasKeyword = false; }},
        {"Browse sequences: yes -> no", [](WizardSettings& w) { w.HasBrowse = false; }},
        {"History list: yes -> no", [](WizardSettings& w) { w.HasHistory = false; }},
        {"Backtrack: yes -> no", [](WizardSettings& w) { w.HasBack = false; }},
        {"Print: yes -> no", [](WizardSettings& w) { w.HasPrinting = false; }},
        {"Copy: yes -> no", [](WizardSettings& w) { w.HasSelect = false; }},
        {"Help: no -> yes", [](WizardSettings& w) { w.HasHelp = true; }},
        {"Help file: (none) -> E:\\Help.HLP", [](WizardSettings& w) { w.HelpFileName = "E:\\Help.HLP"; }},
        {"Menu bar: yes -> no", [](WizardSettings& w) { w.HasMenus = false; }},
        {"Button bar: yes -> no", [](WizardSettings& w) { w.HasButtons = false; }},
        {"Button bar position: Top -> Right", [](WizardSettings& w) { w.ButtonLocation = 3; }},
        {"Ordering instructions: changed", [](WizardSettings& w) { w.OrderInstructions = "{\\rtf1 other}"; }},
    };
    for (const auto& c : cases) {
        WizardSettings now = s;
        c.make(now);
        const FinishPlan plan = PlanFinish(now, &stored);
        EXPECT_EQ(Lines(plan, PlanItem::Change), std::vector<std::string>{std::string("change  ") + c.change});
        EXPECT_EQ(Lines(plan, PlanItem::Replace).back().rfind("replace E:\\Titles\\Shop.PXA (the stored choices", 0), 0u);
    }
    EXPECT_TRUE(Lines(PlanFinish(s, &stored), PlanItem::Change).empty());
    // A stored location without an item is shown by its number.
    stored.ButtonLocation = 9;
    EXPECT_EQ(Lines(PlanFinish(s, &stored), PlanItem::Change),
              std::vector<std::string>{"change  Button bar position: 9 -> Top"});
    // A new title lists no choices: every one is new.
    s.HasSelect = false;
    EXPECT_TRUE(Lines(PlanFinish(s, nullptr), PlanItem::Change).empty());
}

TEST_F(PlanOfFinish, CopiesBesideTheTitleAsGenerationMakesThem)
{
    const std::string help = "create  E:\\Titles\\Help.HLP";
    const std::string splash = "create  E:\\Titles\\Shop.BMP";
    auto has = [](const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    // The help file: copied only with Help on and the file there.
    drives.write('E', "Help.HLP", "help");
    s.HelpFileName = "E:\\Help.HLP";
    EXPECT_FALSE(has(Lines(PlanFinish(s, nullptr), PlanItem::Create), help));
    EXPECT_FALSE(HelpFileCopy(s));
    s.HasHelp = true;
    EXPECT_TRUE(has(Lines(PlanFinish(s, nullptr), PlanItem::Create), help));
    EXPECT_EQ(HelpFileCopy(s), "E:\\Titles\\Help.HLP");
    s.HelpFileName = "E:\\Gone.HLP";
    EXPECT_FALSE(has(Lines(PlanFinish(s, nullptr), PlanItem::Create), "create  E:\\Titles\\Gone.HLP"));
    EXPECT_FALSE(HelpFileCopy(s));
    // A help file in the title's folder already is not copied onto itself.
    drives.write('E', "Titles/Own.HLP", "help");
    s.HelpFileName = "E:\\Titles\\own.hlp";
    EXPECT_TRUE(HelpFileCopy(s));
    for (const PlanItem& item : PlanFinish(s, nullptr).items)
        EXPECT_EQ(item.path.find(".hlp"), std::string::npos) << PlanLine(item);

    // The splash picture: written when chosen, deleted when dropped.
    s.SplashPageName = "E:\\Pictures\\Splash.bmp";
    EXPECT_TRUE(has(Lines(PlanFinish(s, nullptr), PlanItem::Create), splash));
    s.SplashPageName.clear();
    EXPECT_FALSE(has(Lines(PlanFinish(s, nullptr), PlanItem::Create), splash));
    EXPECT_TRUE(Lines(PlanFinish(s, nullptr), PlanItem::Delete).empty());
    drives.write('E', "Titles/Shop.BMP", "picture");
    EXPECT_EQ(Lines(PlanFinish(s, nullptr), PlanItem::Delete), std::vector<std::string>{"delete  E:\\Titles\\Shop.BMP"});
}

// The files Finish would copy beside the title from outside it: only the
// ones the existing title names (not chosen anew in this run), outside its
// folder and the installation's resources, and not the same as the copy
// already beside the title.
TEST_F(PlanOfFinish, FilesTheTitleNamesFromOutsideAreListed)
{
    s.IsNewTitle = false;
    drives.write('E', "Secret/shadow", "the secret");
    drives.write('E', "Pictures/Splash.bmp", "picture");
    drives.write('E', "Titles/Own.bmp", "own picture");
    drives.write('E', "Pandrel/Resources/ITEM1.BMP", "item");
    const auto outside = [&] {
        std::vector<std::string> listed;
        for (const OutsideFile& file : PlanFinish(s, &stored).outside)
            listed.push_back(file.Path + " | " + file.Source + " | " + file.Reason);
        return listed;
    };
    using Strings = std::vector<std::string>;
    // Stored and kept: asked for.
    s.SplashPageName = stored.SplashPageName = "E:\\Secret\\shadow";
    EXPECT_EQ(outside(), (Strings{"E:\\Secret\\shadow | the splash screen the title names | lies outside E:\\Titles"}));
    s.HasHelp = stored.HasHelp = true;
    s.HelpFileName = stored.HelpFileName = "e:\\secret\\SHADOW";
    EXPECT_EQ(outside().size(), 2u);
    EXPECT_EQ(outside().back(), "E:\\secret\\SHADOW | the help file the title names | lies outside E:\\Titles");
    s.HasHelp = stored.HasHelp = false;
    // Chosen anew in this run, in the title's folder or the resources, or
    // a new title: the author's own pick.
    s.SplashPageName = "E:\\Pictures\\Splash.bmp";
    EXPECT_EQ(outside(), Strings{});
    s.SplashPageName = stored.SplashPageName = "E:\\Titles\\Own.bmp";
    EXPECT_EQ(outside(), Strings{});
    s.SplashPageName = stored.SplashPageName = "E:\\Pandrel\\Resources\\ITEM1.BMP";
    EXPECT_EQ(outside(), Strings{});
    s.SplashPageName = stored.SplashPageName = "E:\\Secret\\shadow";
    EXPECT_EQ(PlanFinish(s, nullptr).outside.size(), 0u);
    // The same bytes as the copy an earlier Finish left beside the title.
    s.SplashPageName = stored.SplashPageName = "E:\\Pictures\\Splash.bmp";
    EXPECT_EQ(outside().size(), 1u);
    drives.write('E', "Titles/Shop.BMP", "picture");
    EXPECT_EQ(outside(), Strings{});
    // A link in the title's folder that leads out of it.
    std::filesystem::create_symlink(drives.host('E') + "/Secret/shadow", drives.host('E') + "/Titles/Linked.bmp");
    s.SplashPageName = stored.SplashPageName = "E:\\Titles\\Linked.bmp";
    EXPECT_EQ(outside(), (Strings{"E:\\Titles\\Linked.bmp | the splash screen the title names | is reached through the "
                                  "symbolic link E:\\Titles\\Linked.bmp"}));
    // A dry run names where each copy comes from.
    bool named = false;
    for (const PlanItem& item : PlanFinish(s, &stored).items)
        named = named || PlanSourceLine(item) == "        from E:\\Titles\\Linked.bmp";
    EXPECT_TRUE(named);
}
