// Setting a pane's picture on the wizard's title: the file copied under a
// name that cannot clash, the media row and the pane's string; refusals
// copy nothing; undo gives back the rows.
#include "TitleFixture.h"
#include "authoring/PictureEdit.h"

namespace {

// The header of a PNG picture of 16 x 16 pixels.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\rIHDR", 8) + std::string("\0\0\0\x10\0\0\0\x10", 8) +
                         "rest of a picture";

class PictureEditTest : public WizardTitle {
protected:
    // The names come in whatever order the directory gives them, so the string only serves to
    // compare the folder before and after an edit.
    std::string TitleFolderFiles() const
    {
        std::string names;
        for (const auto& entry : std::filesystem::directory_iterator(drives.host('D') + "/Titles"))
            names += entry.path().filename().string() + " ";
        return names;
    }
    // The join leaves out a pane that has no media row, so such a pane gives an empty string and
    // not a row with blank fields.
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
    // Two letters are not enough: "BM" with 20 bytes after it counts as a BMP, while "BM" alone is
    // among the refused cases below.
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
    // The name is taken by other bytes, so the copy becomes KETTLE_2.PNG, and the media row and
    // the pane's string both follow the new name.
    ASSERT_TRUE(title.Do(SetPanePicture(item1, index, "E:\\Other\\KETTLE.PNG", "D:\\Titles\\")).Ok());
    EXPECT_EQ(drives.read('D', "Titles/KETTLE.PNG"), kPng);
    EXPECT_EQ(drives.read('D', "Titles/KETTLE_2.PNG"), kPng + "other");
    EXPECT_EQ(PaneRow(item1, index), "KETTLE_2.PNG|D:\\Titles\\|-1|{ewl PXIMG,PXIMAGE, !KETTLE_2.PNG}\n");
    const std::string media = Sql("SELECT Count(*) FROM \"Media Elements\"");
    ASSERT_TRUE(title.Do(SetPanePicture(item1, index, "E:\\Pictures\\KETTLE.PNG", "D:\\Titles\\")).Ok());
    EXPECT_EQ(Sql("SELECT Count(*) FROM \"Media Elements\""), media);
    EXPECT_EQ(PaneRow(item1, index), "KETTLE.PNG|D:\\Titles\\|-1|{ewl PXIMG,PXIMAGE, !KETTLE.PNG}\n");

    // Three edits were made, and all are undone before the comparison. Dump reads database rows
    // only, so the copied files are not part of this check.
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
    // The last case has two things wrong, a file of notes and a pane that does not exist; the
    // message must name the pane, so the pane has to be checked before the picture.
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

TEST(CheckPictureTest, TheSizeComesFromTheHeaderAndTheLimitsAreThePlayers)
{
    // Low byte first: 640 is 0x0280 and becomes 80 02. be16 turns the two round, as PNG and JPEG
    // store their sizes.
    const auto le16 = [](int v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; };
    const auto be16 = [](int v) { return std::string{static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v & 0xFF)}; };
    // The shift keeps the sign of a negative value, so -30 is written as E2 FF FF FF, the height
    // of a BMP stored from the top down.
    const auto le32 = [&](int v) { return le16(v & 0xFFFF) + le16(v >> 16 & 0xFFFF); };
    const auto be32 = [&](int v) { return be16(v >> 16 & 0xFFFF) + be16(v & 0xFFFF); };
    // The length 16 is given because the literal holds zero bytes. Width and height follow at
    // offsets 16 and 20.
    const auto png = [&](int w, int h) { return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + be32(w) + be32(h) + "rest"; };
    // The letters and 12 zero bytes make the 14-byte file header; 40 is the size of the header
    // after it, which puts the width at offset 18 and the height at 22.
    const auto bmp = [&](int w, int h) { return "BM" + std::string(12, '\0') + le32(40) + le32(w) + le32(h) + std::string(8, '\0'); };
    const auto gif = [&](int w, int h) { return "GIF89a" + le16(w) + le16(h) + "rest"; };
    // A JPEG with an application segment before its frame header.
    const auto jpeg = [&](int w, int h) {
        // The application segment's length 6 counts its own two bytes and the four of JFIF, so
        // skipping by it lands on the frame marker. There the height comes before the width.
        return std::string("\xFF\xD8\xFF\xE0", 4) + be16(6) + "JFIF" + std::string("\xFF\xC0", 2) + be16(11) + "\x08" + be16(h) +
               be16(w) + "\x01\x01\x11\x00";
    };
    struct Case {
        const char* name;
        std::string bytes;
        PictureFault fault;
        int width, height;
    };
    // 8000 on each side passes; 8001 wide or 9000 high is too much. A picture that is too large
    // still reports its size, while one that cannot be measured reports 0 by 0. The PNG cut to 20
    // bytes ends just before its height.
    for (const Case& c : {Case{"png", png(640, 480), PictureFault::None, 640, 480},
                          Case{"bmp", bmp(8000, 8000), PictureFault::None, 8000, 8000},
                          Case{"bmp from the top down", bmp(20, -30), PictureFault::None, 20, 30},
                          Case{"gif", gif(1, 2), PictureFault::None, 1, 2},
                          Case{"jpeg", jpeg(300, 200), PictureFault::None, 300, 200},
                          Case{"too wide", png(8001, 10), PictureFault::TooManyPixels, 8001, 10},
                          Case{"too high", gif(10, 9000), PictureFault::TooManyPixels, 10, 9000},
                          Case{"no size", png(0, 10), PictureFault::NotAPicture, 0, 0},
                          Case{"cut short", png(10, 10).substr(0, 20), PictureFault::NotAPicture, 0, 0},
                          Case{"jpeg without a frame", std::string("\xFF\xD8\xFF\xD9", 4), PictureFault::NotAPicture, 0, 0},
                          Case{"text", "plain words", PictureFault::NotAPicture, 0, 0}}) {
        SCOPED_TRACE(c.name);
        const PictureCheck check = CheckPicture(c.bytes);
        EXPECT_EQ(check.fault, c.fault);
        EXPECT_EQ(check.width, c.width);
        EXPECT_EQ(check.height, c.height);
    }
    std::string large = png(10, 10);
    // Growing the string pads it with zero bytes and leaves the header whole, so only the byte
    // count can be at fault. One byte over the limit is refused, the limit itself passes.
    large.resize(kMaxPictureBytes + 1);
    EXPECT_EQ(CheckPicture(large).fault, PictureFault::TooManyBytes);
    large.resize(kMaxPictureBytes);
    EXPECT_EQ(CheckPicture(large).fault, PictureFault::None);
}
