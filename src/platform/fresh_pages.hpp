#pragma once
// Large arrays taken as fresh pages from the system. The system hands such pages over zeroed at
// their first touch, so taking the array neither fills nor touches it: its memory costs nothing
// until it is written, and a part that is never written reads 0. Huge pages are asked for where
// the system allows them, so that the first touches of a large array fault once every 2 MB instead
// of once every page; a system that refuses gives ordinary pages and nothing else changes.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace ruvo {

// BYTES of zeros from the system; std::bad_alloc when it has no room for them.
class FreshPages {
public:
    FreshPages() = default;
    explicit FreshPages(std::size_t bytes);
    ~FreshPages();
    FreshPages(FreshPages&& other) noexcept;
    FreshPages& operator=(FreshPages&& other) noexcept;
    FreshPages(const FreshPages&) = delete;
    FreshPages& operator=(const FreshPages&) = delete;

    void* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    void* data_ = nullptr;       // the first byte, aligned to a huge page when the block is that large
    std::size_t size_ = 0;       // the bytes asked for
    std::size_t mapped_ = 0;     // the bytes mapped from data_ on
};

// The memory the system has available for more (its free memory and what it can free at once),
// in bytes; 0 when it does not tell.
std::uint64_t AVAILABLE_MEMORY_BYTES();

// The size of a huge page, to which the blocks that may use them are aligned.
inline constexpr std::size_t HUGE_PAGE_BYTES = std::size_t{2} << 20;

// An array of ROWS x COLS values of T, 1-based and column-major as FArray2, whose values are all 0
// when it is allocated (T is a type whose zero has every bit 0). allocate() takes fresh pages:
// std::bad_alloc (or std::length_error for extents that no size can hold) when they cannot be had,
// with the array left as it was.
template <class T>
    requires std::is_trivially_copyable_v<T>
class ZeroArray2 {
public:
    ZeroArray2() = default;

    void allocate(std::ptrdiff_t rows, std::ptrdiff_t cols = 1);
    void release() {
        pages_ = FreshPages();
        rows_ = cols_ = 0;
    }

    std::ptrdiff_t rows() const { return rows_; }
    std::ptrdiff_t cols() const { return cols_; }
    std::ptrdiff_t size() const { return rows_ * cols_; }
    bool allocated() const { return size() > 0; }

    T& operator()(std::ptrdiff_t i, std::ptrdiff_t j) {
        assert(i >= 1 && i <= rows_ && j >= 1 && j <= cols_);
        return data()[(j - 1) * rows_ + (i - 1)];
    }
    const T& operator()(std::ptrdiff_t i, std::ptrdiff_t j) const {
        assert(i >= 1 && i <= rows_ && j >= 1 && j <= cols_);
        return data()[(j - 1) * rows_ + (i - 1)];
    }
    // Column j as contiguous storage (1-based column).
    T* column(std::ptrdiff_t j) { return data() + (j - 1) * rows_; }
    const T* column(std::ptrdiff_t j) const { return data() + (j - 1) * rows_; }
    T* data() { return static_cast<T*>(pages_.data()); }
    const T* data() const { return static_cast<const T*>(pages_.data()); }

private:
    FreshPages pages_;
    std::ptrdiff_t rows_ = 0, cols_ = 0;
};

// The bytes of ROWS x COLS values of SIZE bytes; std::length_error when they do not fit a size.
std::size_t array_bytes(std::ptrdiff_t rows, std::ptrdiff_t cols, std::size_t size);

template <class T>
    requires std::is_trivially_copyable_v<T>
void ZeroArray2<T>::allocate(std::ptrdiff_t rows, std::ptrdiff_t cols) {
    FreshPages pages(array_bytes(rows, cols, sizeof(T)));
    pages_ = std::move(pages);
    rows_ = rows;
    cols_ = cols;
}

}  // namespace ruvo
