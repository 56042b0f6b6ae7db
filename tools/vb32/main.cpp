// vb32.exe: the player compiler. The player runtime it copies lies beside it.
#include "Vb32.h"

#include "platform/HostFiles.h"
#include "platform/WinPath.h"

#include <unistd.h>

#include <climits>
#include <csignal>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // Past the file-size limit a write fails (and is reported, the old player
    // kept) instead of the signal ending the compiler with a half-written file.
    std::signal(SIGXFSZ, SIG_IGN);
    LoadDriveTableFromEnvironment();
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = ".";
    if (n > 0) {
        const std::string exe(self, static_cast<std::size_t>(n));
        dir = HostParent(exe);
    }
    return RunVb32(std::vector<std::string>(argv + 1, argv + argc), dir + "/PlayerRuntime");
}
