#pragma once
// Every heap allocation of the test program is counted: this header replaces the global operator
// new of the program that includes it. Include it in one source file of a test program only (a
// second one fails to link).
#include <atomic>
#include <cstdlib>
#include <new>

namespace ruvo::test {
// The allocations made so far.
inline std::atomic<long> ALLOCATIONS{0};
}  // namespace ruvo::test

void* operator new(std::size_t size) {
    ruvo::test::ALLOCATIONS.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
