#ifndef TESSARY_BENCH_HEAPCOUNT_H
#define TESSARY_BENCH_HEAPCOUNT_H

#include <cstdint>

// Counts the heap bytes in use by the whole process, Qt included, through malloc and its kin,
// which this benchmark program interposes.
namespace HeapCount {

std::int64_t Current();
std::int64_t Peak();
/** Starts a new peak from what is in use now. */
void ResetPeak();

} // namespace HeapCount

#endif // TESSARY_BENCH_HEAPCOUNT_H
