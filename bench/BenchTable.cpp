/*
 * Times pieces of work and collects the results as rows of ready-made text for one Markdown table.
 * A measured time enters through Report, which formats it, sets it against its floor and hands the
 * row to AddRow; AddRow stores it and echoes it to stderr, so that stdout carries only the table.
 * The rows sit in one list shared by the whole process, and PrintTable reads that list in the
 * order it was filled.
 */
#include "BenchTable.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>

namespace {

std::vector<BenchRow>& Rows()
{
    static std::vector<BenchRow> rows;
    return rows;
}

}  // namespace

double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Best(int runs, const std::function<void()>& work)
{
    // Larger than any real run, so that the first run replaces it.
    double best = 1e30;
    for (int i = 0; i < runs; ++i)
        best = std::min(best, Seconds(work));
    return best;
}

std::string Duration(double seconds)
{
    char text[32];
    if (seconds >= 1)
        std::snprintf(text, sizeof text, "%.2f s", seconds);
    else if (seconds >= 1e-3)
        std::snprintf(text, sizeof text, "%.1f ms", seconds * 1e3);
    else
        std::snprintf(text, sizeof text, "%.0f µs", seconds * 1e6);
    return text;
}

void AddRow(const BenchRow& row)
{
    Rows().push_back(row);
    std::fprintf(stderr, "  %-34s %-10s %10s  %-30s %10s  x%.2f\n", row.Figure.c_str(), row.Size.c_str(),
                 row.Time.c_str(), row.Floor.c_str(), row.FloorTime.c_str(), row.Ratio);
}

void Report(const std::string& figure, const std::string& size, double seconds, long items, const std::string& floor,
            double floorSeconds)
{
    char perItem[32] = "";
    // With no items the cell stays empty and nothing is divided by zero; 2 s over 4000 items gives
    // "500.00 µs".
    if (items > 0)
        std::snprintf(perItem, sizeof perItem, "%.2f µs", seconds * 1e6 / static_cast<double>(items));
    // A ratio above 1 means slower than the floor: 3 s against 2 s is 1.5.
    AddRow({figure, size, Duration(seconds), perItem, floor, Duration(floorSeconds), seconds / floorSeconds});
}

void PrintTable()
{
    std::cout << "| Figure | Size | Time | Per item | Floor | Floor time | Ratio |\n"
              << "|---|---|---|---|---|---|---|\n";
    for (const BenchRow& r : Rows()) {
        char ratio[32];
        std::snprintf(ratio, sizeof ratio, "%.2f", r.Ratio);
        std::cout << "| " << r.Figure << " | " << r.Size << " | " << r.Time << " | " << r.PerItem << " | " << r.Floor
                  << " | " << r.FloorTime << " | " << ratio << " |\n";
    }
}
