// Finish's player files put in place only when all of them are made, and
// recorded as the wizard's own so that a Finish cut short between two files
// keeps no copy of them as the author's.
#include "player/GeneratePlayer.h"
#include "player/PlacePlayerFiles.h"
#include "player/PlayerManifest.h"
#include "PlayerTestSupport.h"

#include "platform/FileOps.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

class Placing : public ::testing::Test {
protected:
    WizardSettings record;

    void SetUp() override
    {
        drives.mkdirs('E', "Titles");
        UseTitle(record, "E:\\Titles\\Shop.PXA", StagedWizardDir());
    }
    // Every entry of the player folder, hidden ones too, with its bytes.
    std::map<std::string, std::string> Folder() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(drives.host('E') + "/Titles/Shop Player"))
            files[entry.path().filename().string()] =
                entry.is_directory() ? std::string("<folder>") : HostFileBytes(entry.path().string());
        return files;
    }
    static std::string Sha256(const std::string& bytes)
    {
        return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex().toStdString();
    }

    TestDrives drives;
};

}  // namespace

TEST_F(Placing, TheFilesGoInPlaceRecordedWhenAllAreMade)
{
    ASSERT_TRUE(PlacePlayerFiles(record).Ok());
    const auto placed = Folder();
    std::string manifest;
    for (const std::string& name : GeneratedPlayerFiles(record)) {
        ASSERT_TRUE(placed.count(name)) << name;
        manifest += Sha256(placed.at(name)) + "  " + name + "\r\n";
    }
    EXPECT_EQ(placed.at(kPlayerManifestFile), manifest);
    EXPECT_EQ(placed.size(), GeneratedPlayerFiles(record).size() + 1);  // nothing half made, no pending record

    // A template that cannot be made whole (its main form gone): nothing of
    // the player folder changes, and the message names the file.
    drives.mkdirs('E', "Wiz/Player Source");
    for (const std::string& name : ListFiles(StagedWizardDir() + "\\Player Source"))
        if (name != "CatPX.frm")
            CopyFile(StagedWizardDir() + "\\Player Source\\" + name, "E:\\Wiz\\Player Source\\" + name);
    record.WizardDir = "E:\\Wiz";
    record.HasBack = false;
    record.OrderInstructions = "Other instructions";
    const Outcome failed = PlacePlayerFiles(record);
    ASSERT_FALSE(failed.Ok());
    ASSERT_TRUE(failed.Failure());
    EXPECT_NE(failed.Failure()->text.find("CatPX.frm ("), std::string::npos) << failed.Failure()->text;
    EXPECT_NE(failed.Failure()->text.find("The title player's files from before are kept."), std::string::npos);
    EXPECT_EQ(Folder(), placed);
}

TEST_F(Placing, AFinishCutShortBetweenTwoFilesKeepsNoCopyOfTheWizardsOwn)
{
    ASSERT_TRUE(PlacePlayerFiles(record).Ok());
    // The next Finish, with other choices, killed after moving half of its
    // files over the old ones.
    record.HasBack = false;
    record.OrderInstructions = "Call us on Sundays.";
    WizardSettings staged = record;
    staged.PlayerDir = record.PlayerDir + "\\" + kGenerationFolder;
    staged.PlayerProjectBase = staged.PlayerDir + "\\Shop";
    ASSERT_TRUE(GeneratePlayer(staged).empty());
    WritePendingManifest(record, staged.PlayerDir);
    const std::vector<std::string> names = GeneratedPlayerFiles(record);
    for (size_t i = 0; i < names.size() / 2 + 1; ++i)
        MoveFileOver(staged.PlayerDir + "\\" + names[i], record.PlayerDir + "\\" + names[i]);

    // Old and new files side by side are all the wizard's own.
    EXPECT_TRUE(FindAuthorEdits(record).empty());
    // A file the author changes afterwards is theirs, and kept once.
    const std::string edited = drives.read('E', "Titles/Shop Player/modPlayer.bas") + "' mine\r\n";
    drives.write('E', "Titles/Shop Player/modPlayer.bas", edited);
    const std::vector<AuthorEdit> edits = FindAuthorEdits(record);
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].name, "modPlayer.bas");
    EXPECT_EQ(KeepAuthorEdits(record, edits).size(), 1u);
    EXPECT_EQ(drives.read('E', "Titles/Shop Player/modPlayer.bas.mine"), edited);
    EXPECT_TRUE(FindAuthorEdits(record).empty()) << "kept already";

    // The next Finish completes: the left-overs go, everything is recorded.
    ASSERT_TRUE(PlacePlayerFiles(record).Ok());
    const auto placed = Folder();
    EXPECT_FALSE(placed.count(kGenerationFolder));
    EXPECT_FALSE(placed.count(kPendingManifestFile));
    EXPECT_EQ(placed.at("modPlayer.bas.mine"), edited);
    EXPECT_FALSE(placed.count("modPlayer.bas.mine2"));
    EXPECT_TRUE(FindAuthorEdits(record).empty());
    EXPECT_NE((placed.at("catOrder.frm") + placed.at("catOrder.frx")).find("Call us on Sundays."), std::string::npos);
}

// A Finish killed while generation wrote a file leaves the generation folder
// with the hidden half of that file in it; the next Finish leaves none of it.
TEST_F(Placing, TheHalvesAKilledFinishLeftInTheGenerationFolderGo)
{
    const std::string staging = drives.host('E') + "/Titles/Shop Player/" + kGenerationFolder;
    std::filesystem::create_directories(staging + "/Sub");
    drives.write('E', std::string("Titles/Shop Player/") + kGenerationFolder + "/.CatPX.frm.part-4242", "half a form");
    drives.write('E', std::string("Titles/Shop Player/") + kGenerationFolder + "/CatPX.frm", "a whole old form");
    ASSERT_TRUE(PlacePlayerFiles(record).Ok());
    EXPECT_FALSE(std::filesystem::exists(staging));
    EXPECT_EQ(Folder().size(), GeneratedPlayerFiles(record).size() + 1);
}
