// A page composed from its entry macros: the panes' places in pixels, their
// colours and the place of a picture in its pane.
#include "pagelayout/PageLayout.h"

#include <gtest/gtest.h>

namespace {

// The substitution strings of the wizard's templates, expanded.
const char* kItemPictureRight =
    "MasterPane(1);PaneWindow(1,0,0,60,55);PaneWindow(2,0,55,60,45);PaneWindow(3,60,0,40,100);"
    "PaneColors(1,&HC0FFFF,&HFFFFFF);PaneColors(2,&H0080FF,&H);PaneTopic(2,T2);PaneTopic(3,__12_3)";

std::string Text(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" + std::to_string(r.height());
}

}  // namespace

TEST(PageLayoutTest, PanesTakeTheirPerCentOfThePageAreaAndNeighboursMeet)
{
    struct Case {
        const char* name;
        QSize area;
        std::vector<std::string> places;  // panes 1, 2, 3
    };
    for (const Case& c : {Case{"even", {600, 400}, {"0,0 360x220", "0,220 360x180", "360,0 240x400"}},
                          Case{"odd, rounded at each edge", {333, 101}, {"0,0 200x56", "0,56 200x45", "200,0 133x101"}},
                          Case{"empty", {0, 0}, {"0,0 0x0", "0,0 0x0", "0,0 0x0"}}}) {
        SCOPED_TRACE(c.name);
        const std::vector<ComposedPane> panes = ComposePage(PlanPage(kItemPictureRight), c.area);
        ASSERT_EQ(panes.size(), 3u);
        for (std::size_t i = 0; i < panes.size(); ++i) {
            EXPECT_EQ(panes[i].number, static_cast<int>(i) + 1);
            EXPECT_EQ(Text(panes[i].place), c.places[i]);
        }
    }
}

TEST(PageLayoutTest, ThePanesKnowTheirColoursTopicsAndWhichIsTheMaster)
{
    const std::vector<ComposedPane> panes = ComposePage(PlanPage(kItemPictureRight), {600, 400});
    ASSERT_EQ(panes.size(), 3u);
    EXPECT_TRUE(panes[0].master);
    EXPECT_FALSE(panes[1].master);
    // Colours are written blue, green, red; one not given (or given empty) is white.
    EXPECT_EQ(panes[0].nsrColor, QColor(255, 255, 192));
    EXPECT_EQ(panes[0].srColor, QColor(255, 255, 255));
    EXPECT_EQ(panes[1].nsrColor, QColor(255, 128, 0));
    EXPECT_EQ(panes[1].srColor, QColor(Qt::white));
    EXPECT_EQ(panes[2].nsrColor, QColor(Qt::white));
    EXPECT_EQ(panes[0].topic, "");
    EXPECT_EQ(panes[1].topic, "T2");
    EXPECT_EQ(panes[2].topic, "__12_3");

    // A page that places nothing is its master pane over the whole area.
    const std::vector<ComposedPane> bare = ComposePage(PlanPage("MasterPane(2)"), {300, 200});
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_EQ(bare[0].number, 2);
    EXPECT_TRUE(bare[0].master);
    EXPECT_EQ(Text(bare[0].place), "0,0 300x200");
}

TEST(PageLayoutTest, APictureIsAsLargeAsFitsKeepingItsProportionsInTheMiddle)
{
    struct Case {
        QSize picture, pane;
        std::string place;
    };
    for (const Case& c : {Case{{100, 50}, {300, 300}, "0,75 300x150"}, Case{{50, 100}, {300, 300}, "75,0 150x300"},
                          Case{{10, 10}, {200, 100}, "50,0 100x100"}, Case{{0, 0}, {200, 100}, "0,0 0x0"},
                          Case{{10, 10}, {0, 100}, "0,0 0x0"}}) {
        SCOPED_TRACE(Text(QRect(QPoint(), c.picture)) + " in " + Text(QRect(QPoint(), c.pane)));
        EXPECT_EQ(Text(PicturePlace(c.picture, c.pane)), c.place);
    }
}
