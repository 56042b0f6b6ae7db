#include "platform/HostFiles.h"

#include "platform/TextCase.h"

#include <dirent.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

std::string HostParent(const std::string& host)
{
    const std::size_t pos = host.find_last_of('/');
    if (pos == std::string::npos || pos == 0)
        return "/";
    return host.substr(0, pos);
}

std::optional<std::string> ReadHostFile(const std::string& host)
{
    std::ifstream in(host, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return out.str();
}

std::string HostEntryIgnoringCase(const std::string& directory, const std::string& name,
                                  const std::function<bool(const std::string& host)>& accept)
{
    const std::string prefix = directory == "/" ? "" : directory;
    const auto taken = [&](const std::string& entry) {
        if (accept)
            return accept(prefix + "/" + entry);
        struct stat st{};
        return ::lstat((prefix + "/" + entry).c_str(), &st) == 0;
    };
    if (taken(name))
        return name;
    std::string found;
    if (DIR* d = ::opendir(directory.c_str())) {
        while (dirent* e = ::readdir(d)) {
            if (EqualsNoCase(e->d_name, name) && taken(e->d_name)) {
                found = e->d_name;
                break;
            }
        }
        ::closedir(d);
    }
    return found;
}
