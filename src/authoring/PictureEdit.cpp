/*
 * Builds the command that puts a picture file into a pane. Edit runs in a fixed order: it finds
 * the pane, reads and checks the file, copies it into the title's folder or finds an equal copy
 * there, and only then records and writes the database rows. Refusals come before the copying, so
 * they leave neither a file nor a changed row behind.
 */
#include "authoring/PictureEdit.h"

#include "compiled/Pictures.h"

#include "authoring/RowValues.h"
#include "engine/Dao.h"
#include "platform/FileOps.h"
#include "platform/PathHelpers.h"
#include "platform/WinPath.h"
#include "project/AddContent.h"
#include "project/ProjectDatabase.h"

#include <exception>
#include <filesystem>
#include <fstream>

namespace {

using rows::Refuse;


// The first bytes of a file, enough for a picture's header.
std::string ReadFileHead(const std::string& path)
{
    std::ifstream in(HostFromWindows(path), std::ios::binary);
    if (!in)
        return ReadFileBytes(path);  // raises the reason
    // The buffer starts at 64 KB and is cut to what was really read, so a shorter file comes back
    // without padding zeros.
    std::string head(64 * 1024, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head;
}

// "ITEM1.PNG", 2 -> "ITEM1_2.PNG".
std::string NumberedName(const std::string& name, int n)
{
    if (n == 1)
        return name;
    // The number goes before the last dot: "A.B.PNG" with 2 becomes "A.B_2.PNG". A name without a
    // dot gets it at the end.
    const std::size_t dot = name.rfind('.');
    const std::string suffix = "_" + std::to_string(n);
    return dot == std::string::npos ? name + suffix : name.substr(0, dot) + suffix + name.substr(dot);
}

class SetPanePictureCommand : public EditCommand {
public:
    SetPanePictureCommand(std::int32_t pageId, int pageIndex, std::string picture, std::string folder)
        : EditCommand("Change Picture"),
          m_pageId(pageId),
          m_pageIndex(pageIndex),
          m_picture(std::move(picture)),
          m_folder(std::move(folder))
    {
    }

protected:
    Outcome Edit(ProjectDatabase& p, ChangeRecorder& recorder) override
    {
        Database& db = *p.Db;
        Recordset pane = db.OpenRecordset("SELECT [Pane ID] FROM [Panes] WHERE [Page ID] = ? AND [Page Index] = ?",
                                          dbOpenSnapshot, dbForwardOnly, {m_pageId, m_pageIndex});
        const bool found = !pane.Eof();
        pane.Close();
        if (!found)
            return Refuse("The page has no pane " + std::to_string(m_pageIndex) + ".");
        // A file far larger than any picture the player shows is not read whole to be refused.
        std::error_code sizeError;
        // The error_code form does not throw. When the size cannot be had, the file is read whole,
        // and a failure there gives the reason for the refusal.
        const std::uintmax_t size = std::filesystem::file_size(HostFromWindows(m_picture), sizeError);
        std::string bytes;
        try {
            bytes = !sizeError && size > kMaxPictureBytes ? ReadFileHead(m_picture) : ReadFileBytes(m_picture);
        } catch (const std::exception& e) {
            return Refuse("The picture " + m_picture + " cannot be read: " + e.what() + ".");
        }
        PictureCheck check = CheckPicture(bytes);
        // When only the head was read, the size from the file system replaces bytes.size(), so the
        // limit and the message go by the whole file.
        const std::size_t length = !sizeError && size > bytes.size() ? static_cast<std::size_t>(size) : bytes.size();
        // A fault found in the content is kept; the size is blamed only when the content has none.
        if (check.fault == PictureFault::None && length > kMaxPictureBytes)
            check.fault = PictureFault::TooManyBytes;
        if (check.fault == PictureFault::NotAPicture)
            return Refuse("The file " + m_picture + " " + PictureFaultText(check, length) + ".");
        if (check.fault != PictureFault::None)
            return Refuse("The picture " + m_picture + " " + PictureFaultText(check, length) + ".");

        // The copy in the title's folder, under a name no other file has.
        const std::string name = FileNamePart(m_picture);
        std::string copyName;
        // Tries the plain name, then _2, _3 and so on. If ITEM1.PNG holds another picture and
        // ITEM1_2.PNG is missing, the copy becomes ITEM1_2.PNG; if ITEM1_2.PNG has the same bytes,
        // it is used as it is. The comparison holds because files too large to be read whole were
        // refused above.
        for (int n = 1; copyName.empty(); ++n) {
            const std::string candidate = NumberedName(name, n);
            const std::string target = m_folder + candidate;
            if (!FileExists(target)) {
                CopyFile(m_picture, target);
                copyName = candidate;
            } else if (ReadFileBytes(target) == bytes) {
                copyName = candidate;
            }
        }

        recorder.Watch(kMediaElementsTable);
        recorder.Watch(kPanesTable, "[Page ID] = ? AND [Page Index] = ?", {m_pageId, m_pageIndex});
        std::int32_t mediaId = 0;
        // The row must match both name and folder, since another folder may hold a file of the
        // same name.
        Recordset known = db.OpenRecordset("SELECT [ID] FROM [Media Elements] WHERE [File Name] = ? AND [Path] = ?",
                                           dbOpenSnapshot, dbForwardOnly, {copyName, m_folder});
        if (!known.Eof())
            mediaId = known.Fields(0).AsLong();
        known.Close();
        if (mediaId == 0)
            mediaId = AddMediaElement(p, m_folder, copyName, true);
        // The media ID and the EWString must name the same copy, so one statement sets both.
        db.Execute("UPDATE [Panes] SET [Media Element ID] = ?, [EWString] = ?, [Options] = '' WHERE [Page ID] = ? AND "
                   "[Page Index] = ?",
                   {mediaId, "{ewl PXIMG,PXIMAGE, !" + copyName + "}", m_pageId, m_pageIndex});
        return {};
    }

private:
    std::int32_t m_pageId;
    int m_pageIndex;
    std::string m_picture;
    // Must end in a backslash, because file names are appended to it directly.
    std::string m_folder;
};

}  // namespace

std::unique_ptr<EditCommand> SetPanePicture(std::int32_t pageId, int pageIndex, const std::string& picture,
                                            const std::string& titleFolder)
{
    return std::make_unique<SetPanePictureCommand>(pageId, pageIndex, picture, titleFolder);
}
