#pragma once
// Fixed arrays with documented extents, numbered from 1: OneBased<T, N1, N2, ...> holds
// N1 x N2 x ... elements and is read and written as a(i1, i2, ...), each index from 1 to its
// extent (asserted), in the documented order. The first index runs fastest (the documented,
// column-major layout), so the elements with equal last index stand together: column(k) is that
// part, a OneBased of the leading extents, to be passed whole (one board's segments, one board's
// line).
//
// The one convention for fixed arrays of records: BOARD_DATA.idle(s, b), ARC_DATA.coefficients(t,
// f, n, b), SPREADING_DATA.propagation_angle(i). Arrays whose extent is known only at run time are
// FArray1 and FArray2 (platform/farray.hpp), indexed the same way.
#include <array>
#include <cassert>
#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <type_traits>
#include <utility>

namespace ruvo {

template <class T, int... Extents>
class OneBased;

namespace one_based_detail {

template <int... E>
inline constexpr int EXTENTS[] = {E...};

// OneBased of the leading extents (all but the last).
template <class T, class Sequence, int... E>
struct Leading;
template <class T, std::size_t... I, int... E>
struct Leading<T, std::index_sequence<I...>, E...> {
    using type = OneBased<T, EXTENTS<E...>[I]...>;
};

template <std::integral I>
constexpr std::ptrdiff_t index_value(I i) {
    if constexpr (std::is_unsigned_v<I>) {
        assert(std::cmp_less_equal(i, std::numeric_limits<std::ptrdiff_t>::max()));
    }
    return static_cast<std::ptrdiff_t>(i);
}

}  // namespace one_based_detail

template <class T, int N>
class OneBased<T, N> {
    static_assert(N >= 1);

public:
    using value_type = T;
    static constexpr int rank = 1;
    static constexpr int extent() { return N; }
    static constexpr int size() { return N; }

    constexpr OneBased() = default;
    // Elements 1, 2, ... in order; the rest keep their start value.
    constexpr OneBased(std::initializer_list<T> values) {
        assert(values.size() <= static_cast<std::size_t>(N));
        std::size_t k = 0;
        for (const T& v : values) e_[k++] = v;
    }

    template <std::integral I>
    constexpr T& operator()(I i) {
        const std::ptrdiff_t index = one_based_detail::index_value(i);
        return at(&index);
    }
    template <std::integral I>
    constexpr const T& operator()(I i) const {
        const std::ptrdiff_t index = one_based_detail::index_value(i);
        return at(&index);
    }

    constexpr T* begin() { return e_.data(); }
    constexpr T* end() { return e_.data() + N; }
    constexpr const T* begin() const { return e_.data(); }
    constexpr const T* end() const { return e_.data() + N; }
    constexpr T* data() { return e_.data(); }
    constexpr const T* data() const { return e_.data(); }
    constexpr void fill(const T& v) { e_.fill(v); }

    bool operator==(const OneBased&) const = default;

private:
    template <class, int...>
    friend class OneBased;

    constexpr T& at(const std::ptrdiff_t* index) {
        assert(index[0] >= 1 && index[0] <= N);
        return e_[static_cast<std::size_t>(index[0] - 1)];
    }
    constexpr const T& at(const std::ptrdiff_t* index) const {
        assert(index[0] >= 1 && index[0] <= N);
        return e_[static_cast<std::size_t>(index[0] - 1)];
    }

    std::array<T, static_cast<std::size_t>(N)> e_{};
};

template <class T, int N1, int N2, int... Rest>
class OneBased<T, N1, N2, Rest...> {
    static constexpr int RANK = 2 + static_cast<int>(sizeof...(Rest));
    static constexpr int LAST = one_based_detail::EXTENTS<N1, N2, Rest...>[RANK - 1];

public:
    using value_type = T;
    // The elements of one value of the last index.
    using Column = typename one_based_detail::Leading<T, std::make_index_sequence<static_cast<std::size_t>(RANK - 1)>, N1, N2, Rest...>::type;
    static constexpr int rank = RANK;
    static constexpr int extent(int dimension) { return one_based_detail::EXTENTS<N1, N2, Rest...>[dimension - 1]; }

    template <std::integral... I>
        requires(sizeof...(I) == RANK)
    constexpr T& operator()(I... i) {
        const std::ptrdiff_t index[] = {one_based_detail::index_value(i)...};
        return at(index);
    }
    template <std::integral... I>
        requires(sizeof...(I) == RANK)
    constexpr const T& operator()(I... i) const {
        const std::ptrdiff_t index[] = {one_based_detail::index_value(i)...};
        return at(index);
    }

    template <std::integral I>
    constexpr Column& column(I k) {
        const std::ptrdiff_t last = one_based_detail::index_value(k);
        assert(last >= 1 && last <= LAST);
        return columns_[static_cast<std::size_t>(last - 1)];
    }
    template <std::integral I>
    constexpr const Column& column(I k) const {
        const std::ptrdiff_t last = one_based_detail::index_value(k);
        assert(last >= 1 && last <= LAST);
        return columns_[static_cast<std::size_t>(last - 1)];
    }

    constexpr void fill(const T& v) {
        for (Column& c : columns_) c.fill(v);
    }

    bool operator==(const OneBased&) const = default;

private:
    template <class, int...>
    friend class OneBased;

    constexpr T& at(const std::ptrdiff_t* index) {
        const std::ptrdiff_t last = index[RANK - 1];
        assert(last >= 1 && last <= LAST);
        return columns_[static_cast<std::size_t>(last - 1)].at(index);
    }
    constexpr const T& at(const std::ptrdiff_t* index) const {
        const std::ptrdiff_t last = index[RANK - 1];
        assert(last >= 1 && last <= LAST);
        return columns_[static_cast<std::size_t>(last - 1)].at(index);
    }

    std::array<Column, static_cast<std::size_t>(LAST)> columns_{};
};

}  // namespace ruvo
