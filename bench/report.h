#ifndef TESSARY_BENCH_REPORT_H
#define TESSARY_BENCH_REPORT_H

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

/**
 * Keeps the best real time, in seconds, of every benchmark's repetitions, and passes everything on
 * to the usual console output. On a shared machine noise only ever adds time, so the fastest
 * repetition is the steadiest figure to take ratios of.
 */
class BestCollector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    /** Whether every one of @p names has a figure: a filter may have left some out. */
    bool Has(std::initializer_list<const char*> names) const;

    std::map<std::string, double> best;
};

/** The head of the table of goals on stdout. */
void PrintHeader();

/** One row of the table; an empty @p target is a figure that only explains another. */
void PrintRow(const char* goal, const char* measure, double value, const char* target, bool met);

#endif // TESSARY_BENCH_REPORT_H
