#include "report.h"

#include <algorithm>
#include <cstdio>

void BestCollector::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        if (run.run_type != Run::RT_Iteration)
            continue;
        // In the benchmark's own unit, which differs from one benchmark to the next.
        const double seconds
            = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        auto [it, added] = best.emplace(run.run_name.function_name, seconds);
        if (!added)
            it->second = std::min(it->second, seconds);
    }
    ConsoleReporter::ReportRuns(runs);
}

bool BestCollector::Has(std::initializer_list<const char*> names) const
{
    return std::all_of(
        names.begin(), names.end(), [&](const char* name) { return best.count(name) > 0; });
}

void PrintHeader()
{
    std::printf(
        "\n| %-34s | %-48s | %8s | %-9s | %-4s |\n", "goal", "measure", "value", "target", "met");
    std::printf("|%s|%s|%s|%s|%s|\n", std::string(36, '-').c_str(), std::string(50, '-').c_str(),
        std::string(10, '-').c_str(), std::string(11, '-').c_str(), std::string(6, '-').c_str());
}

void PrintRow(const char* goal, const char* measure, double value, const char* target, bool met)
{
    std::printf("| %-34s | %-48s | %8.2f | %-9s | %-4s |\n", goal, measure, value, target,
        *target ? (met ? "yes" : "NO") : "");
}
