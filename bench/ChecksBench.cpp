// checks_bench: a full check of the open title (authoring/Checks.h) on a
// generated project, as the Title Manager runs it after every edit.
//   build/bench/checks_bench [pages] [runs] [--jumps] [--pictures]
// --jumps: every topic jumps to the next page, so that the check reads where
// every topic is and follows every jump; --pictures: the pages' pictures are
// on disk (the generator writes none, so that every one is missing).
#include "Generator.h"
#include "authoring/Checks.h"
#include "authoring/LiveChecks.h"
#include "authoring/OpenTitle.h"
#include "authoring/PageEdits.h"
#include "engine/Dao.h"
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
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    const int pages = argc > 1 ? std::atoi(argv[1]) : 16000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    bool jumps = false, pictures = false;
    for (int i = 3; i < argc; ++i) {
        jumps = jumps || std::string(argv[i]) == "--jumps";
        pictures = pictures || std::string(argv[i]) == "--pictures";
    }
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
        if (pictures) {
            fs::create_directories(dir / "Media");
            for (int n = 1; n <= pages; ++n)
                std::ofstream(dir / "Media" / ("PIC" + std::to_string(n) + ".BMP"));
        }
        if (jumps) {
            // Every topic of page n jumps to page n + 1 (the last one's to nothing).
            p.Db->Execute("UPDATE [Topics] SET [Text] = substr([Text], 1, length([Text]) - 1) || "
                          "'{\\ul next}{\\v P' || ([Topic ID] / 2 + 1) || '}}' WHERE [Topic ID] > 1");
        }
        std::vector<CheckFinding> findings;
        // The first check of a session, then the checks after an edit, which
        // find the texts they read before.
        CheckMemory memory;
        std::vector<double> again;
        for (int run = 0; run < runs; ++run) {
            auto start = std::chrono::steady_clock::now();
            findings = CheckTitle(p, folder);
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            if (run == 0)
                CheckTitle(p, folder, &memory);
            start = std::chrono::steady_clock::now();
            findings = CheckTitle(p, folder, &memory);
            again.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        // The checks brought up to date after one edit: a page's text with a
        // jump to another page, as the Title Manager's edit leaves its rows.
        std::vector<double> update;
        {
            LiveChecks live;
            live.CheckAll(p, folder);
            for (int run = 0; run < std::max(runs, 5); ++run) {
                const std::int32_t topic = 2 + 2 * (run % std::max(1, pages - 1));
                Recordset rs = p.Db->OpenRecordset("SELECT [Text] FROM [Topics] WHERE [Topic ID] = ?", dbOpenSnapshot,
                                                   dbForwardOnly, {topic});
                std::string text = rs.Eof() ? std::string("{\\rtf1 }") : rs.Fields(0).AsString();
                text.insert(text.rfind('}'), "{\\ul again}{\\v P" + std::to_string(run + 1) + "}");
                std::unique_ptr<EditCommand> edit = SetTopicText(topic, text);
                edit->Do(p);
                const auto start = std::chrono::steady_clock::now();
                const std::vector<CheckFinding>& kept = live.Update(p, folder, edit->Changes());
                update.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
                if (run == 0 && kept.size() != CheckTitle(p, folder).size())
                    throw std::runtime_error("the checks after an edit differ from a full check");
            }
        }
        std::sort(times.begin(), times.end());
        std::sort(again.begin(), again.end());
        std::sort(update.begin(), update.end());
        std::map<int, int> byRule;
        for (const CheckFinding& f : findings)
            ++byRule[f.Rule];
        std::string rules;
        for (const auto& [rule, count] : byRule)
            rules += " " + std::to_string(count) + " x " + std::to_string(rule);
        std::printf("full check, %d pages%s%s: best %.1f ms, median %.1f ms; again with the texts read before: best "
                    "%.1f ms, median %.1f ms; %d runs (findings:%s)\n",
                    pages, jumps ? ", a jump in every topic" : "", pictures ? ", the pictures on disk" : "",
                    times.front(), times[times.size() / 2], again.front(), again[again.size() / 2], runs,
                    rules.empty() ? " none" : rules.c_str());
        std::printf("checks after one edit (a text with a jump), %d pages: best %.1f ms, median %.1f ms (target 20 ms)\n",
                    pages, update.front(), update[update.size() / 2]);
        CloseProject(p);
    } catch (const std::exception& e) {
        std::cerr << "checks_bench: " << e.what() << "\n";
        status = 1;
    }
    fs::remove_all(dir);
    return status;
}
