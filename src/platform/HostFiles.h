#pragma once
// Host paths, for the code inside the platform layer (and the companion
// programs) that works below the Windows path model.
#include <functional>
#include <optional>
#include <string>

// The directory of a host path: "/" for "/x" and for a path without "/".
std::string HostParent(const std::string& host);

// The whole content of a host file; nullopt when it cannot be opened or read.
std::optional<std::string> ReadHostFile(const std::string& host);

// The name of the entry of a host directory that matches name without regard
// to letter case and that accept takes (accept gets the entry's host path;
// without it every entry is taken): name itself when it is such an entry,
// else the first such entry in directory order, else "".
std::string HostEntryIgnoringCase(const std::string& directory, const std::string& name,
                                  const std::function<bool(const std::string& host)>& accept = {});

// While a listing scope is alive, the lookup above (without accept) reads each
// directory once, keeps its names and answers from them alone, and a name it
// does not find counts from then on as the entry it is about to become. Work
// that writes many new files into a folder that nobody else writes meanwhile
// (the title build) would otherwise read the whole folder for every new name,
// which grows with the square of their number, and ask the file system about
// every component of every path. Entries that other programs make or remove
// during the scope are not seen, so end the scope before starting a program
// that writes there. Scopes nest.
class HostListingScope {
public:
    HostListingScope();
    ~HostListingScope();
    HostListingScope(const HostListingScope&) = delete;
    HostListingScope& operator=(const HostListingScope&) = delete;
};
