#include "heapcount.h"

#include <atomic>
#include <cstddef>
#include <malloc.h>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace {

std::atomic<bool> counting { false };
std::atomic<std::int64_t> current { 0 };
std::atomic<std::int64_t> peak { 0 };

void Added(void* pointer)
{
    if (!pointer || !counting.load(std::memory_order_relaxed))
        return;
    const std::int64_t now = current.fetch_add(std::int64_t(malloc_usable_size(pointer)))
        + std::int64_t(malloc_usable_size(pointer));
    std::int64_t seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) { }
}

void Removed(void* pointer)
{
    if (pointer && counting.load(std::memory_order_relaxed))
        current.fetch_sub(std::int64_t(malloc_usable_size(pointer)));
}

} // namespace

namespace HeapCount {

std::int64_t Current()
{
    return current.load();
}

std::int64_t Peak()
{
    return peak.load();
}

void Start()
{
    current.store(0);
    peak.store(0);
    counting.store(true);
}

void Stop()
{
    counting.store(false);
}

} // namespace HeapCount

extern "C" {

void* malloc(std::size_t size)
{
    void* pointer = __libc_malloc(size);
    Added(pointer);
    return pointer;
}

void* calloc(std::size_t count, std::size_t size)
{
    void* pointer = __libc_calloc(count, size);
    Added(pointer);
    return pointer;
}

void* realloc(void* pointer, std::size_t size)
{
    Removed(pointer);
    void* moved = __libc_realloc(pointer, size);
    Added(moved ? moved : (size ? pointer : nullptr));
    return moved;
}

void* memalign(std::size_t alignment, std::size_t size)
{
    void* pointer = __libc_memalign(alignment, size);
    Added(pointer);
    return pointer;
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    return memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size)
{
    void* pointer = __libc_memalign(alignment, size);
    if (!pointer)
        return 12; // ENOMEM
    Added(pointer);
    *result = pointer;
    return 0;
}

void free(void* pointer)
{
    Removed(pointer);
    __libc_free(pointer);
}

} // extern "C"
