#pragma once
// Arrays with documented extents and 1-based indices, so that algorithms read like their
// description. FArray2 is column-major, as the documented layouts (2N+2 values per column) assume.
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <vector>

namespace ruvo {

template <class T>
class FArray1 {
public:
    FArray1() = default;
    explicit FArray1(std::ptrdiff_t n, const T& v = T()) { allocate(n, v); }
    void allocate(std::ptrdiff_t n, const T& v = T()) { data_.assign(static_cast<std::size_t>(n), v); }
    void release() { data_.clear(); data_.shrink_to_fit(); }

    std::ptrdiff_t extent() const { return static_cast<std::ptrdiff_t>(data_.size()); }
    std::ptrdiff_t size() const { return extent(); }
    bool allocated() const { return !data_.empty(); }

    T& operator()(std::ptrdiff_t i) {
        assert(i >= 1 && i <= extent());
        return data_[static_cast<std::size_t>(i - 1)];
    }
    const T& operator()(std::ptrdiff_t i) const {
        assert(i >= 1 && i <= extent());
        return data_[static_cast<std::size_t>(i - 1)];
    }
    T* data() { return data_.data(); }
    const T* data() const { return data_.data(); }
    void fill(const T& v) { std::fill(data_.begin(), data_.end(), v); }
    bool operator==(const FArray1&) const = default;

private:
    std::vector<T> data_;
};

template <class T>
class FArray2 {
public:
    FArray2() = default;
    FArray2(std::ptrdiff_t rows, std::ptrdiff_t cols, const T& v = T()) { allocate(rows, cols, v); }
    void allocate(std::ptrdiff_t rows, std::ptrdiff_t cols, const T& v = T()) {
        // The extents change only with the values: a failed allocation leaves the array as it was.
        data_.assign(static_cast<std::size_t>(rows * cols), v);
        rows_ = rows;
        cols_ = cols;
    }
    void release() { data_.clear(); data_.shrink_to_fit(); rows_ = cols_ = 0; }

    std::ptrdiff_t rows() const { return rows_; }
    std::ptrdiff_t cols() const { return cols_; }
    std::ptrdiff_t extent(int dim) const { return dim == 1 ? rows_ : cols_; }
    std::ptrdiff_t size() const { return rows_ * cols_; }
    bool allocated() const { return !data_.empty(); }

    T& operator()(std::ptrdiff_t i, std::ptrdiff_t j) {
        assert(i >= 1 && i <= rows_ && j >= 1 && j <= cols_);
        return data_[static_cast<std::size_t>((j - 1) * rows_ + (i - 1))];
    }
    const T& operator()(std::ptrdiff_t i, std::ptrdiff_t j) const {
        assert(i >= 1 && i <= rows_ && j >= 1 && j <= cols_);
        return data_[static_cast<std::size_t>((j - 1) * rows_ + (i - 1))];
    }
    // Column j as contiguous storage (1-based column).
    T* column(std::ptrdiff_t j) { return data_.data() + (j - 1) * rows_; }
    const T* column(std::ptrdiff_t j) const { return data_.data() + (j - 1) * rows_; }
    T* data() { return data_.data(); }
    const T* data() const { return data_.data(); }
    void fill(const T& v) { std::fill(data_.begin(), data_.end(), v); }
    bool operator==(const FArray2&) const = default;

private:
    std::ptrdiff_t rows_ = 0, cols_ = 0;
    std::vector<T> data_;
};

}  // namespace ruvo
