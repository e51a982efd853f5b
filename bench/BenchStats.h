#pragma once

#include <chrono>
#include <string>
#include <vector>

// Small helpers shared by the benchmarks. The machine is shared and noisy, so every figure
// is a median (or a high percentile) of many samples, never a mean or a single run.

using BenchClock = std::chrono::steady_clock;

// Milliseconds between two readings of the steady clock.
double millisecondsBetween(BenchClock::time_point from, BenchClock::time_point to);

// Nearest-rank percentile (0 to 100) of the samples; 0 for none. The samples are copied.
double percentile(std::vector<double> samples, double percent);
double median(const std::vector<double>& samples);

// Peak resident memory of this process so far, in MiB (getrusage's ru_maxrss).
double peakResidentMiB();

// A plain text table, printed with aligned columns.
class BenchTable {
public:
    explicit BenchTable(std::vector<std::string> header);
    void addRow(std::vector<std::string> cells);
    void print() const;

    // "12.3" style: a fixed number of decimals.
    static std::string number(double value, int decimals);

private:
    std::vector<std::vector<std::string>> rows;
};
