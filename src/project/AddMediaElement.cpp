#include "project/AddContent.h"

#include "project/ProjectDatabase.h"
#include "platform/TextCase.h"

namespace {

// Video and sound are played through the Media Control Interface. A name
// shorter than four characters is compared whole, and so never matches.
bool IsMciFile(const std::string& fileName)
{
    const std::string ending = UpperCase(fileName.size() < 4 ? fileName : fileName.substr(fileName.size() - 4));
    return ending == ".AVI" || ending == ".WAV";
}

}  // namespace

std::int32_t AddMediaElement(ProjectDatabase& p, const std::string& path, const std::string& fileName, bool inBaggage)
{
    Recordset& media = p.MediaElements;
    media.AddNew();
    media.Fields("In Baggage") = inBaggage;
    media.Fields("File Name") = fileName;
    media.Fields("Path") = path;
    media.Fields("MCI") = IsMciFile(fileName);
    media.Update();
    media.Bookmark(media.LastModified());
    return media.Fields("ID").AsLong();
}
