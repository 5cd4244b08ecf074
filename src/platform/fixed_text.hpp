#pragma once
// Fixed-capacity, blank-padded texts: the form of every record field and working text whose
// capacity is part of a file layout or a message. Positions are 1-based as in the documentation.
#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace ruvo {

// Used length: position of the last character that is neither blank nor NUL (0 when none).
inline int used_length(const char* p, std::size_t n) {
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0')) --n;
    return static_cast<int>(n);
}
inline int used_length(std::string_view s) { return used_length(s.data(), s.size()); }

// Text comparison that ignores trailing blanks (and NULs) on both sides.
inline bool same_text(std::string_view a, std::string_view b) {
    return a.substr(0, static_cast<std::size_t>(used_length(a))) == b.substr(0, static_cast<std::size_t>(used_length(b)));
}

// A view on a caller's fixed text: pointer and capacity. Text arguments that carry their capacity.
class TextSpan {
public:
    TextSpan(char* p, std::size_t capacity) : p_(p), n_(capacity) {}
    TextSpan(std::string& s) : p_(s.data()), n_(s.size()) {}

    std::size_t capacity() const { return n_; }
    char* data() { return p_; }
    const char* data() const { return p_; }
    std::string_view view() const { return {p_, n_}; }
    std::string_view used() const { return {p_, static_cast<std::size_t>(used_length(p_, n_))}; }
    int length() const { return used_length(p_, n_); }

    // 1-based character access; the position must lie within the capacity.
    char& at(int i) {
        assert(in_text(i));
        return p_[i - 1];
    }
    char at(int i) const {
        assert(in_text(i));
        return p_[i - 1];
    }
    // Characters first..last (1-based, inclusive), within the capacity; an empty view when
    // last < first.
    std::string_view sub(int first, int last) const {
        if (last < first) return {};
        assert(in_text(first) && in_text(last));
        return {p_ + first - 1, static_cast<std::size_t>(last - first + 1)};
    }
    // Whole-text assignment: cut to the capacity or padded with blanks.
    void assign(std::string_view s) { assign_sub(1, static_cast<int>(n_), s); }
    // Substring assignment: positions first..last receive s, cut or padded with blanks.
    void assign_sub(int first, int last, std::string_view s) {
        if (last < first) return;
        assert(in_text(first) && in_text(last));
        std::size_t len = static_cast<std::size_t>(last - first + 1);
        std::size_t k = std::min(len, s.size());
        std::memmove(p_ + first - 1, s.data(), k);
        std::memset(p_ + first - 1 + k, ' ', len - k);
    }
    void clear() { std::memset(p_, ' ', n_); }
    bool operator==(std::string_view s) const { return same_text(view(), s); }

private:
    bool in_text(int i) const { return i >= 1 && static_cast<std::size_t>(i) <= n_; }

    char* p_;
    std::size_t n_;
};

template <std::size_t N>
class FixedText {
public:
    FixedText() { buf_.fill(' '); }
    FixedText(std::string_view s) { assign(s); }
    FixedText& operator=(std::string_view s) { assign(s); return *this; }

    static constexpr std::size_t capacity() { return N; }
    char* data() { return buf_.data(); }
    const char* data() const { return buf_.data(); }
    std::string_view view() const { return {buf_.data(), N}; }
    std::string_view used() const { return {buf_.data(), static_cast<std::size_t>(length())}; }
    std::string str() const { return std::string(used()); }
    int length() const { return used_length(buf_.data(), N); }

    char& at(int i) {
        assert(i >= 1 && static_cast<std::size_t>(i) <= N);
        return buf_[static_cast<std::size_t>(i - 1)];
    }
    char at(int i) const {
        assert(i >= 1 && static_cast<std::size_t>(i) <= N);
        return buf_[static_cast<std::size_t>(i - 1)];
    }
    std::string_view sub(int first, int last) const { return span_const().sub(first, last); }

    void assign(std::string_view s) { span().assign(s); }
    void assign_sub(int first, int last, std::string_view s) { span().assign_sub(first, last, s); }
    void clear() { buf_.fill(' '); }

    TextSpan span() { return TextSpan(buf_.data(), N); }
    operator TextSpan() { return span(); }

    bool operator==(std::string_view s) const { return same_text(view(), s); }
    template <std::size_t M>
    bool operator==(const FixedText<M>& o) const { return same_text(view(), o.view()); }

private:
    TextSpan span_const() const { return TextSpan(const_cast<char*>(buf_.data()), N); }
    std::array<char, N> buf_;
};

}  // namespace ruvo
