// The title file named on the command line and the paths derived from it.
#include "settings/TitlePaths.h"
#include "settings/WizardSettings.h"

#include <gtest/gtest.h>

namespace {

// Runs title arguments through the same two calls as start-up and compares each derived path with
// a table row. TitleFileFromArgument completes the file name, then DeriveTitlePaths fills the
// other fields of the WizardSettings from it.
struct DerivationCase {
    const char* argument;
    const char* titleFile;
    const char* titleDir;
    const char* playerDir;
    const char* playerProjectBase;
    const char* playerExe;
    const char* basePath;
};

}  // namespace

TEST(TitlePaths, DerivedFromTheTitleFile)
{
    // The extension is added only when the file name has none: "Shop.dat" stays, and the dot in
    // the folder "My.Titles" does not count. In a drive's root TitleDir keeps its backslash and
    // joining adds another, hence the doubled one in the last row.
    const DerivationCase cases[] = {
        {"E:\\Titles\\Shop", "E:\\Titles\\Shop.PXA", "E:\\Titles", "E:\\Titles\\Shop Player", "E:\\Titles\\Shop Player\\Shop", "E:\\Titles\\Shop.exe", "E:\\Titles\\Shop"},
        {"E:\\Titles\\Shop.dat", "E:\\Titles\\Shop.dat", "E:\\Titles", "E:\\Titles\\Shop Player", "E:\\Titles\\Shop Player\\Shop", "E:\\Titles\\Shop.exe", "E:\\Titles\\Shop"},
        {"D:\\My.Titles\\Shop.PXA", "D:\\My.Titles\\Shop.PXA", "D:\\My.Titles", "D:\\My.Titles\\Shop Player", "D:\\My.Titles\\Shop Player\\Shop", "D:\\My.Titles\\Shop.exe", "D:\\My.Titles\\Shop"},
        {"D:\\My.Titles\\Shop", "D:\\My.Titles\\Shop.PXA", "D:\\My.Titles", "D:\\My.Titles\\Shop Player", "D:\\My.Titles\\Shop Player\\Shop", "D:\\My.Titles\\Shop.exe", "D:\\My.Titles\\Shop"},
        {"E:\\Titles\\Shop.v2.PXA", "E:\\Titles\\Shop.v2.PXA", "E:\\Titles", "E:\\Titles\\Shop Player", "E:\\Titles\\Shop Player\\Shop", "E:\\Titles\\Shop.exe", "E:\\Titles\\Shop"},
        {"E:\\Shop.PXA", "E:\\Shop.PXA", "E:\\", "E:\\\\Shop Player", "E:\\\\Shop Player\\Shop", "E:\\\\Shop.exe", "E:\\Shop"},
    };
    for (const auto& c : cases) {
        // Start-up's two steps: the title file of the argument, then the paths.
        WizardSettings s;
        // Must come first, because DeriveTitlePaths works from TitleFile.
        s.TitleFile = TitleFileFromArgument(c.argument);
        DeriveTitlePaths(s);
        EXPECT_EQ(s.TitleFile, c.titleFile) << c.argument;
        EXPECT_EQ(s.TitleDir, c.titleDir) << c.argument;
        EXPECT_EQ(s.PlayerDir, c.playerDir) << c.argument;
        EXPECT_EQ(s.PlayerProjectBase, c.playerProjectBase) << c.argument;
        EXPECT_EQ(s.PlayerExe, c.playerExe) << c.argument;
        EXPECT_EQ(TitleBasePath(s.TitleFile), c.basePath) << c.argument;
        // The base name ends at the first dot of the file name, so "Shop.v2.PXA" also gives
        // "Shop".
        EXPECT_EQ(TitleBaseName(s.TitleFile), "Shop") << c.argument;
        // The splash picture lies beside the player, under the base name.
        EXPECT_EQ(SplashPicturePath(s), s.PlayerExe.substr(0, s.PlayerExe.size() - 4) + ".BMP") << c.argument;
    }
}
