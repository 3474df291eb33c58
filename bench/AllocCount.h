#pragma once
// Counts every heap allocation of the program, so a frame benchmark can
// report how many a steady frame makes. It replaces the global operator new
// and delete: include it from exactly one source of a benchmark program.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include <benchmark/benchmark.h>

namespace bench_alloc {

inline std::atomic<uint64_t> allocations{0};

inline uint64_t Count() { return allocations.load(std::memory_order_relaxed); }

inline void* Take(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

inline void* TakeAligned(std::size_t size, std::align_val_t align) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(align);
    const std::size_t rounded = (size + a - 1) / a * a;  // aligned_alloc wants a multiple
    if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
    throw std::bad_alloc();
}

// Sets "allocs/frame" to the allocations made since `before`, per iteration.
inline void Report(benchmark::State& state, uint64_t before) {
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = frames > 0 ? static_cast<double>(Count() - before) / frames : 0.0;
}

} // namespace bench_alloc

void* operator new(std::size_t size) { return bench_alloc::Take(size); }
void* operator new[](std::size_t size) { return bench_alloc::Take(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return bench_alloc::Take(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return bench_alloc::Take(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) { return bench_alloc::TakeAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return bench_alloc::TakeAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
