#include "platform/fresh_pages.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

namespace ruvo {
namespace {

std::size_t page_bytes() {
    const long page = ::sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<std::size_t>(page) : 4096;
}

std::size_t round_up(std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) / unit * unit; }

}  // namespace

FreshPages::FreshPages(std::size_t bytes) {
    if (bytes == 0) return;
    const std::size_t page = page_bytes();
    if (bytes > std::numeric_limits<std::size_t>::max() - HUGE_PAGE_BYTES - page) throw std::bad_alloc();
    std::size_t length = round_up(bytes, page);
    // A block of a huge page or more starts on a huge page: the room for that alignment is mapped
    // with it, and what lies before and after the aligned block is given back at once.
    const bool huge = length >= HUGE_PAGE_BYTES;
    if (huge) length = round_up(length, HUGE_PAGE_BYTES);
    const std::size_t mapped = huge ? length + HUGE_PAGE_BYTES : length;
    void* block = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    auto* start = static_cast<unsigned char*>(block);
    if (huge) {
        const auto at = reinterpret_cast<std::uintptr_t>(start);
        const std::size_t head = round_up(at, HUGE_PAGE_BYTES) - at;
        if (head > 0) ::munmap(start, head);
        const std::size_t tail = HUGE_PAGE_BYTES - head;
        if (tail > 0) ::munmap(start + head + length, tail);
        start += head;
#ifdef MADV_HUGEPAGE
        // Advice only: a system without huge pages, or one that has them switched off, refuses it.
        (void)::madvise(start, length, MADV_HUGEPAGE);
#endif
    }
    data_ = start;
    size_ = bytes;
    mapped_ = length;
}

FreshPages::~FreshPages() {
    if (data_ != nullptr) ::munmap(data_, mapped_);
}

FreshPages::FreshPages(FreshPages&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

FreshPages& FreshPages::operator=(FreshPages&& other) noexcept {
    if (this != &other) {
        if (data_ != nullptr) ::munmap(data_, mapped_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        mapped_ = std::exchange(other.mapped_, 0);
    }
    return *this;
}

std::uint64_t AVAILABLE_MEMORY_BYTES() {
    // Linux tells it in /proc/meminfo ("MemAvailable:     123456 kB"); elsewhere the free pages.
    // The system's own file, which no user can put another file in the place of.
    const int fd = ::open("/proc/meminfo", O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (std::FILE* f = fd < 0 ? nullptr : ::fdopen(fd, "r")) {
        char line[256];
        unsigned long long kilobytes = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, f) != nullptr)
            found = std::sscanf(line, "MemAvailable: %llu kB", &kilobytes) == 1;
        std::fclose(f);
        if (found) return static_cast<std::uint64_t>(kilobytes) * 1024u;
    } else if (fd >= 0) {
        ::close(fd);
    }
    const long pages = ::sysconf(_SC_AVPHYS_PAGES);
    return pages > 0 ? static_cast<std::uint64_t>(pages) * page_bytes() : 0;
}

std::size_t array_bytes(std::ptrdiff_t rows, std::ptrdiff_t cols, std::size_t size) {
    if (rows < 0 || cols < 0) throw std::length_error("negative extent");
    const auto r = static_cast<std::size_t>(rows);
    const auto c = static_cast<std::size_t>(cols);
    const std::size_t most = static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max());
    if (r != 0 && c > most / r) throw std::length_error("extents too large");
    if (size != 0 && r * c > most / size) throw std::length_error("extents too large");
    return r * c * size;
}

}  // namespace ruvo
