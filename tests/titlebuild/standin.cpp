// Test stand-in for the title compiler and for a title player. Named
// PXCC14N.EXE (any case) it acts as the compiler, under any other name as the
// player. Either way it appends its working directory and arguments to
// $STANDIN_RECORD_DIR/<its file name>.txt:
//   cwd=<host directory>
//   arg=<argument>            one line per argument
//   files=|<a>|<b>|...|       the compiler only: the files beside its project file
//   end
// The compiler writes <project without extension>.P14 and .LOG beside the
// project file it is given (a Windows path, mapped through $PANDREL_DRIVES),
// or, with $STANDIN_COMPILER_EXIT not 0, only the log ($STANDIN_COMPILER_LOG)
// and exits with that status; with $STANDIN_COMPILER_WRITES_NOTHING set it
// writes only the log and exits 0. With $STANDIN_COMPILER_SIGNAL (a number)
// it writes its temporary file "~<name>.P14.<pid>.0.tmp" as the compiler
// does and is then killed by that signal, before any log. Each waits first
// until the file
// $STANDIN_COMPILER_WAIT or $STANDIN_PLAYER_WAIT exists (60 seconds at most)
// when it is given.
#include "platform/WinPath.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

void WaitFor(const std::string& file)
{
    if (file.empty())
        return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(file) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string self = fs::path(argv[0]).filename().string();
    std::string upper = self;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    const bool compiler = upper.rfind("PXCC14N", 0) == 0;

    LoadDriveTableFromEnvironment();
    std::string record = "cwd=" + fs::current_path().string() + "\n";
    for (int i = 1; i < argc; ++i)
        record += std::string("arg=") + argv[i] + "\n";

    std::string project;
    if (compiler && argc > 1) {
        try {
            project = HostFromWindows(argv[1]);
        } catch (...) {
        }
        std::vector<std::string> files;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(fs::path(project).parent_path(), error))
            files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        record += "files=|";
        for (const std::string& file : files)
            record += file + "|";
        record += "\n";
    }
    record += "end\n";
    if (const std::string dir = Env("STANDIN_RECORD_DIR"); !dir.empty()) {
        std::ofstream out(dir + "/" + self + ".txt", std::ios::app | std::ios::binary);
        out << record;
    }

    WaitFor(Env(compiler ? "STANDIN_COMPILER_WAIT" : "STANDIN_PLAYER_WAIT"));
    if (compiler) {
        if (project.size() < 4)
            return 2;
        const std::string stem = project.substr(0, project.size() - 4);
        if (const int signal = std::atoi(Env("STANDIN_COMPILER_SIGNAL").c_str()); signal > 0) {
            Write(fs::path(project).parent_path().string() + "/~" + fs::path(stem).filename().string() + ".P14."
                      + std::to_string(::getpid()) + ".0.tmp",
                  "half a title");
            ::signal(signal, SIG_DFL);
            ::kill(::getpid(), signal);
            return 99;
        }
        const int status = std::atoi(Env("STANDIN_COMPILER_EXIT").c_str());
        if (status != 0) {
            Write(stem + ".LOG", Env("STANDIN_COMPILER_LOG"));
            return status;
        }
        if (!Env("STANDIN_COMPILER_WRITES_NOTHING").empty()) {
            Write(stem + ".LOG", Env("STANDIN_COMPILER_LOG"));
            return 0;
        }
        Write(stem + ".P14", "compiled " + fs::path(project).filename().string() + "\n");
        Write(stem + ".LOG", "No findings.\r\n");
        return 0;
    }

    return 0;
}
