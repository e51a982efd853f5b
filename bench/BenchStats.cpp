/*
 * Turns benchmark samples into reported figures: steady-clock intervals in milliseconds,
 * nearest-rank percentiles and medians of sample vectors, and the process's peak resident memory.
 * BenchTable keeps its header as the first row and prints every row padded to its column's widest
 * cell.
 */
#include "bench/BenchStats.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

double millisecondsBetween(BenchClock::time_point from, BenchClock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double percentile(std::vector<double> samples, double percent)
{
    if (samples.empty())
        return 0.0;
    std::sort(samples.begin(), samples.end());
    // Nearest rank: for 20 samples at 95, rank = ceil(19.0) = 19, giving index 18, the 19th
    // smallest. A percent of 0 gives rank 0 and the smallest sample; above 100 is clamped to the
    // largest.
    const double rank = std::ceil(percent / 100.0 * static_cast<double>(samples.size()));
    const size_t index = rank < 1.0 ? 0 : static_cast<size_t>(rank) - 1;
    return samples[std::min(index, samples.size() - 1)];
}

double median(const std::vector<double>& samples)
{
    if (samples.empty())
        return 0.0;
    std::vector<double> sorted = samples;
    std::sort(sorted.begin(), sorted.end());
    const size_t middle = sorted.size() / 2;
    if (sorted.size() % 2 == 1)
        return sorted[middle];
    // An even count averages the two middle values: {1, 2, 3, 4} gives 2.5.
    return 0.5 * (sorted[middle - 1] + sorted[middle]);
}

double peakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}

BenchTable::BenchTable(std::vector<std::string> header)
{
    rows.push_back(std::move(header));
}

void BenchTable::addRow(std::vector<std::string> cells)
{
    // Short rows are padded with empty cells and long ones cut to the header's width, so print can
    // index widths by any row's column.
    cells.resize(rows.front().size());
    rows.push_back(std::move(cells));
}

void BenchTable::print() const
{
    std::vector<size_t> widths(rows.front().size(), 0);
    for (const auto& row : rows)
        for (size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], row[c].size());
    // Markdown-style rows, so the output can go into the README as it is.
    auto printRow = [&](const std::vector<std::string>& row) {
        std::cout << "|";
        for (size_t c = 0; c < row.size(); ++c)
            std::cout << " " << row[c] << std::string(widths[c] - row[c].size(), ' ') << " |";
        std::cout << "\n";
    };
    printRow(rows.front());
    std::cout << "|";
    for (size_t width : widths)
        std::cout << std::string(width + 2, '-') << "|";
    std::cout << "\n";
    for (size_t r = 1; r < rows.size(); ++r)
        printRow(rows[r]);
    std::cout << std::flush;
}

std::string BenchTable::number(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}
