// Setting a pane's picture on the wizard's title: the file copied under a
// name that cannot clash, the media row and the pane's string; refusals
// copy nothing; undo gives back the rows.
#include "TitleFixture.h"
#include "authoring/PictureEdit.h"

namespace {

const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\rIHDR", 8) + "rest of a picture";

class PictureEditTest : public WizardTitle {
protected:
    std::string TitleFolderFiles() const
    {
        std::string names;
        for (const auto& entry : std::filesystem::directory_iterator(drives.host('D') + "/Titles"))
            names += entry.path().filename().string() + " ";
        return names;
    }
    std::string PaneRow(std::int32_t pageId, int index) const
    {
        return Sql("SELECT m.\"File Name\", m.Path, m.\"In Baggage\", pa.EWString FROM Panes pa JOIN \"Media Elements\" m ON "
                   "m.ID = pa.\"Media Element ID\" WHERE pa.\"Page ID\" = " + std::to_string(pageId) +
                   " AND pa.\"Page Index\" = " + std::to_string(index));
    }
};

}  // namespace

TEST(PictureKindTest, KnowsThePicturesThePlayerShowsByTheirFirstBytes)
{
    EXPECT_EQ(PictureKind(kPng), "PNG");
    EXPECT_EQ(PictureKind("BM" + std::string(20, '\0')), "BMP");
    EXPECT_EQ(PictureKind("\xFF\xD8\xFF\xE0 jfif"), "JPEG");
    EXPECT_EQ(PictureKind("GIF89a......"), "GIF");
    for (const char* other : {"", "BM", "PK\x03\x04 a zip", "{\\rtf1 text}", "GIF90a......", "\x89PNG"})
        EXPECT_EQ(PictureKind(other), "") << other;
}

TEST_F(PictureEditTest, APictureIsCopiedUnderAFreeNameAndUndoGivesBackThePane)
{
    const std::int32_t item1 = PageId("Item1");
    const std::string before = Dump();
    // The pane of Item1 that shows its picture.
    const int index = std::stoi(Sql("SELECT \"Page Index\" FROM Panes WHERE \"Media Element ID\" <> 0 AND \"Page ID\" = " +
                                    std::to_string(item1)));
    drives.write('E', "Pictures/KETTLE.PNG", kPng);
    ASSERT_TRUE(title.Do(SetPanePicture(item1, index, "E:\\Pictures\\KETTLE.PNG", "D:\\Titles\\")).Ok());
    EXPECT_EQ(drives.read('D', "Titles/KETTLE.PNG"), kPng);
    EXPECT_EQ(PaneRow(item1, index), "KETTLE.PNG|D:\\Titles\\|-1|{ewl PXIMG,PXIMAGE, !KETTLE.PNG}\n");
    ExpectRelationsHold("after the picture");

    // Another picture of the same name does not overwrite the first; the same one is reused.
    drives.write('E', "Other/KETTLE.PNG", kPng + "other");
    ASSERT_TRUE(title.Do(SetPanePicture(item1, index, "E:\\Other\\KETTLE.PNG", "D:\\Titles\\")).Ok());
    EXPECT_EQ(drives.read('D', "Titles/KETTLE.PNG"), kPng);
    EXPECT_EQ(drives.read('D', "Titles/KETTLE_2.PNG"), kPng + "other");
    EXPECT_EQ(PaneRow(item1, index), "KETTLE_2.PNG|D:\\Titles\\|-1|{ewl PXIMG,PXIMAGE, !KETTLE_2.PNG}\n");
    const std::string media = Sql("SELECT Count(*) FROM \"Media Elements\"");
    ASSERT_TRUE(title.Do(SetPanePicture(item1, index, "E:\\Pictures\\KETTLE.PNG", "D:\\Titles\\")).Ok());
    EXPECT_EQ(Sql("SELECT Count(*) FROM \"Media Elements\""), media);
    EXPECT_EQ(PaneRow(item1, index), "KETTLE.PNG|D:\\Titles\\|-1|{ewl PXIMG,PXIMAGE, !KETTLE.PNG}\n");

    while (title.History().CanUndo())
        ASSERT_TRUE(title.Undo().Ok());
    EXPECT_EQ(Dump(), before);
}

TEST_F(PictureEditTest, AFileThatIsNoPictureOrCannotBeReadIsRefusedAndNothingIsCopied)
{
    const std::int32_t item1 = PageId("Item1");
    drives.write('E', "Pictures/NOTES.PNG", "These are notes, not a picture.");
    const std::string files = TitleFolderFiles();
    const std::string before = Dump();
    struct Case {
        std::string picture;
        int index;
        std::string mention;
    };
    for (const Case& c : {Case{"E:\\Pictures\\NOTES.PNG", 3, "is not a picture"},
                          Case{"E:\\Pictures\\GONE.PNG", 3, "cannot be read"},
                          Case{"E:\\Pictures\\NOTES.PNG", 9, "has no pane 9"}}) {
        const Outcome outcome = title.Do(SetPanePicture(item1, c.index, c.picture, "D:\\Titles\\"));
        ASSERT_FALSE(outcome.Ok()) << c.picture;
        EXPECT_NE(outcome.Failure()->text.find(c.mention), std::string::npos) << outcome.Failure()->text;
    }
    EXPECT_EQ(TitleFolderFiles(), files);
    EXPECT_EQ(Dump(), before);
    EXPECT_FALSE(title.History().CanUndo());
}
