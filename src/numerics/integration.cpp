#include "numerics/integration.hpp"

#include <array>
#include <cassert>
#include <cmath>
#include <vector>

#include "Ruvogen/messages.hpp"
#include "Ruvogen/report.hpp"
#include "platform/stop.hpp"

namespace ruvo {

namespace {

// Neville's correction tables hold this many entries without allocating.
constexpr int POLINT_TABLE_SIZE = 10;

[[noreturn]] void polint_failure() {
    ENDPR();
    STOP_RUN_TEXT("POLINT>WARN ADMINISTRATOR");
}

[[noreturn]] void qromb_failure() {
    FATAL_MESSAGE({" ", "Too much steps in the integration", "with QROMB.", "Warn administrator.", " "});
}

}  // namespace

void TRAPZD(const DoubleFunction& func, double a, double b, double& s, std::int32_t n) {
    if (n <= 1) {
        s = 0.5 * (b - a) * (func(a) + func(b));
        return;
    }
    assert(n <= TRAPZD_MAX_STAGE);
    const std::int64_t points = std::int64_t{1} << (n - 2);
    const double count = static_cast<double>(points);
    const double del = (b - a) / count;
    double x = a + 0.5 * del;
    double sum = 0.0;
    for (std::int64_t j = 1; j <= points; ++j) {
        sum = sum + func(x);
        x = x + del;
    }
    s = 0.5 * (s + (b - a) * sum / count);
}

void POLINT(std::span<const double> xa, std::span<const double> ya, std::int32_t n, double x, double& y,
            double& dy) {
    if (n < 1 || static_cast<std::size_t>(n) > xa.size() || static_cast<std::size_t>(n) > ya.size()) {
        polint_failure();
    }
    std::array<double, POLINT_TABLE_SIZE> c_small{}, d_small{};
    std::vector<double> c_large, d_large;
    double* c_base = c_small.data();
    double* d_base = d_small.data();
    if (n > POLINT_TABLE_SIZE) {
        c_large.assign(static_cast<std::size_t>(n), 0.0);
        d_large.assign(static_cast<std::size_t>(n), 0.0);
        c_base = c_large.data();
        d_base = d_large.data();
    }
    auto C = [&](int i) -> double& { return c_base[i - 1]; };
    auto D = [&](int i) -> double& { return d_base[i - 1]; };
    auto XA = [&](int i) { return xa[static_cast<std::size_t>(i - 1)]; };
    auto YA = [&](int i) { return ya[static_cast<std::size_t>(i - 1)]; };

    int ns = 1;
    double dif = std::fabs(x - XA(1));
    for (int i = 1; i <= n; ++i) {
        const double dift = std::fabs(x - XA(i));
        if (dift < dif) {
            ns = i;
            dif = dift;
        }
        C(i) = YA(i);
        D(i) = YA(i);
    }
    y = YA(ns);
    ns = ns - 1;
    dy = 0.0;
    for (int m = 1; m <= n - 1; ++m) {
        for (int i = 1; i <= n - m; ++i) {
            const double ho = XA(i) - x;
            const double hp = XA(i + m) - x;
            const double w = C(i + 1) - D(i);
            double den = ho - hp;
            if (den == 0.0) polint_failure();
            den = w / den;
            D(i) = hp * den;
            C(i) = ho * den;
        }
        if (2 * ns < n - m) {
            dy = C(ns + 1);
        } else {
            dy = D(ns);
            ns = ns - 1;
        }
        y = y + dy;
    }
}

void QROMB(const DoubleFunction& func, double a, double b, double& s) {
    std::array<double, QROMB_MAX_STAGES + 1> st{};
    std::array<double, QROMB_MAX_STAGES + 1> h{};
    h[0] = 1.0;
    for (int j = 1; j <= QROMB_MAX_STAGES; ++j) {
        TRAPZD(func, a, b, st[static_cast<std::size_t>(j - 1)], j);
        if (j >= QROMB_ORDER) {
            const std::size_t first = static_cast<std::size_t>(j - QROMB_ORDER);
            double ds = 0.0;
            POLINT(std::span<const double>(h).subspan(first, QROMB_ORDER),
                   std::span<const double>(st).subspan(first, QROMB_ORDER), QROMB_ORDER, 0.0, s, ds);
            if (std::fabs(ds) < QROMB_EPS * std::fabs(s)) return;
            // An integrand that is zero wherever it was sampled (a narrow spreading function
            // outside its class) gives an exact zero that does not change: that has converged.
            if (ds == 0.0 && s == 0.0) return;
        }
        st[static_cast<std::size_t>(j)] = st[static_cast<std::size_t>(j - 1)];
        h[static_cast<std::size_t>(j)] = 0.25 * h[static_cast<std::size_t>(j - 1)];
    }
    qromb_failure();
}

}  // namespace ruvo
