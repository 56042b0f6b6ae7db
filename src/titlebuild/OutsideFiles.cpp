/*
 * One pass over the media elements turns each row into a full path and keeps the existing files
 * that the folder check objects to. The kept entries carry all that the list and the question
 * show, so neither reads the project again.
 */
#include "titlebuild/OutsideFiles.h"

#include "engine/Dao.h"
#include "platform/FileOps.h"
#include "platform/FolderBounds.h"
#include "platform/PathHelpers.h"
#include "platform/ShownText.h"
#include "platform/WinPath.h"
#include "project/ProjectDatabase.h"
#include "titlebuild/BuildText.h"

std::vector<OutsideFile> MediaFromOutside(Database& db, const std::string& buildDir,
                                          const std::vector<std::string>& folders)
{
    std::vector<OutsideFile> outside;
    Recordset rows = db.OpenRecordset("SELECT [ID], [Path], [File Name] FROM [" + std::string(kMediaElementsTable) + "]",
                                      dbOpenSnapshot, dbForwardOnly);
    for (; !rows.Eof(); rows.MoveNext()) {
        const std::string name = TextOf(rows.Fields(2));
        // Nothing is put between the two fields, so Path must bring its own backslash: "art\" and
        // "a.bmp" give "art\a.bmp".
        const std::string listed = TextOf(rows.Fields(1)) + name;
        std::string full;
        // Only errors in resolving or finding the file skip the row; errors in reading it reach
        // the caller.
        try {
            full = FullWindowsPath(IsAbsoluteWindowsPath(listed) ? listed : buildDir + "\\" + listed);
            // A file that is not there goes in nowhere: the compiler says it is missing.
            if (!FileExists(full))
                continue;
        } catch (const std::exception&) {
            continue;
        }
        // An empty reason means the file may go in without asking.
        const std::string reason = OutsideFoldersReason(full, folders);
        if (!reason.empty())
            outside.push_back({full, listed, "the media element \"" + ShownText(name) + "\" (ID " +
                                         std::to_string(rows.Fields(0).AsLong()) + ")", reason});
    }
    return outside;
}

std::string OutsideFilesList(const std::vector<OutsideFile>& files)
{
    std::string list;
    for (const OutsideFile& f : files)
        list += (list.empty() ? "  " : "\r\n  ") + ShownText(f.Path) + " (" + f.Source + ": it " + ShownText(f.Reason) + ")";
    return list;
}

std::string OutsideFilesQuestion(const std::vector<OutsideFile>& files)
{
    return "The title names files from outside its folder and the installation's resources. Whoever has the "
           "title can read what goes into it:\r\n" +
           OutsideFilesList(files) + "\r\n\r\nTake these files into the title?";
}
