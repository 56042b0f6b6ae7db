#include "pagelayout/EmbeddedWindow.h"

#include "platform/TextCase.h"

std::string EmbeddedPictureName(const std::string& embeddedWindow)
{
    std::string s = TrimBlanks(embeddedWindow);
    if (!s.empty() && s.front() == '{')
        s.erase(0, 1);
    if (!s.empty() && s.back() == '}')
        s.pop_back();
    const std::size_t comma = s.find_last_of(',');
    std::string name = TrimBlanks(comma == std::string::npos ? s : s.substr(comma + 1));
    while (!name.empty() && name[0] == '!')
        name = TrimBlanks(name.substr(1));
    // A bare string without the window's parts names no picture unless it is one.
    if (comma == std::string::npos && name.find('.') == std::string::npos)
        return "";
    return name;
}
