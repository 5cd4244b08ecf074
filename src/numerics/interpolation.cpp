#include "numerics/interpolation.hpp"

#include <cassert>

#include "platform/pause.hpp"

namespace ruvo {

namespace {

// 1-based element of a table argument.
template <class T>
T& at(std::span<T> s, std::int64_t i) {
    assert(i >= 1 && static_cast<std::size_t>(i) <= s.size());
    return s[static_cast<std::size_t>(i - 1)];
}

}  // namespace

float INTERPOLATE(float x, std::span<const float> xx, std::span<const float> yy) {
    return (at(yy, 2) - at(yy, 1)) * (x - at(xx, 1)) / (at(xx, 2) - at(xx, 1)) + at(yy, 1);
}

std::int32_t GET_POINTER(float x, std::span<const float> t, std::int32_t n) {
    if (n < 1) return 0;
    if (x <= at(t, 1)) return 0;
    if (x >= at(t, n)) return n + 1;
    for (std::int32_t i = n - 1; i >= 1; --i) {
        if (at(t, i) <= x) return i;
    }
    return 0;  // only for an X that compares with nothing (NaN)
}

float INTERPOLATE_IN_ARRAY(std::int32_t i, float x, std::span<const float> xt, std::span<const float> yt,
                           std::int32_t n) {
    if (i <= 0) return at(yt, 1);
    if (i >= n) return at(yt, n);  // N+1 from GET_POINTER; there is no point beyond N
    return INTERPOLATE(x, xt.subspan(static_cast<std::size_t>(i - 1), 2),
                       yt.subspan(static_cast<std::size_t>(i - 1), 2));
}

void HUNT(std::span<const float> xx, std::int32_t n, float x, std::int32_t& jlo) {
    if (n < 1) {
        jlo = 0;
        return;
    }
    const bool ascending = at(xx, n) > at(xx, 1);
    std::int64_t lo = jlo;
    std::int64_t hi = 0;
    if (lo <= 0 || lo > n) {
        lo = 0;
        hi = static_cast<std::int64_t>(n) + 1;
    } else {
        std::int64_t inc = 1;
        if ((x >= at(xx, lo)) == ascending) {
            // Hunt up.
            for (;;) {
                hi = lo + inc;
                if (hi > n) {
                    hi = static_cast<std::int64_t>(n) + 1;
                    break;
                }
                if ((x >= at(xx, hi)) != ascending) break;
                lo = hi;
                inc = inc + inc;
            }
        } else {
            // Hunt down.
            hi = lo;
            for (;;) {
                lo = hi - inc;
                if (lo < 1) {
                    lo = 0;
                    break;
                }
                if ((x < at(xx, lo)) != ascending) break;
                hi = lo;
                inc = inc + inc;
            }
        }
    }
    // Bisect until the bracket is one interval wide.
    while (hi - lo != 1) {
        const std::int64_t mid = (hi + lo) / 2;
        if ((x > at(xx, mid)) == ascending) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    jlo = static_cast<std::int32_t>(lo);
}

bool ALLOWEDTOUSE(float x, std::span<const float> t, std::span<const bool> flags, std::int32_t n,
                  std::int32_t& interval) {
    if (n < 2) return false;  // no interval at all
    std::int32_t found = 0;
    for (std::int32_t i = 2; i <= n; ++i) {
        if (x < at(t, i)) {
            found = i - 1;
            break;
        }
    }
    if (found != 0) {
        interval = found;
    } else if (interval < 1 || interval > n - 1) {
        // At or beyond the last border with no usable previous interval: the last interval.
        interval = n - 1;
    }
    return at(flags, interval);
}

void SPLINE(std::span<const float> x, std::span<const float> y, std::int32_t n, float yp1, float ypn,
            std::span<float> y2, std::span<float> u) {
    if (n < 1) return;
    if (n == 1) {
        at(y2, 1) = 0.0f;
        return;
    }
    if (yp1 > SPLINE_NATURAL_END) {
        at(y2, 1) = 0.0f;
        at(u, 1) = 0.0f;
    } else {
        at(y2, 1) = -0.5f;
        at(u, 1) = (3.0f / (at(x, 2) - at(x, 1))) * ((at(y, 2) - at(y, 1)) / (at(x, 2) - at(x, 1)) - yp1);
    }
    for (std::int32_t i = 2; i <= n - 1; ++i) {
        const float sig = (at(x, i) - at(x, i - 1)) / (at(x, i + 1) - at(x, i - 1));
        const float p = sig * at(y2, i - 1) + 2.0f;
        at(y2, i) = (sig - 1.0f) / p;
        at(u, i) = (6.0f *
                        ((at(y, i + 1) - at(y, i)) / (at(x, i + 1) - at(x, i)) -
                         (at(y, i) - at(y, i - 1)) / (at(x, i) - at(x, i - 1))) /
                        (at(x, i + 1) - at(x, i - 1)) -
                    sig * at(u, i - 1)) /
                   p;
    }
    float qn, un;
    if (ypn > SPLINE_NATURAL_END) {
        qn = 0.0f;
        un = 0.0f;
    } else {
        qn = 0.5f;
        un = (3.0f / (at(x, n) - at(x, n - 1))) * (ypn - (at(y, n) - at(y, n - 1)) / (at(x, n) - at(x, n - 1)));
    }
    at(y2, n) = (un - qn * at(u, n - 1)) / (qn * at(y2, n - 1) + 1.0f);
    for (std::int32_t k = n - 1; k >= 1; --k) at(y2, k) = at(y2, k) * at(y2, k + 1) + at(u, k);
}

void SPLINT(std::span<const float> xa, std::span<const float> ya, std::span<const float> y2a, std::int32_t n,
            float x, float& y) {
    if (n < 1) return;
    if (n == 1) {
        y = at(ya, 1);
        return;
    }
    std::int32_t klo = 1, khi = n;
    while (khi - klo > 1) {
        const std::int32_t k = (khi + klo) / 2;
        if (at(xa, k) > x) {
            khi = k;
        } else {
            klo = k;
        }
    }
    const float h = at(xa, khi) - at(xa, klo);
    if (h == 0.0f) pause_for_key("Bad XA input.");
    const float a = (at(xa, khi) - x) / h;
    const float b = (x - at(xa, klo)) / h;
    y = a * at(ya, klo) + b * at(ya, khi) +
        ((a * a * a - a) * at(y2a, klo) + (b * b * b - b) * at(y2a, khi)) * (h * h) / 6.0f;
}

}  // namespace ruvo
