#ifndef TESSARY_BENCH_HEAPCOUNT_H
#define TESSARY_BENCH_HEAPCOUNT_H

#include <cstdint>

// Counts the heap bytes that the whole process, Qt included, takes through malloc and its kin
// while counting is on; this benchmark program interposes them. Blocks freed while counting is on
// are subtracted whenever they were allocated.
namespace HeapCount {

std::int64_t Current();
std::int64_t Peak();
/** Starts counting, from zero, with a new peak; until then malloc and free only pass through. */
void Start();
/** Stops counting. */
void Stop();

} // namespace HeapCount

#endif // TESSARY_BENCH_HEAPCOUNT_H
