#pragma once
// The benchmarks' table: one row a figure, beside its floor measured in the
// same run, printed as Markdown (figure, size, time, per item, floor, floor
// time, ratio). Each row is also written to stderr as it is measured.
#include <functional>
#include <string>
#include <vector>

struct BenchRow {
    std::string Figure;
    std::string Size;
    std::string Time;
    std::string PerItem;
    std::string Floor;
    std::string FloorTime;
    double Ratio = 0;
};

// Wall-clock seconds of one run of work.
double Seconds(const std::function<void()>& work);
// The best of several runs.
double Best(int runs, const std::function<void()>& work);
// "1.23 s", "45.6 ms", "789 µs".
std::string Duration(double seconds);

// Adds a row as it is given.
void AddRow(const BenchRow& row);
// Adds a row of times; per item is seconds / items when items > 0.
void Report(const std::string& figure, const std::string& size, double seconds, long items, const std::string& floor,
            double floorSeconds);
// Prints the rows added so far to stdout.
void PrintTable();
