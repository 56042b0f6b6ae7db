#pragma once
// Watches host folders (not their subfolders) through inotify and reports
// what happened to the entries in them: files created, written, opened,
// read, renamed, deleted or changed in their attributes. A test starts the
// watch right before the work it checks and reads the events right after:
// work that must stay inside one folder leaves none in the folders around it.
// Listing a watched folder's subfolder shows as an open of that subfolder,
// which is no event of interest and is left out.
#include <sys/inotify.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

class FolderWatch {
public:
    explicit FolderWatch(const std::vector<std::string>& hostFolders)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        const std::uint32_t mask = IN_ACCESS | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_OPEN | IN_MOVED_FROM |
                                   IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF;
        for (const std::string& folder : hostFolders) {
            const int wd = m_fd >= 0 ? ::inotify_add_watch(m_fd, folder.c_str(), mask) : -1;
            if (wd < 0)
                m_failed.push_back(folder);
            else
                m_folders[wd] = folder;
        }
    }
    ~FolderWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // The folders that could not be watched (the test must fail on them).
    const std::vector<std::string>& Failed() const { return m_failed; }

    // Every event so far, one "<what> <folder>/<name>" a line.
    std::vector<std::string> Events()
    {
        std::vector<std::string> events;
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = m_fd >= 0 ? ::read(m_fd, buffer, sizeof buffer) : -1;
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                const bool listing = (e->mask & IN_ISDIR) && (e->mask & (IN_OPEN | IN_ACCESS | IN_CLOSE_NOWRITE));
                if (listing || (e->mask & IN_IGNORED))
                    continue;
                const std::string name = e->len ? std::string(e->name) : std::string();
                events.push_back(What(e->mask) + " " + m_folders[e->wd] + (name.empty() ? "" : "/" + name));
            }
        }
        return events;
    }

private:
    static std::string What(std::uint32_t mask)
    {
        static const std::pair<std::uint32_t, const char*> kinds[] = {
            {IN_CREATE, "created"},     {IN_DELETE, "deleted"},       {IN_MODIFY, "written"},
            {IN_CLOSE_WRITE, "closed"}, {IN_OPEN, "opened"},          {IN_ACCESS, "read"},
            {IN_ATTRIB, "attributes"},  {IN_MOVED_FROM, "moved away"}, {IN_MOVED_TO, "moved in"},
            {IN_DELETE_SELF, "folder deleted"}, {IN_MOVE_SELF, "folder moved"},
        };
        std::string what;
        for (const auto& [bit, name] : kinds)
            if (mask & bit)
                what += (what.empty() ? "" : "+") + std::string(name);
        return what.empty() ? "event" : what;
    }

    int m_fd;
    std::map<int, std::string> m_folders;   // by watch descriptor
    std::vector<std::string> m_failed;
};
