/*
 * Looks up directory entries without regard to letter case and reads whole host files. A lookup
 * tries the exact spelling first and goes through the directory only when that fails. While a
 * scope object lives, lookups without a filter answer from one process-wide cache, filled per
 * directory at first use and emptied when the outermost scope ends. The cache has no lock, so
 * scopes and lookups belong on one thread.
 */
#include "platform/HostFiles.h"

#include "platform/TextCase.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <cerrno>

#include <unordered_map>

namespace {

// The names of each directory read while a listing scope is alive, by their
// upper-case form; the first entry in directory order wins, as in the lookup.
struct ListingCache {
    int depth = 0;
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> directories;
};

ListingCache& Cache()
{
    static ListingCache cache;
    return cache;
}

std::unordered_map<std::string, std::string>& ListingOf(const std::string& directory)
{
    // A directory that cannot be opened keeps its empty map and is not tried again during the
    // scope.
    auto [it, added] = Cache().directories.try_emplace(directory);
    if (added) {
        if (DIR* d = ::opendir(directory.c_str())) {
            while (dirent* e = ::readdir(d))
                it->second.try_emplace(UpperCase(e->d_name), e->d_name);
            ::closedir(d);
        }
    }
    return it->second;
}

}  // namespace

HostListingScope::HostListingScope() { ++Cache().depth; }

HostListingScope::~HostListingScope()
{
    if (--Cache().depth == 0)
        Cache().directories.clear();
}

std::string HostParent(const std::string& host)
{
    const std::size_t pos = host.find_last_of('/');
    if (pos == std::string::npos || pos == 0)
        return "/";
    return host.substr(0, pos);
}

std::optional<std::string> ReadHostFile(const std::string& host)
{
    // One buffer of the size the file has, filled by read(); a file that grows
    // meanwhile is read on to its end. errno tells why a read failed.
    const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st{};
    std::string bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    char more[65536];
    while (true) {
        // Once the buffer is full, reads go to the spare block; a file that reports size 0 is read
        // wholly that way.
        const bool intoBuffer = done < bytes.size();
        const ssize_t n = intoBuffer ? ::read(fd, bytes.data() + done, bytes.size() - done) : ::read(fd, more, sizeof more);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // close() may change errno, which the caller reads for the cause.
            const int err = errno;
            ::close(fd);
            errno = err;
            return std::nullopt;
        }
        if (n == 0)
            break;
        if (!intoBuffer)
            bytes.append(more, static_cast<std::size_t>(n));
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // Cuts off the unfilled tail when the file shrank after fstat.
    bytes.resize(done);
    return bytes;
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
    if (!accept && Cache().depth > 0) {
        auto& names = ListingOf(directory);
        // A miss stores the name itself: "New.txt" gives "" the first time, and "NEW.TXT" then
        // gives "New.txt".
        const auto [it, added] = names.try_emplace(UpperCase(name), name);
        return added ? std::string() : it->second;
    }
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
