#pragma once
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace engine {

// Memory blocks kept by size for things made and freed every frame (routine
// frames, shot requests): a freed block waits in a list of its size class
// (steps of 64 bytes up to 4 KiB, per thread) for the next one of its size,
// instead of going back to the heap; a class with none waiting takes spares
// with the block asked for. Larger blocks go to the heap. A kept
// block is poisoned for the address sanitizer while it waits, so a use after
// free still shows.
namespace kept_blocks {
void* Take(std::size_t size);
void Give(void* block, std::size_t size) noexcept;
// The blocks of `size`'s class waiting to be taken (none beyond the classes).
std::size_t Waiting(std::size_t size);
} // namespace kept_blocks

// An allocator over the kept blocks, for std::allocate_shared and containers.
template <class T>
struct KeptAllocator {
    using value_type = T;
    KeptAllocator() = default;
    template <class U>
    KeptAllocator(const KeptAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(kept_blocks::Take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { kept_blocks::Give(p, n * sizeof(T)); }
    template <class U>
    friend bool operator==(const KeptAllocator&, const KeptAllocator<U>&) noexcept {
        return true;
    }
};

// A shared record in a kept block (records made anew with every shot).
template <class T, class... Args>
std::shared_ptr<T> MakeKept(Args&&... args) {
    return std::allocate_shared<T>(KeptAllocator<T>(), std::forward<Args>(args)...);
}

} // namespace engine
