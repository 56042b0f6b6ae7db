/*
 * Joins the arguments to one path and gives it its Windows form by one of two conversions, chosen
 * by the first character. A path that cannot be converted is returned as joined, so no
 * RuntimeError from a conversion reaches the caller.
 */
#include "tools/pxauthor/StartArguments.h"

#include "platform/RuntimeError.h"
#include "platform/WinPath.h"

std::string TitleFromArguments(const std::vector<std::string>& arguments)
{
    std::string path;
    // "D:\My" and "Shop.PXA" give "D:\My Shop.PXA".
    for (const std::string& a : arguments)
        path += (path.empty() ? "" : " ") + a;
    if (path.empty())
        return path;
    if (path[0] == '/') {
        try {
            return WindowsFromHost(path);
        } catch (const RuntimeError&) {
            return path;  // no drive covers it: kept, and refused where it is opened
        }
    }
    try {
        return FullWindowsPath(path);
    } catch (const RuntimeError&) {
        return path;
    }
}
