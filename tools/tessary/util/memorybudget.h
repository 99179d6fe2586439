#ifndef TESSARY_TOOL_UTIL_MEMORYBUDGET_H
#define TESSARY_TOOL_UTIL_MEMORYBUDGET_H

// The bytes that the tool's helper threads may hold at once, shared by every pool that works
// beside the walk. What each pool does with its share is its own.

#include <QtGlobal>

#include <atomic>

namespace Orvanta::Tessary::Tool {

/** A count of bytes that threads take before they hold them and give back once they let go. */
class MemoryBudget {
public:
    explicit MemoryBudget(qint64 bytes)
        : left(bytes)
    {
    }
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    /** Takes @p bytes when that many are left, and says whether it did. */
    bool TryTake(qint64 bytes)
    {
        qint64 now = left.load(std::memory_order_relaxed);
        while (now >= bytes) {
            if (left.compare_exchange_weak(now, now - bytes, std::memory_order_relaxed))
                return true;
        }
        return false;
    }
    /** Takes @p bytes that a thread holds already, even past what is left. */
    void Take(qint64 bytes) { left.fetch_sub(bytes, std::memory_order_relaxed); }
    void Give(qint64 bytes) { left.fetch_add(bytes, std::memory_order_relaxed); }
    qint64 Left() const { return left.load(std::memory_order_relaxed); }

private:
    std::atomic<qint64> left;
};

/** What one thread holds of a budget, given back when it goes. */
class BudgetShare {
public:
    BudgetShare(MemoryBudget* budget, qint64 bytes)
        : budget(budget && budget->TryTake(bytes) ? budget : nullptr)
        , bytes(bytes)
        , granted(!budget || this->budget)
    {
    }
    ~BudgetShare()
    {
        if (budget)
            budget->Give(bytes);
    }
    BudgetShare(const BudgetShare&) = delete;
    BudgetShare& operator=(const BudgetShare&) = delete;

    /** Whether the bytes were there to take; always so without a budget. */
    bool Granted() const { return granted; }

private:
    MemoryBudget* budget;
    qint64 bytes;
    bool granted;
};

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_UTIL_MEMORYBUDGET_H
