// The button bar of the generated main form: placement and removals.
#include "player/ButtonBar.h"
#include "player/GeneratePlayer.h"
#include "PlayerTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// The defaulted comparison lets a whole bar be checked with one EXPECT_EQ on the maps.
struct Place {
    int left;
    int top;
    bool visible;
    bool operator==(const Place&) const = default;
};
using Bar = std::map<std::string, Place>;

// The bar order and the gap of the template row, as the player's users see
// them; written out here so that a wrong constant in the code shows.
constexpr const char* kOrder[] = {"btnHome", "btnIndex", "btnFind", "btnHistory", "btnBack",
                                  "btnPrev", "btnNext",  "btnOrder", "btnViewOrder"};
// Twips between the right edge of one button and the left edge of the next in the template row.
constexpr int kGap = 15;

// gtest finds this by argument lookup and prints, for instance, "(30, 2120, hidden)" where a map
// comparison fails.
std::ostream& operator<<(std::ostream& os, const Place& p)
{
    return os << "(" << p.left << ", " << p.top << (p.visible ? "" : ", hidden") << ")";
}

// Reads the form from disk, so the tests see what was saved. The map sorts by name; a test that
// depends on bar order has to walk kOrder instead.
Bar ReadBar(const std::string& formPath)
{
    FormReader form(formPath);
    Bar bar;
    for (const char* b : kOrder)
        bar[b] = {form.twips(b, "Left"), form.twips(b, "Top"), form.visible("VB.CommandButton", b)};
    return bar;
}

// Sets up a title on a test drive and keeps the template's own positions and widths, from which
// the horizontal tests work out what they expect.
class ButtonBar : public ::testing::Test {
protected:
    // The wizard's record, as a run holds it.
    WizardSettings record;

    void SetUp() override
    {
        drives.mkdirs('E', "Titles");
        UseTitle(record, "E:\\Titles\\Shop.PXA", StagedWizardDir());
        // Measured from the staged template and not from a generated form, so the expected values
        // do not come from the code under test.
        FormReader staged(StagedWizardDir() + "\\Player Source\\CatPX.frm");
        for (const char* b : kOrder) {
            templateLeft[b] = staged.twips(b, "Left");
            width[b] = staged.twips(b, "Width");
        }
    }
    // May be called more than once in a test: each call generates into the same player folder with
    // the record as it then stands.
    Bar Generate()
    {
        GeneratePlayer(record);
        return ReadBar(record.PlayerDir + "\\CatPX.frm");
    }
    // Turns off the features behind six of the nine buttons; btnHome, btnOrder and btnViewOrder
    // remain.
    void AllFeaturesOff()
    {
        WizardSettings& s = record;
        s.HasBrowse = s.HasSearch = s.HasKeyword = s.HasBack = s.HasHistory = false;
    }

    TestDrives drives;
    std::map<std::string, int> templateLeft;
    std::map<std::string, int> width;
};

}  // namespace

TEST_F(ButtonBar, TheTemplateRowIsOneRowWithGapsOfFifteen)
{
    // The shift tests below count on this: removing a button closes the row by its width plus 15,
    // which is right only if the template has that spacing.
    for (size_t i = 1; i < std::size(kOrder); ++i)
        EXPECT_EQ(templateLeft[kOrder[i]], templateLeft[kOrder[i - 1]] + width[kOrder[i - 1]] + kGap) << kOrder[i];
}

TEST_F(ButtonBar, LeftBarWithoutBrowsingClosesUpUnderBack)
{
    record.ButtonLocation = 2;
    record.HasBrowse = false;
    const Bar bar = Generate();
    // Buttons stand 400 apart from 120. Dropping btnPrev moves the later ones up 400 and dropping
    // btnNext does so again, so btnOrder goes from 2920 to 2120. The two hidden buttons end at
    // that same place, which is why three entries share it.
    const Bar expected = {
        {"btnHome", {30, 120, true}},     {"btnIndex", {30, 520, true}},  {"btnFind", {30, 920, true}},
        {"btnHistory", {30, 1320, true}}, {"btnBack", {30, 1720, true}},  {"btnPrev", {30, 2120, false}},
        {"btnNext", {30, 2120, false}}, {"btnOrder", {30, 2120, true}}, {"btnViewOrder", {30, 2520, true}},
    };
    EXPECT_EQ(bar, expected);
}

TEST_F(ButtonBar, RightBarWithEveryFeatureOffKeepsThree)
{
    record.ButtonLocation = 3;
    AllFeaturesOff();
    const Bar bar = Generate();
    for (const auto& [name, place] : bar) {
        SCOPED_TRACE(name);
        EXPECT_EQ(place.left, 8490);
        EXPECT_EQ(place.visible, name == "btnHome" || name == "btnOrder" || name == "btnViewOrder");
    }
    // The three buttons left close up to the first three places of the column, 120, 520 and 920.
    EXPECT_EQ(bar.at("btnHome").top, 120);
    EXPECT_EQ(bar.at("btnOrder").top, 520);
    EXPECT_EQ(bar.at("btnViewOrder").top, 920);
}

TEST_F(ButtonBar, TopBarWithoutSearchMovesTheSixAfterFindLeft)
{
    record.HasSearch = false;
    const Bar bar = Generate();
    const int shift = width["btnFind"] + kGap;
    for (size_t i = 0; i < std::size(kOrder); ++i) {
        const std::string name = kOrder[i];
        SCOPED_TRACE(name);
        EXPECT_EQ(bar.at(name).top, 60);
        // btnFind is at index 2 and keeps its own place when hidden; the shift starts with
        // btnHistory at index 3.
        EXPECT_EQ(bar.at(name).left, templateLeft[name] - (i > 2 ? shift : 0));
        EXPECT_EQ(bar.at(name).visible, name != "btnFind");
    }
}

TEST_F(ButtonBar, BottomBarDropsEveryButtonThenClosesGapsSideways)
{
    record.ButtonLocation = 1;
    record.HasBack = false;
    record.HasKeyword = false;
    const Bar bar = Generate();
    for (size_t i = 0; i < std::size(kOrder); ++i) {
        const std::string name = kOrder[i];
        SCOPED_TRACE(name);
        EXPECT_EQ(bar.at(name).top, 6150);
        // The shifts add up: btnHistory at index 3 moves by btnIndex alone, while btnPrev at index
        // 5 moves by btnIndex and btnBack together. A removed button is not moved by its own
        // removal.
        const int shift = (i > 1 ? width["btnIndex"] + 15 : 0) + (i > 4 ? width["btnBack"] + 15 : 0);
        EXPECT_EQ(bar.at(name).left, templateLeft[name] - shift);
    }
}

TEST_F(ButtonBar, WithoutAButtonBarAllNineHideAndTheFeatureRemovalsDoNothing)
{
    record.HasButtons = false;
    const Bar allFeatures = Generate();
    AllFeaturesOff();
    const Bar noFeatures = Generate();
    // With the bar off, turning the features off as well must not move or hide anything a second
    // time.
    EXPECT_EQ(noFeatures, allFeatures);
    for (const auto& [name, place] : noFeatures) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(place.visible);
        EXPECT_EQ(place.top, 60);
    }
    // Hidden buttons still moved: btnHome, the first removed, moves nothing ahead of it.
    EXPECT_EQ(noFeatures.at("btnHome").left, templateLeft["btnHome"]);
    // As the last of the row, btnViewOrder is shifted by the removals before it and so must end
    // left of its template place.
    EXPECT_LT(noFeatures.at("btnViewOrder").left, templateLeft["btnViewOrder"]);
}

TEST_F(ButtonBar, ARemovalStopsAtAValueThatIsNoNumber)
{
    GeneratePlayer(record);
    const std::string path = record.PlayerDir + "\\CatPX.frm";
    std::int32_t form = OpenFormFile(path);
    // Planted in the middle of the row, so that the removal has buttons to move both before and
    // after the value it cannot read.
    SetFormProperty(form, "VB.CommandButton", "btnHistory", "Left", "&H10&");
    CloseFormFile(form);

    form = OpenFormFile(path);
    EXPECT_THROW(RemoveBarButton(form, "btnIndex", record.ButtonLocation), RuntimeError);
    // Closed before reading, so that what the removal changed before the error can be checked in
    // the file.
    CloseFormFile(form);
    FormReader after(path);
    EXPECT_FALSE(after.visible("VB.CommandButton", "btnIndex"));
    // The removal hides btnIndex, moves btnFind, then fails on btnHistory, leaving that value and
    // btnBack behind it as they were. A failed removal is therefore not rolled back.
    EXPECT_EQ(after.twips("btnFind", "Left"), templateLeft["btnFind"] - width["btnIndex"] - 15);
    EXPECT_EQ(after.get("VB.CommandButton", "btnHistory", "Left"), "&H10&");
    EXPECT_EQ(after.twips("btnBack", "Left"), templateLeft["btnBack"]);
}

TEST(Twips, TextsTurnIntoIntegersOrFail)
{
    EXPECT_EQ(TwipsFromText("120"), 120);
    EXPECT_EQ(TwipsFromText(" -45 "), -45);
    // Halves round to the even neighbour, so 2.5 gives 2 while 3.5 gives 4.
    EXPECT_EQ(TwipsFromText("2.5"), 2);
    EXPECT_EQ(TwipsFromText("3.5"), 4);
    EXPECT_EQ(TwipsFromText("2147483647"), 2147483647);
    // A number followed by other text is refused as a whole, not read up to the first odd
    // character.
    for (const char* bad : {"", "abc", "12px", "-1  'True", "&H10&"}) {
        SCOPED_TRACE(bad);
        try {
            TwipsFromText(bad);
            // Without this a call that returns normally would skip the catch block and the case
            // would pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), 13);
        }
    }
    try {
        // One above the largest 32-bit integer: a number that does not fit has its own error, 6,
        // apart from the 13 for text that is no number.
        TwipsFromText("2147483648");
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 6);
    }
}
