/*
 * Checks a start without a title on the command line: the folders derived from the program's own
 * path, the new-title choices and the centre point. The fixture prepares the drives, the program
 * identity and blank shared settings first, because InitializeWizard works from them. A separate
 * test fixes the sample ordering text, which the first test only compares with its own source.
 */
#include "app/WizardRecord.h"
#include "app/InitializeWizard.h"
#include "platform/PathHelpers.h"
#include "platform/ProgramInfo.h"
#include "support/TestDrives.h"
#include "platform/WinPath.h"
#include "settings/WizardSettings.h"

#include <gtest/gtest.h>

namespace {

class Startup : public ::testing::Test {
protected:
    void SetUp() override
    {
        drives.mkdirs('E', "Pandrel/Wizards/Catalog");
        drives.mkdirs('E', "Titles");
        drives.mkdirs('D', "My.Titles");
        SetProgramIdentity("E:\\Pandrel\\Wizards\\Catalog", "Tremlis");
        Settings() = WizardSettings{};
    }
    TestDrives drives;
};

}  // namespace

TEST_F(Startup, NewTitleTakesTheDefaults)
{
    SetCommandLineText("");
    // Starting on another drive shows that InitializeWizard itself moves the current directory to
    // the wizard's folder.
    ChangeDriveAndDir("D:\\My.Titles");
    ASSERT_TRUE(InitializeWizard(Settings()));
    const WizardSettings& s = Settings();
    EXPECT_EQ(s.AuthorRootDir, "E:\\Pandrel");
    EXPECT_EQ(s.WizardDir, "E:\\Pandrel\\Wizards\\Catalog");
    // This folder ends in a backslash, while the two above do not.
    EXPECT_EQ(s.ResourcesDir, "E:\\Pandrel\\Resources\\");
    EXPECT_EQ(CurrentDirectory(), s.WizardDir);
    EXPECT_TRUE(s.IsNewTitle);
    EXPECT_EQ(s.TitleFile, "");
    EXPECT_EQ(s.TitleDir, "");
    EXPECT_EQ(s.PlayerExe, "");
    EXPECT_TRUE(s.HasButtons && s.HasMenus && s.HasBrowse && s.HasBack && s.HasBookmark && s.HasHistory && s.HasSearch &&
                s.HasNavigation && s.HasKeyword && s.HasNotes && s.HasSelect && s.HasPrinting);
    EXPECT_FALSE(s.HasHelp);
    EXPECT_EQ(s.ButtonLocation, 0);
    EXPECT_EQ(s.SplashPageName, "");
    EXPECT_EQ(s.IconFile, "E:\\Pandrel\\Resources\\Rudeza.ico");
    EXPECT_EQ(s.OrderInstructions, SampleOrderInstructions());
    // The centre of a 1024 x 768 screen (no screen here) in twips.
    EXPECT_EQ(s.CenterX, 7680);
    // At 15 twips a pixel, 1024 * 15 / 2 is 7680 and 768 * 15 / 2 is 5760.
    EXPECT_EQ(s.CenterY, 5760);
}

TEST(OrderInstructions, TheTenSampleLinesJoinedByCrLf)
{
    // Nine separators join the ten lines, so nothing follows the last one.
    const std::string expected =
        "Thanks for having a look at our catalog. There are three ways to order the items you've selected.\r\n"
        "\r\n"
        "  By Phone:  Call 1-800-BUY-THIS and ask for operator 8.\r\n"
        "  By Fax: Fax your order to 1-800-BUY-THAT\r\n"
        "  By US Mail: Send your order to:\r\n"
        "       GOTTA HAVE IT\r\n"
        "       123 Main St.\r\n"
        "       Mytown, USA 12345\r\n"
        "\r\n"
        "WA residents add 8.1% Sales Tax.";
    EXPECT_EQ(SampleOrderInstructions(), expected);
}
