// checks_bench: a full check of the open title (authoring/Checks.h) on a
// generated project, as the Title Manager runs it after every edit.
//   build/bench/checks_bench [pages] [runs]
#include "Generator.h"
#include "authoring/Checks.h"
#include "platform/WinPath.h"
#include "platform/ui/Progress.h"
#include "platform/ui/ScriptedUi.h"
#include "project/OpenProject.h"
#include "project/ProjectDatabase.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    const int pages = argc > 1 ? std::atoi(argv[1]) : 16000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    InstallScriptedUi();
    InstallRecordingProgress();
    char pattern[] = "/tmp/checks_bench.XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path dir = pattern;
    int status = 0;
    try {
        GeneratorOptions options;
        options.StageRoot = CW_DEFAULT_STAGE_ROOT;
        options.TitleHost = (dir / "Big.PXA").string();
        options.Pages = pages;
        std::fprintf(stderr, "Generating a project of %d pages...\n", pages);
        GenerateProject(options);
        const std::string windows = WindowsFromHost(options.TitleHost);
        ProjectDatabase p;
        if (!OpenProject(p, windows.substr(0, windows.size() - 4)).Ok())
            throw std::runtime_error("OpenProject failed");
        CloseProgress();
        const std::string folder = WindowsFromHost(dir.string()) + "\\";
        std::vector<double> times;
        std::size_t findings = 0;
        for (int run = 0; run < runs; ++run) {
            const auto start = std::chrono::steady_clock::now();
            findings = CheckTitle(p, folder).size();
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(times.begin(), times.end());
        std::printf("full check, %d pages: best %.1f ms, median %.1f ms over %d runs (%zu findings)\n", pages, times.front(),
                    times[times.size() / 2], runs, findings);
        CloseProject(p);
    } catch (const std::exception& e) {
        std::cerr << "checks_bench: " << e.what() << "\n";
        status = 1;
    }
    fs::remove_all(dir);
    return status;
}
