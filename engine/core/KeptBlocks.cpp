#include "engine/core/KeptBlocks.h"

#include <array>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace engine {
namespace kept_blocks {
namespace {

constexpr std::size_t kStep = 64;
constexpr std::size_t kClasses = 64;

struct FreeBlock {
    FreeBlock* next;
};

// Set once the thread's pool is gone: blocks freed later (by statics) go to the heap.
thread_local bool poolGone = false;

// A class that runs dry takes an eighth more blocks than it has made so far
// (a steady fight's blocks in use at once wander a little around their
// level, and each new high would otherwise go to the heap again).
constexpr std::size_t kStockShare = 8;

struct Pool {
    std::array<FreeBlock*, kClasses> heads{};
    std::array<std::size_t, kClasses> made{};  // blocks of each class taken from the heap
    ~Pool() {
        poolGone = true;
        for (std::size_t c = 0; c < kClasses; ++c)
            while (FreeBlock* block = heads[c]) {
                ASAN_UNPOISON_MEMORY_REGION(block, c * kStep);
                heads[c] = block->next;
                ::operator delete(block);
            }
    }
};

thread_local Pool pool;

// At least one step, so a kept block always holds its list link.
std::size_t SizeClass(std::size_t size) { return size <= kStep ? 1 : (size + kStep - 1) / kStep; }

} // namespace

void* Take(std::size_t size) {
    const std::size_t c = SizeClass(size);
    if (c >= kClasses || poolGone) return ::operator new(size);
    FreeBlock*& head = pool.heads[c];
    if (FreeBlock* block = head) {
        ASAN_UNPOISON_MEMORY_REGION(block, c * kStep);
        head = block->next;
        return block;
    }
    const std::size_t stock = pool.made[c] / kStockShare;
    for (std::size_t i = 0; i < stock; ++i) {
        auto* spare = static_cast<FreeBlock*>(::operator new(c * kStep));
        spare->next = head;
        head = spare;
        ASAN_POISON_MEMORY_REGION(spare, c * kStep);
    }
    pool.made[c] += stock + 1;
    return ::operator new(c * kStep);
}

void Give(void* block, std::size_t size) noexcept {
    const std::size_t c = SizeClass(size);
    if (c >= kClasses || poolGone) {
        ::operator delete(block);
        return;
    }
    auto* kept = static_cast<FreeBlock*>(block);
    kept->next = pool.heads[c];
    pool.heads[c] = kept;
    ASAN_POISON_MEMORY_REGION(kept, c * kStep);
}

std::size_t Waiting(std::size_t size) {
    const std::size_t c = SizeClass(size);
    if (c >= kClasses || poolGone) return 0;
    std::size_t n = 0;
    for (const FreeBlock* block = pool.heads[c]; block;) {
        ASAN_UNPOISON_MEMORY_REGION(block, c * kStep);
        const FreeBlock* next = block->next;
        ASAN_POISON_MEMORY_REGION(block, c * kStep);
        block = next;
        ++n;
    }
    return n;
}

} // namespace kept_blocks
} // namespace engine
